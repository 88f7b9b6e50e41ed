/*
 * Pins the built-in letter lists: their sizes, chosen entries, and order. Membership checks go
 * through a set built by Entries, while order checks read BuiltinList directly. The size test
 * holds BuiltinList, BuiltinDictionary and Symbols to one table, and the last test compares draws
 * made with and without that dictionary passed in.
 */
#include "pattern/dictionary/builtin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "skelwy/dictionary.h"
#include "skelwy/pattern.h"

namespace skelwy {
namespace {

// A set drops repeats, so a result smaller than the list itself reveals a duplicate entry; order
// is lost too.
std::set<std::string> Entries(char32_t letter) {
  std::set<std::string> out;
  for (const std::string_view e : internal::BuiltinList(letter)) out.emplace(e);
  return out;
}

TEST(SymtabTest, ListSizesAndNoDuplicates) {
  const std::map<char32_t, std::size_t> sizes = {
      {U's', 115}, {U'v', 6},  {U'V', 22}, {U'c', 21}, {U'B', 43}, {U'C', 36},
      {U'i', 47},  {U'm', 43}, {U'M', 23}, {U'D', 21}, {U'd', 36},
  };
  const Dictionary builtin = BuiltinDictionary();
  // Equal sizes here, plus every table letter being found below, mean the dictionary has no letter
  // beyond the table's.
  ASSERT_EQ(builtin.size(), sizes.size());
  ASSERT_EQ(Symbols().size(), sizes.size());
  for (const auto& [letter, n] : sizes) {
    // Must be an ASSERT: at() below throws on a missing letter.
    ASSERT_TRUE(builtin.count(letter));
    EXPECT_EQ(builtin.at(letter).size(), n) << static_cast<char>(letter);
    EXPECT_EQ(internal::BuiltinList(letter).size(), n) << static_cast<char>(letter);
    EXPECT_EQ(Entries(letter).size(), n) << "duplicate in " << static_cast<char>(letter);
  }
  // A letter without a list gives an empty one, and case matters: 's' has 115 entries, 'S' none.
  EXPECT_TRUE(internal::BuiltinList(U'x').empty());
  EXPECT_TRUE(internal::BuiltinList(U'S').empty());
}

TEST(SymtabTest, JoinedListsTakeTheRightExtras) {
  const auto b = Entries(U'B');
  EXPECT_TRUE(b.count("j") && b.count("qu") && b.count("zh"));
  EXPECT_FALSE(b.count("q") || b.count("x"));
  const auto c = Entries(U'C');
  EXPECT_TRUE(c.count("q") && c.count("ss"));
  // Searches inside each entry, so a longer one merely containing j or x fails too.
  for (const std::string& e : c) EXPECT_EQ(e.find_first_of("jx"), std::string::npos) << e;
  const auto cons = Entries(U'c');
  EXPECT_TRUE(cons.count("j") && cons.count("q") && cons.count("x") && cons.count("y"));
  const auto V = Entries(U'V');
  EXPECT_TRUE(V.count("a") && V.count("ae") && V.count("ui"));
  // Joining must leave its sources alone: "v" is still the six vowels.
  EXPECT_EQ(Entries(U'v'), (std::set<std::string>{"a", "e", "i", "o", "u", "y"}));
  // Stupid syllables begin with a vowel.
  for (const std::string& e : Entries(U'd'))
    EXPECT_NE(std::string("aeiou").find(e[0]), std::string::npos);
}

TEST(SymtabTest, OrderOfEntriesIsKept) {
  const auto s = internal::BuiltinList(U's');
  EXPECT_EQ(s.front(), "ach");
  EXPECT_EQ(s.back(), "yer");
  const auto B = internal::BuiltinList(U'B');
  EXPECT_EQ(B[18], "j");  // right after the 18 base consonants
  EXPECT_EQ(B.back(), "zh");
}

TEST(SymtabTest, SymbolsInTheUsageTextsOrderWithTheirMeanings) {
  std::string letters;
  for (const Symbol& sym : Symbols()) letters += static_cast<char>(sym.letter);
  EXPECT_EQ(letters, "svVcBCimMDd");
  EXPECT_EQ(Symbols()[0].meaning, "generic syllable");
  EXPECT_EQ(Symbols()[10].meaning,
            "syllable suited for a stupid person's name (begins with a vowel)");
  // Compiling with the built-in letters as a dictionary of one's own changes
  // nothing: the same texts in the same order.
  const Dictionary builtin = BuiltinDictionary();
  Options own;
  own.dictionary = &builtin;
  // Two generators with the same seed, one per pattern: if either pattern consumed a different
  // amount of randomness, later draws would drift apart.
  RandomSource a(4), b(4);
  const Pattern p = *Pattern::Compile("svVcBCimMDd");
  const Pattern q = *Pattern::Compile("svVcBCimMDd", own);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p.Draw(a), q.Draw(b));
}

}  // namespace
}  // namespace skelwy
