// How compiled programs and compiled dictionaries hold their fixed texts:
// in a pool, by offset and size, and, for the loop that draws a whole run
// at once, as literal words.
#ifndef SKELWY_PATTERN_PROGRAM_TEXT_H_
#define SKELWY_PATTERN_PROGRAM_TEXT_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace skelwy::internal {

/// A fixed text in a pool. A pool has kTextSlack bytes past its last text,
/// so a text of up to that many bytes is copied with one fixed-size move.
struct TextRef {
  std::uint32_t offset;
  std::uint32_t size;
};
inline constexpr std::size_t kTextSlack = 16;

/// A text of at most kLiteralBytes bytes held in a word: its bytes in
/// memory order, zero-filled, and its length in the last byte. Longer
/// texts' words have kLongLiteral there.
inline constexpr std::size_t kLiteralBytes = 7;
inline constexpr unsigned kLongLiteral = 0xFF;
inline unsigned LiteralSize(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<unsigned>(word >> 56);
  return static_cast<unsigned>(word & 0xFF);
}

/// The literal word of `text`.
inline std::uint64_t LiteralWord(std::string_view text) {
  unsigned char word[8] = {};
  if (text.size() <= kLiteralBytes) {
    std::memcpy(word, text.data(), text.size());
    word[7] = static_cast<unsigned char>(text.size());
  } else {
    word[7] = kLongLiteral;
  }
  std::uint64_t literal;
  std::memcpy(&literal, word, sizeof literal);
  return literal;
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PROGRAM_TEXT_H_
