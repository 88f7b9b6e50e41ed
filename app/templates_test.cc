/*
 * Checks the built-in template table: that its patterns compile, that names list and look up
 * exactly, that long literals keep their length, and that collapsing shortens runs of letters in
 * drawn names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/config.h"
#include "skelwy/compile.h"
#include "skelwy/random.h"

namespace skelwy::app {
namespace {

TEST(TemplatesTest, AllCompileAndListInByteOrder) {
  const auto& t = Templates();
  // A new template needs this count and the listing below changed together.
  ASSERT_EQ(t.size(), 21u);
  for (const auto& [name, pattern] : t) {
    EXPECT_TRUE(Compile(pattern, {Collapse(true)}).ok()) << name;
    EXPECT_EQ(TemplatePattern(name), pattern) << name;
  }
  StringWriter w;
  ASSERT_FALSE(ListTemplates(w));
  EXPECT_EQ(w.text,
            "ChineseNames\nDragonRiders\nDragonsPern\nFantasyHL\nFantasyJGZ\nFantasyKJY\n"
            "FantasyKN\nFantasyNL\nFantasyR\nFantasySA\nFantasySE\nFunny\nGreekNames\n"
            "HawaiianNames1\nHawaiianNames2\nIdiots\nJapaneseNamesConstrained\n"
            "JapaneseNamesDiverse\nMiddleEarth\nOldLatinPlaceNames\nPokemon\n");
  // Lookup is exact and whole: before the first name, between two, past the last.
  for (const char* near :
       {"funny", " Funny", "MiddleEarth ", "middleearth", "A", "Pokemo", "Pokemonn", "z"}) {
    EXPECT_FALSE(TemplatePattern(near)) << near;
    // A near miss is still a valid pattern, so a mistyped template name would not show up as a
    // compile error.
    EXPECT_TRUE(Compile(near).ok()) << near;
  }
}

TEST(TemplatesTest, PatternLengthsAreIntact) {
  // A dropped or doubled character in a long literal shows here first.
  const std::pair<const char*, std::size_t> lengths[] = {
      {"ChineseNames", 125}, {"FantasyKN", 234},  {"FantasySE", 238},
      {"JapaneseNamesConstrained", 638}, {"JapaneseNamesDiverse", 1204}, {"MiddleEarth", 255},
      {"Pokemon", 25},       {"Funny", 3},        {"Idiots", 2},
  };
  for (const auto& [name, n] : lengths) EXPECT_EQ(TemplatePattern(name).value().size(), n) << name;
}

TEST(TemplatesTest, IdiotsCollapseWhereInsultsMeet) {
  // The fixed seed repeats the same draws on every run, and the lambda's copy of the pointer keeps
  // the generator alive.
  auto rng = std::make_shared<RandomSource>(3);
  Result<StringerPtr> g =
      Compile(TemplatePattern("Idiots").value(),
              {Collapse(true), RandIntN([rng](std::int64_t n) { return rng->IntN(n); })});
  ASSERT_TRUE(g.ok());
  std::set<std::string> names;
  for (int i = 0; i < 60000; ++i) names.insert(g.value->String());
  EXPECT_TRUE(names.count("bumblehead"));
  // Three equal letters where two words meet become two: puff and face give pufface. Finding it
  // proves that pair was drawn, which gives the check that puffface is absent its meaning.
  EXPECT_TRUE(names.count("pufface"));
  EXPECT_TRUE(names.count("skullump"));
  EXPECT_FALSE(names.count("puffface"));
}

}  // namespace
}  // namespace skelwy::app
