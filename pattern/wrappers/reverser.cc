#include "pattern/wrappers/reverser.h"

#include "unicode/utf8.h"

namespace skelwy::internal {

void reverse(std::string_view in, std::string& out) {
  // Walk the code points from the back: find each one's start by stepping
  // over continuation bytes, then check that it decodes to exactly the bytes
  // stepped over. Anything else is an invalid byte, which becomes U+FFFD.
  std::size_t end = in.size();
  out.reserve(out.size() + in.size());
  while (end > 0) {
    std::size_t start = end - 1;
    const std::size_t limit = end >= 4 ? end - 4 : 0;
    while (start > limit && (static_cast<unsigned char>(in[start]) & 0xC0) == 0x80) --start;
    const Rune r = DecodeRune(in, start);
    if (r.valid && start + static_cast<std::size_t>(r.len) == end) {
      out.append(in.substr(start, end - start));
      end = start;
    } else {
      AppendRune(kReplacement, out);
      --end;
    }
  }
}

void AppendReversedValid(std::string_view in, std::string& out) {
  const std::size_t at = out.size();
  out.resize(at + in.size());
  char* w = out.data() + at;
  std::size_t end = in.size();
  while (end > 0) {
    std::size_t start = end - 1;
    if (static_cast<unsigned char>(in[start]) >= 0x80) {
      while ((static_cast<unsigned char>(in[start]) & 0xC0) == 0x80) --start;
    }
    for (std::size_t i = start; i < end; ++i) *w++ = in[i];
    end = start;
  }
}

}  // namespace skelwy::internal
