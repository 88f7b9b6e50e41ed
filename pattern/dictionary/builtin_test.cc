#include "pattern/symtab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "skelwy/compile.h"

namespace skelwy {
namespace {

std::set<std::string> Entries(char32_t letter) {
  std::set<std::string> out;
  for (const StringerPtr& e : *symbolMap()->at(letter)) out.insert(e->String());
  return out;
}

TEST(SymtabTest, ListSizesAndNoDuplicates) {
  const std::map<char32_t, std::size_t> sizes = {
      {U's', 115}, {U'v', 6},  {U'V', 22}, {U'c', 21}, {U'B', 43}, {U'C', 36},
      {U'i', 47},  {U'm', 43}, {U'M', 23}, {U'D', 21}, {U'd', 36},
  };
  ASSERT_EQ(symbolMap()->size(), sizes.size());
  for (const auto& [letter, n] : sizes) {
    ASSERT_TRUE(symbolMap()->count(letter));
    EXPECT_EQ(symbolMap()->at(letter)->size(), n) << static_cast<char>(letter);
    EXPECT_EQ(Entries(letter).size(), n) << "duplicate in " << static_cast<char>(letter);
  }
}

TEST(SymtabTest, JoinedListsTakeTheRightExtras) {
  const auto b = Entries(U'B');
  EXPECT_TRUE(b.count("j") && b.count("qu") && b.count("zh"));
  EXPECT_FALSE(b.count("q") || b.count("x"));
  const auto c = Entries(U'C');
  EXPECT_TRUE(c.count("q") && c.count("ss"));
  for (const std::string& e : c) EXPECT_EQ(e.find_first_of("jx"), std::string::npos) << e;
  const auto cons = Entries(U'c');
  EXPECT_TRUE(cons.count("j") && cons.count("q") && cons.count("x") && cons.count("y"));
  const auto V = Entries(U'V');
  EXPECT_TRUE(V.count("a") && V.count("ae") && V.count("ui"));
  // Joining must leave its sources alone: "v" is still the six vowels.
  EXPECT_EQ(Entries(U'v'), (std::set<std::string>{"a", "e", "i", "o", "u", "y"}));
  // Stupid syllables begin with a vowel.
  for (const std::string& e : Entries(U'd')) EXPECT_NE(std::string("aeiou").find(e[0]), std::string::npos);
}

TEST(SymtabTest, OrderOfEntriesIsKept) {
  const StringerList& s = *symbolMap()->at(U's');
  EXPECT_EQ(s.front()->String(), "ach");
  EXPECT_EQ(s.back()->String(), "yer");
  const StringerList& B = *symbolMap()->at(U'B');
  EXPECT_EQ(B[18]->String(), "j");  // right after the 18 base consonants
  EXPECT_EQ(B.back()->String(), "zh");
}

}  // namespace
}  // namespace skelwy
