// The collapser: shortens runs of one repeated code point.
#ifndef SKELWY_PATTERN_WRAPPERS_COLLAPSER_H_
#define SKELWY_PATTERN_WRAPPERS_COLLAPSER_H_

#include <cstddef>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skelwy::internal {

/// Set for the ten letters whose runs shrink to one: a h i j q u v w x y.
constexpr bool needCollapse(char32_t r) {
  return r == U'a' || (r >= U'h' && r <= U'j') || r == U'q' || (r >= U'u' && r <= U'y');
}

/// Collapses the runs of buf[start:] in place; invalid bytes become U+FFFD.
void CollapseTail(std::string& buf, std::size_t start);

inline constexpr std::size_t kNotAscii = static_cast<std::size_t>(-1);

/// Collapses the runs of the n bytes at p in place and returns the new
/// length, or returns kNotAscii, leaving them as they were, when one is not
/// ASCII. Reads (never writes) up to 16 bytes past p + n.
std::size_t CollapseAsciiRuns(char* p, std::size_t n);

/// The same, with the common case in line: a short name that needs no
/// change, decided from one 16-byte load with no branch on its letters.
inline std::size_t CollapseAscii(char* p, std::size_t n) {
#if defined(__SSE2__)
  if (n - 1 < 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The text against itself one byte on; the top byte, past every pair
    // of a text this short, does not count.
    const __m128i y = _mm_srli_si128(x, 1);
    const unsigned bytes = (1U << n) - 1;
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(x)) & bytes;
    const unsigned pairs =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & (bytes >> 1);
    // The letters whose runs shrink to one: a, h-j, q, u-y.
    const __m128i one = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('a')), _mm_cmpeq_epi8(x, _mm_set1_epi8('q'))),
        _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('g')),
                                   _mm_cmplt_epi8(x, _mm_set1_epi8('k'))),
                     _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('t')),
                                   _mm_cmplt_epi8(x, _mm_set1_epi8('z')))));
    // Work: a pair of such a letter, three in a row, a byte that is not
    // ASCII, or a leading NUL (the code point before the first counts as
    // U+0000).
    const unsigned excess =
        (pairs & static_cast<unsigned>(_mm_movemask_epi8(one))) | (pairs & (pairs >> 1));
    const unsigned nul = static_cast<unsigned>(_mm_cvtsi128_si32(x) & 0xFF) == 0 ? 1U : 0U;
    if ((high | excess | nul) == 0) [[likely]]
      return n;
  }
#endif
  return CollapseAsciiRuns(p, n);
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_WRAPPERS_COLLAPSER_H_
