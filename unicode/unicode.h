// Unicode 15.0.0 character data used by the engine and the command line,
// from tables generated out of the Unicode data files.
#ifndef SKELWY_UNICODE_UNICODE_H_
#define SKELWY_UNICODE_UNICODE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace skelwy::internal {

/// General category L, M, N, P or S, or the ASCII space.
bool IsPrintable(char32_t r);

/// How a code point takes part in English title casing. Every code point,
/// and every value above U+10FFFF, has exactly one class.
enum class WordClass : std::uint8_t {
  kWordBreak = 0,  // ends the current word
  kCased = 1,      // property Cased: begins a word or is lowered inside one
  kMidWord = 2,    // Word_Break MidLetter, MidNumLet or Single_Quote
  kNeutral = 3,    // neither cased nor a break: digits, marks, uncased letters
};

WordClass WordClassOf(char32_t r);

/// Property Case_Ignorable.
bool IsCaseIgnorable(char32_t r);

/// Whether title casing a text that holds r inside another title casing
/// changes nothing the outer one does not redo: true for every code point
/// that is not cased, and for the cased ones whose title and lower forms are
/// single code points that the outer casing treats exactly as r (most
/// letters; not U+00DF, U+0131, the sigmas or U+0345, say).
bool IsCaseStable(char32_t r);

/// A full case mapping: one to three code points.
struct CaseMapping {
  std::array<char32_t, 3> cp;
  std::size_t size;

  std::u32string_view view() const { return {cp.data(), size}; }
};

/// Full titlecase and lowercase mappings (UnicodeData.txt with the
/// unconditional entries of SpecialCasing.txt over it). A code point that is
/// not cased maps to itself.
CaseMapping FullTitlecase(char32_t r);
CaseMapping FullLowercase(char32_t r);

// Layout of the generated tables (unicode/unicode_tables.cc). A code point r
// finds its record as
//   kRecords[kLowStage[(kMidStage[(kHighStage[r >> kHighShift] << kMidShift) +
//                                 ((r >> kLowShift) & kMidMask)] << kLowShift) +
//                      (r & kLowMask)]]
namespace ucd {

inline constexpr int kHighShift = 9;
inline constexpr int kLowShift = 4;
inline constexpr int kMidShift = kHighShift - kLowShift;
inline constexpr char32_t kMidMask = (char32_t{1} << kMidShift) - 1;
inline constexpr char32_t kLowMask = (char32_t{1} << kLowShift) - 1;
inline constexpr std::size_t kHighStageSize = 0x110000 >> kHighShift;

// CharRecord::flags: the WordClass in the two low bits, then these.
inline constexpr std::uint8_t kWordClassMask = 0x03;
inline constexpr std::uint8_t kCaseIgnorable = 1 << 2;
inline constexpr std::uint8_t kPrintable = 1 << 3;
inline constexpr std::uint8_t kLowerSpecial = 1 << 4;
inline constexpr std::uint8_t kTitleSpecial = 1 << 5;
inline constexpr std::uint8_t kCaseStable = 1 << 6;

struct CharRecord {
  // Each mapping is the difference target - r, or, when its Special flag is
  // set, (offset << 2) | length of the target in kSpecialMappings.
  std::int32_t lower;
  std::int32_t title;
  std::uint8_t flags;
};

extern const std::uint8_t kHighStage[kHighStageSize];
extern const std::uint16_t kMidStage[];
extern const std::uint8_t kLowStage[];
extern const CharRecord kRecords[];
extern const char32_t kSpecialMappings[];

}  // namespace ucd
}  // namespace skelwy::internal

#endif  // SKELWY_UNICODE_UNICODE_H_
