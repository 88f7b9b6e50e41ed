/*
 * Answers each character query from one packed record per code point, found through three table
 * stages. The property functions mask the record's flags, while the two case mappings pass its
 * stored value and matching Special flag to a shared decoder.
 */
#include "unicode/unicode.h"

namespace skelwy::internal {
namespace {

using ucd::CharRecord;

// Values above U+10FFFF share this record: a word break with no other
// property.
constexpr CharRecord kBeyondRange{0, 0, static_cast<std::uint8_t>(WordClass::kWordBreak)};

const CharRecord& RecordOf(char32_t r) {
  // The high stage covers values only up to U+10FFFF, so a larger one would index past its end.
  if (r > 0x10FFFF) return kBeyondRange;
  // For U+4E2D the three indexes are 0x27, 2 and 0xD.
  const std::size_t mid = (std::size_t{ucd::kHighStage[r >> ucd::kHighShift]} << ucd::kMidShift) +
                          ((r >> ucd::kLowShift) & ucd::kMidMask);
  const std::size_t low =
      (std::size_t{ucd::kMidStage[mid]} << ucd::kLowShift) + (r & ucd::kLowMask);
  return ucd::kRecords[ucd::kLowStage[low]];
}

CaseMapping Mapping(char32_t r, std::int32_t value, bool special) {
  CaseMapping m{{r, 0, 0}, 1};
  if (special) {
    const char32_t* target = &ucd::kSpecialMappings[value >> 2];
    // A value of 14 means two code points from offset 3; two bits cap the length at 3, the
    // capacity of cp.
    m.size = static_cast<std::size_t>(value & 3);
    for (std::size_t i = 0; i < m.size; ++i) m.cp[i] = target[i];
  } else {
    // Signed arithmetic lets a difference be negative: 'a' (97) with -32 gives 'A' (65).
    m.cp[0] = static_cast<char32_t>(static_cast<std::int32_t>(r) + value);
  }
  return m;
}

}  // namespace

bool IsPrintable(char32_t r) { return (RecordOf(r).flags & ucd::kPrintable) != 0; }

WordClass WordClassOf(char32_t r) {
  return static_cast<WordClass>(RecordOf(r).flags & ucd::kWordClassMask);
}

bool IsCaseIgnorable(char32_t r) { return (RecordOf(r).flags & ucd::kCaseIgnorable) != 0; }

bool IsCaseStable(char32_t r) { return (RecordOf(r).flags & ucd::kCaseStable) != 0; }

CaseMapping FullTitlecase(char32_t r) {
  const CharRecord& rec = RecordOf(r);
  return Mapping(r, rec.title, (rec.flags & ucd::kTitleSpecial) != 0);
}

CaseMapping FullLowercase(char32_t r) {
  const CharRecord& rec = RecordOf(r);
  return Mapping(r, rec.lower, (rec.flags & ucd::kLowerSpecial) != 0);
}

}  // namespace skelwy::internal
