/*
 * Checks that each template's pattern compiles, that a lookup by name leads back to the very entry
 * listed, and that chosen patterns keep their exact lengths. The last test goes through the names
 * of one template and checks how collapsing treats the seam between two words.
 */
#include "skelwy/templates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "skelwy/pattern.h"

namespace skelwy {
namespace {

TEST(TemplatesTest, AllCompileAndListInByteOrder) {
  const auto t = Templates();
  ASSERT_EQ(t.size(), 21u);
  std::string names;
  for (const Template& entry : t) {
    EXPECT_TRUE(Pattern::Compile(entry.pattern).ok()) << entry.name;
    EXPECT_EQ(FindTemplate(entry.name), &entry);
    names += entry.name;
    names += '\n';
  }
  EXPECT_EQ(names,
            "ChineseNames\nDragonRiders\nDragonsPern\nFantasyHL\nFantasyJGZ\nFantasyKJY\n"
            "FantasyKN\nFantasyNL\nFantasyR\nFantasySA\nFantasySE\nFunny\nGreekNames\n"
            "HawaiianNames1\nHawaiianNames2\nIdiots\nJapaneseNamesConstrained\n"
            "JapaneseNamesDiverse\nMiddleEarth\nOldLatinPlaceNames\nPokemon\n");
  // Lookup is exact and whole.
  for (const char* near :
       {"funny", " Funny", "MiddleEarth ", "middleearth", "", "Pokemonx", "A", "Z"}) {
    EXPECT_EQ(FindTemplate(near), nullptr) << near;
  }
  // A string that names no template can still be a valid pattern: 'm', 'i' and 'd' in it are
  // symbol letters.
  EXPECT_TRUE(Pattern::Compile("middleearth").ok());
}

TEST(TemplatesTest, PatternLengthsAreIntact) {
  // A dropped or doubled character in a long literal shows here first.
  const std::pair<const char*, std::size_t> lengths[] = {
      {"ChineseNames", 125},
      {"FantasyKN", 234},
      {"FantasySE", 238},
      {"JapaneseNamesConstrained", 638},
      {"JapaneseNamesDiverse", 1204},
      {"MiddleEarth", 255},
      {"Pokemon", 25},
      {"Funny", 3},
      {"Idiots", 2},
  };
  for (const auto& [name, n] : lengths) {
    // Must be an ASSERT, since the next line dereferences the result.
    ASSERT_NE(FindTemplate(name), nullptr) << name;
    EXPECT_EQ(FindTemplate(name)->pattern.size(), n) << name;
  }
}

TEST(TemplatesTest, IdiotsCollapseWhereInsultsMeet) {
  Options o;
  o.collapse = true;
  const Pattern p = *Pattern::Compile(FindTemplate("Idiots")->pattern, o);
  std::set<std::string> names;
  // "ii" has 47 * 47 = 2209 pairs of insults, far below the 1 << 20 passed here.
  EXPECT_TRUE(p.ForEachName(1 << 20, [&names](std::string_view n) { names.emplace(n); }));
  EXPECT_TRUE(names.count("bumblehead"));
  EXPECT_TRUE(names.count("pufface"));
  EXPECT_TRUE(names.count("skullump"));
  // "puff" and "face" meet with three f's, of which collapsing leaves two.
  EXPECT_FALSE(names.count("puffface"));
}

}  // namespace
}  // namespace skelwy
