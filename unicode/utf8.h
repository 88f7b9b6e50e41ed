// UTF-8 decoding and encoding as the engine reads texts: a byte that does not
// begin a valid sequence reads as U+FFFD and advances by one byte.
#ifndef SKELWY_UNICODE_UTF8_H_
#define SKELWY_UNICODE_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace skelwy::internal {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Rune {
  char32_t r;
  int len;     // bytes consumed, 1 to 4
  bool valid;  // false when r is a replacement for an invalid byte
};

/// Decodes the code point that begins at s[pos]; pos must be < s.size().
/// Rejects overlong forms, surrogates and values above U+10FFFF.
inline Rune DecodeRune(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  const std::size_t left = s.size() - pos;
  auto cont = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left >= 2 && (cont(1) & 0xC0) == 0x80) {
      return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (cont(1) & 0x3F)), 2, true};
    }
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left >= 3) {
      const unsigned b1 = cont(1), b2 = cont(2);
      const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
      const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
      if (b1 >= lo && b1 <= hi && (b2 & 0xC0) == 0x80) {
        return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)), 3,
                true};
      }
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left >= 4) {
      const unsigned b1 = cont(1), b2 = cont(2), b3 = cont(3);
      const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
      const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
      if (b1 >= lo && b1 <= hi && (b2 & 0xC0) == 0x80 && (b3 & 0xC0) == 0x80) {
        return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) |
                                      ((b2 & 0x3F) << 6) | (b3 & 0x3F)),
                4, true};
      }
    }
  }
  return {kReplacement, 1, false};
}

/// Appends r in UTF-8; r must be a Unicode scalar value.
inline void AppendRune(char32_t r, std::string& out) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

/// Number of code points in s, each invalid byte counting as one.
inline std::size_t RuneCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size(); pos += DecodeRune(s, pos).len) ++n;
  return n;
}

/// Whether s is valid UTF-8 throughout.
inline bool IsValidUtf8(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    const Rune r = DecodeRune(s, pos);
    if (!r.valid) return false;
    pos += static_cast<std::size_t>(r.len);
  }
  return true;
}

}  // namespace skelwy::internal

#endif  // SKELWY_UNICODE_UTF8_H_
