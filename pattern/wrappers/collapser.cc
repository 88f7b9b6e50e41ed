#include "pattern/wrappers/collapser.h"

#include "pattern/utf8.h"

namespace skelwy::internal {

void CollapseTail(std::string& buf, std::size_t start) {
  // Output never outruns input while the text is valid UTF-8, so the runs
  // are shortened in place. An invalid byte grows to three bytes of U+FFFD;
  // from the first one on, the rest is rebuilt in a second buffer.
  char32_t prev = 0;
  int cnt = 0;
  std::size_t w = start;
  std::size_t r = start;
  while (r < buf.size()) {
    const Rune cur = DecodeRune(buf, r);
    if (!cur.valid) break;
    cnt = cur.r == prev ? cnt + 1 : 0;
    if (cnt < (needCollapse(cur.r) ? 1 : 2)) {
      for (int i = 0; i < cur.len; ++i) buf[w++] = buf[r + static_cast<std::size_t>(i)];
    }
    prev = cur.r;
    r += static_cast<std::size_t>(cur.len);
  }
  if (r == buf.size()) {
    buf.resize(w);
    return;
  }
  std::string rest;
  while (r < buf.size()) {
    const Rune cur = DecodeRune(buf, r);
    cnt = cur.r == prev ? cnt + 1 : 0;
    if (cnt < (needCollapse(cur.r) ? 1 : 2)) AppendRune(cur.r, rest);
    prev = cur.r;
    r += static_cast<std::size_t>(cur.len);
  }
  buf.resize(w);
  buf += rest;
}

}  // namespace skelwy::internal
