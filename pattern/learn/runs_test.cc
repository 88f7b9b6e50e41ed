// Cutting names into vowel runs and the rest, the units Learn recombines.
#include "pattern/learn/runs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace skelwy::internal {
namespace {

TEST(RunsTest, NamesSplitIntoVowelsAndTheRest) {
  struct Case {
    std::string_view name;
    bool first_is_vowel;
    std::vector<std::string_view> runs;
  };
  const Case cases[] = {
      {"Marta", false, {"M", "a", "rt", "a"}},
      {"Anna", true, {"A", "nn", "a"}},
      // y is a consonant before a vowel, a vowel elsewhere.
      {"Maya", false, {"M", "a", "y", "a"}},
      {"Yolanda", false, {"Y", "o", "l", "a", "nd", "a"}},
      {"Lynn", false, {"L", "y", "nn"}},
      {"Mary", false, {"M", "a", "r", "y"}},
      {"Yvonne", true, {"Y", "v", "o", "nn", "e"}},
      // Hyphens, apostrophes and blanks go with the consonants.
      {"Jean-Luc", false, {"J", "ea", "n-L", "u", "c"}},
      {"O'Brien", true, {"O", "'Br", "ie", "n"}},
      {"Ana María", true, {"A", "n", "a", " M", "a", "r", "ía"}},
      // Diacritics and other alphabets; a combining mark stays with its
      // letter, whether that is a vowel or not.
      {"Zsófia", false, {"Zs", "ó", "f", "ia"}},
      {"Łukasz", false, {"Ł", "u", "k", "a", "sz"}},
      {"Ödön", true, {"Ö", "d", "ö", "n"}},
      {"Rene\u0301e", false, {"R", "e", "n", "e\u0301e"}},
      {"n\u0303a", false, {"n\u0303", "a"}},
      {"Ελένη", true, {"Ε", "λ", "έ", "ν", "η"}},
      {"Ирина", true, {"И", "р", "и", "н", "а"}},
      {"İpek", true, {"İ", "p", "e", "k"}},
      {"Trần", false, {"Tr", "ầ", "n"}},
      // No vowel at all, and one letter.
      {"Brrr", false, {"Brrr"}},
      {"中文", false, {"中文"}},
      {"e", true, {"e"}},
  };
  for (const Case& c : cases) {
    const NameRuns got = SplitRuns(c.name);
    EXPECT_EQ(got.first_is_vowel, c.first_is_vowel) << c.name;
    EXPECT_EQ(got.runs, c.runs) << c.name;
  }
}

}  // namespace
}  // namespace skelwy::internal
