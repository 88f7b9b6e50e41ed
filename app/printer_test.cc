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

// A list of a few names in the order given: the set's seed decides the
// order, so one is looked for that gives this one.
NameList ListInOrder(const std::vector<std::string>& names) {
  for (std::uint64_t seed = 0; seed < 1000; ++seed) {
    NameList list = List(names, seed);
    if (Listed(list) == names) return list;
  }
  ADD_FAILURE() << "no seed lists the names in order";
  return List(names);
}

std::string Print(const NameList& names) {
  StringWriter w;
  EXPECT_FALSE(PrintColumns(names, w));
  return w.text;
}

TEST(PrinterTest, GridBytes) {
  struct Case {
    std::vector<std::string> names;
    std::string want;
  };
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
  };
  for (const Case& c : cases) EXPECT_EQ(Print(ListInOrder(c.names)), c.want);
  // Exactly ten: one per line, nothing added.
  const NameList ten = List({"a", "b", "c", "d", "e", "f", "g", "h", "i", "jj"});
  std::string want;
  for (const std::string& name : Listed(ten)) want += name + "\n";
  EXPECT_EQ(Print(ten), want);
}

TEST(PrinterTest, RowsFillLeftToRightAndPadTheLast) {
  for (const std::size_t n : {9u, 11u, 16u, 17u}) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
    const NameList list = List(names);
    names = Listed(list);
    const std::string out = Print(list);
    const std::size_t rows = (n + 7) / 8;
    ASSERT_EQ(out.size(), rows * (8 * 2 + 1)) << n;
    for (std::size_t k = 0; k < rows * 8; ++k) {
      const std::size_t at = (k / 8) * 17 + (k % 8) * 2;
      EXPECT_EQ(out[at], k < n ? names[k][0] : ' ') << n << " cell " << k;
      EXPECT_EQ(out[at + 1], ' ');
    }
  }
}

TEST(PrinterTest, GetColumnsDealsNamesIntoRows) {
  const NameList names = List({"a", "bbb", "cc", "d", "e", "f", "g", "h", "i"});
  const std::vector<std::string> listed = Listed(names);
  const Grid g = getcolumns(names, Columns);
  EXPECT_EQ(g.rows(), 2u);
  EXPECT_EQ(g.longest(), 3u);
  EXPECT_EQ(g.cell(0, 1), listed[1]);
  EXPECT_EQ(g.cell(1, 0), listed[8]);
  EXPECT_EQ(g.cell(1, 7), "");
  EXPECT_EQ(getcolumns(List({}), Columns).rows(), 0u);
}

}  // namespace
}  // namespace skelwy::app
