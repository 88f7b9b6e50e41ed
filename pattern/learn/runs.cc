#include "pattern/learn/runs.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy::internal {
namespace {

// Lower-case vowels, sorted. Written out by hand: the engine's Unicode data
// has case mappings but no decompositions, and a vowel is a matter of the
// alphabet, not of a Unicode property. Vietnamese's vowels are the range
// checked in IsVowel.
constexpr char32_t kVowels[] = {
    U'a',   U'e',   U'i',   U'o',   U'u',   0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F2, 0x00F3, 0x00F4, 0x00F5,
    0x00F6, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0101, 0x0103, 0x0105, 0x0113, 0x0115, 0x0117,
    0x0119, 0x011B, 0x0129, 0x012B, 0x012D, 0x012F, 0x0130, 0x0131, 0x014D, 0x014F, 0x0151, 0x0153,
    0x0169, 0x016B, 0x016D, 0x016F, 0x0171, 0x0173, 0x01CE, 0x01D0, 0x01D2, 0x01D4, 0x01D6, 0x01D8,
    0x01DA, 0x01DC, 0x01DF, 0x01E1, 0x01E3, 0x01EB, 0x01ED, 0x01FB, 0x01FD, 0x01FF, 0x0201, 0x0203,
    0x0205, 0x0207, 0x0209, 0x020B, 0x020D, 0x020F, 0x0215, 0x0217, 0x0227, 0x0229, 0x022B, 0x022D,
    0x022F, 0x0231, 0x0390, 0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B5, 0x03B7, 0x03B9,
    0x03BF, 0x03C5, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0430, 0x0435, 0x0438, 0x043E,
    0x0443, 0x044B, 0x044D, 0x044E, 0x044F, 0x0451, 0x0454, 0x0456, 0x0457,
};

constexpr char32_t kYs[] = {U'y', 0x00FD, 0x00FF, 0x0177, 0x0233, 0x1EF3, 0x1EF5, 0x1EF7, 0x1EF9};

static_assert(std::is_sorted(std::begin(kVowels), std::end(kVowels)));
static_assert(std::is_sorted(std::begin(kYs), std::end(kYs)));

// r in lower case when that is one code point, else r.
char32_t Lower(char32_t r) {
  if (r < 0x80) return r >= U'A' && r <= U'Z' ? r + 0x20 : r;
  const CaseMapping m = FullLowercase(r);
  return m.size == 1 ? m.cp[0] : r;
}

enum class Kind { kVowel, kY, kMark, kOther };

Kind KindOf(char32_t r) {
  if (IsCombiningMark(r)) return Kind::kMark;
  if (IsVowelOrConsonantY(r)) return Kind::kY;
  return IsVowel(r) ? Kind::kVowel : Kind::kOther;
}

}  // namespace

bool IsVowel(char32_t r) {
  if (r == 0x0130) return true;  // İ, whose lower case is two code points
  const char32_t l = Lower(r);
  if (l >= 0x1EA0 && l <= 0x1EF1) return true;
  return std::binary_search(std::begin(kVowels), std::end(kVowels), l);
}

bool IsVowelOrConsonantY(char32_t r) {
  return std::binary_search(std::begin(kYs), std::end(kYs), Lower(r));
}

bool IsCombiningMark(char32_t r) {
  return (r >= 0x0300 && r <= 0x036F) || (r >= 0x1AB0 && r <= 0x1AFF) ||
         (r >= 0x1DC0 && r <= 0x1DFF) || (r >= 0x20D0 && r <= 0x20FF) ||
         (r >= 0xFE20 && r <= 0xFE2F);
}

NameRuns SplitRuns(std::string_view name) {
  struct Letter {
    std::size_t pos;
    Kind kind;
  };
  std::vector<Letter> letters;
  for (std::size_t pos = 0; pos < name.size();) {
    const Rune r = DecodeRune(name, pos);
    letters.push_back({pos, KindOf(r.r)});
    pos += static_cast<std::size_t>(r.len);
  }
  // Each letter's side: vowel or not. A mark takes its letter's side; a y
  // is a consonant before a vowel.
  std::vector<bool> vowel(letters.size());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i].kind) {
      case Kind::kVowel:
        vowel[i] = true;
        break;
      case Kind::kOther:
        vowel[i] = false;
        break;
      case Kind::kMark:
        vowel[i] = i > 0 && vowel[i - 1];
        break;
      case Kind::kY: {
        std::size_t next = i + 1;
        while (next < letters.size() && letters[next].kind == Kind::kMark) ++next;
        vowel[i] = next == letters.size() || letters[next].kind != Kind::kVowel;
        break;
      }
    }
  }
  NameRuns out;
  if (letters.empty()) return out;
  out.first_is_vowel = vowel[0];
  std::size_t begin = 0;
  for (std::size_t i = 1; i <= letters.size(); ++i) {
    if (i == letters.size() || vowel[i] != vowel[i - 1]) {
      const std::size_t end = i == letters.size() ? name.size() : letters[i].pos;
      out.runs.push_back(name.substr(letters[begin].pos, end - letters[begin].pos));
      begin = i;
    }
  }
  return out;
}

}  // namespace skelwy::internal
