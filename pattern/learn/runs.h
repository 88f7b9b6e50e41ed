// A name cut into runs of vowels and runs of everything else, the units a
// learned pattern recombines.
#ifndef SKELWY_PATTERN_LEARN_RUNS_H_
#define SKELWY_PATTERN_LEARN_RUNS_H_

#include <string_view>
#include <vector>

namespace skelwy::internal {

/// Whether r, in any case, is a vowel letter of the Latin, Greek or
/// Cyrillic alphabets, with or without diacritics; y and its accented forms
/// are not (they are vowels only by place, see SplitRuns).
bool IsVowel(char32_t r);

/// Whether r is y, ý, ÿ or ŷ in either case.
bool IsVowelOrConsonantY(char32_t r);

/// Whether r is a combining mark, which belongs to the letter before it.
bool IsCombiningMark(char32_t r);

/// The runs of a name, in order, alternating between vowels and the rest;
/// together they are the name. `first_is_vowel` tells which kind the first
/// run is. A y is a vowel unless a vowel follows it ("Yolanda", "Maya"
/// against "Lynn", "Mary"); a combining mark goes with the letter before
/// it. The name must be valid UTF-8.
struct NameRuns {
  std::vector<std::string_view> runs;
  bool first_is_vowel = false;
};
NameRuns SplitRuns(std::string_view name);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_LEARN_RUNS_H_
