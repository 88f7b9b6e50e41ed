/*
 * Checks the exact bytes PrintColumns writes and the cells getcolumns hands back. Names go into a
 * NameList, are printed into a StringWriter, and the text is compared whole or cell by cell.
 * Nothing here relies on insertion order when names pass through List.
 */
#include "app/printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skelwy::app {
namespace {

NameList List(const std::vector<std::string>& names, std::uint64_t seed = 0) {
  NameSet set(seed);
  for (const std::string& n : names) set.Insert(n);
  return NameList(std::move(set));
}

std::vector<std::string> Listed(const NameList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) names.emplace_back(list[i]);
  return names;
}

// An Error that tests false means success, so a failed write is reported here and not only as
// wrong text.
std::string Print(const NameList& names) {
  StringWriter w;
  EXPECT_FALSE(PrintColumns(names, w));
  return w.text;
}

TEST(PrinterTest, GridBytes) {
  struct Case {
    std::initializer_list<std::string_view> names;
    std::string want;
  };
  // Blank cells for a longest name of 3, 6 and 2 bytes: each is one wider than that name.
  const std::string e4(4, ' '), e7(7, ' '), e3(3, ' ');
  const Case cases[] = {
      {{}, ""},
      {{"abc"}, "abc " + e4 + e4 + e4 + e4 + e4 + e4 + e4 + "\n"},
      {{""}, std::string(8, ' ') + "\n"},
      {{"ab", "abcdef"}, "ab     abcdef " + e7 + e7 + e7 + e7 + e7 + e7 + "\n"},
      // Width counts bytes, filling counts characters: "é" is two bytes.
      {{"\xC3\xA9", "ab"}, "\xC3\xA9  ab " + e3 + e3 + e3 + e3 + e3 + e3 + "\n"},
      // An invalid byte counts as one character.
      {{"\xFF", "b"}, "\xFF b " + std::string(12, ' ') + "\n"},
      // A name too long to be its own slot of the set.
      {{"b", "abcdefghijklmnopqrst"},
       "b" + std::string(20, ' ') + "abcdefghijklmnopqrst" + std::string(1 + 6 * 21, ' ') + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Print(NameList(NameSet::Listing(c.names))), c.want);
  // Exactly ten: one per line, nothing added.
  const NameList ten(NameSet::Listing({"a", "b", "c", "d", "e", "f", "g", "h", "i", "jj"}));
  EXPECT_EQ(Print(ten), "a\nb\nc\nd\ne\nf\ng\nh\ni\njj\n");
}

TEST(PrinterTest, RowsFillLeftToRightAndPadTheLast) {
  // Ten is left out because it prints one name per line. 16 fills its last row, while 9 and 17
  // leave a single name in theirs.
  for (const std::size_t n : {9u, 11u, 16u, 17u}) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
    const NameList list = List(names);
    // Expected cells follow the list's own order, which need not be the order of insertion.
    names = Listed(list);
    const std::string out = Print(list);
    const std::size_t rows = (n + 7) / 8;
    // One-byte names make two-byte cells, so a row is 17 bytes with its newline. This asserts
    // because the loop below indexes into out.
    ASSERT_EQ(out.size(), rows * (8 * 2 + 1)) << n;
    for (std::size_t k = 0; k < rows * 8; ++k) {
      const std::size_t at = (k / 8) * 17 + (k % 8) * 2;
      EXPECT_EQ(out[at], k < n ? names[k][0] : ' ') << n << " cell " << k;
      EXPECT_EQ(out[at + 1], ' ');
    }
  }
}

TEST(PrinterTest, GetColumnsDealsNamesIntoRows) {
  const NameList names(NameSet::Listing({"a", "bbb", "cc", "d", "e", "f", "g", "h", "i"}));
  const Grid g = getcolumns(names, Columns);
  EXPECT_EQ(g.rows(), 2u);
  EXPECT_EQ(g.longest(), 3u);
  EXPECT_EQ(g.cell(0, 1), "bbb");
  EXPECT_EQ(g.cell(1, 0), "i");
  // Cell 1 * 8 + 7 = 15 lies past the nine names, so it reads as empty.
  EXPECT_EQ(g.cell(1, 7), "");
  EXPECT_EQ(getcolumns(List({}), Columns).rows(), 0u);
}

}  // namespace
}  // namespace skelwy::app
