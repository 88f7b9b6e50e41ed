#include "pattern/wrappers/collapser.h"

#include <cstdint>
#include <cstring>

#include "unicode/utf8.h"

namespace skelwy::internal {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

std::uint64_t Load(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The low `bytes` bytes of a word set, for bytes in [0, 8].
constexpr std::uint64_t LowBytes(std::size_t bytes) {
  return bytes >= 8 ? ~0ULL : (1ULL << (bytes * 8)) - 1;
}

// The rule of the runs, one code point at a time: a code point right after
// itself is kept once more at most, and not at all for the letters of
// needCollapse. The code point before the first counts as U+0000.
class RunRule {
 public:
  explicit RunRule(char32_t prev) : prev_(prev) {}
  bool Keeps(char32_t r) {
    repeats_ = r == prev_ ? repeats_ + 1 : 0;
    prev_ = r;
    return repeats_ < (needCollapse(r) ? 1 : 2);
  }

 private:
  char32_t prev_;
  int repeats_ = 0;
};

// Sets the high bit of each zero byte of x, and of no other byte below the
// highest zero one: the test has false positives only above a true zero.
std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & kHighs; }

// Where the runs of p[0, n) first need shortening, given a bit set in
// `pairs`, one every kStride bits, for at least every k from `base` on at
// which p[k] == p[k + 1]; n when nowhere. Equal neighbours are common ("ee",
// "ll") and mostly allowed: RunRule drops only the second of a pair of a
// letter that collapses to one, and the third of three in a row.
template <int kStride>
std::size_t FirstExcess(const char* p, std::size_t n, std::size_t base, std::uint64_t pairs) {
  for (; pairs != 0; pairs &= pairs - 1) {
    const std::size_t k = base + static_cast<std::size_t>(__builtin_ctzll(pairs) / kStride);
    const char c = p[k];
    if (c != p[k + 1]) continue;
    if (needCollapse(static_cast<unsigned char>(c)) || (k + 2 < n && p[k + 2] == c)) return k;
  }
  return n;
}

}  // namespace

std::size_t CollapseAsciiRuns(char* p, std::size_t n) {
  if (n == 0) return 0;
  // CollapseAscii has ruled out the commonest case in line. Look for equal
  // neighbours eight pairs at a time, checking that every byte is ASCII.
  std::size_t from = n;
  // Eight pairs to a word: byte k of x ^ y, where y is x one byte on, is
  // zero where byte k equals the next.
  for (std::size_t i = 0; i < n; i += 8) {
    const std::uint64_t x = Load(p + i);
    const std::size_t left = n - i;
    if (x & kHighs & LowBytes(left < 8 ? left : 8)) return kNotAscii;
    const std::uint64_t r = ZeroBytes(x ^ Load(p + i + 1)) & LowBytes(left - 1 < 8 ? left - 1 : 8);
    if (r != 0 && from == n) from = FirstExcess<8>(p, n, i, r);
  }
  // The code point before the first counts as U+0000, so a leading NUL
  // repeats it.
  if (p[0] == 0) from = 0;
  if (from == n) return n;

  // From there on byte by byte; everything before stays. The byte before
  // `from` differs from it, or three in a row would have been found first.
  RunRule rule(from == 0 ? 0 : static_cast<unsigned char>(p[from - 1]));
  std::size_t w = from;
  for (std::size_t r = from; r < n; ++r) {
    const char cur = p[r];
    p[w] = cur;
    w += rule.Keeps(static_cast<unsigned char>(cur));
  }
  return w;
}

void CollapseTail(std::string& buf, std::size_t start) {
  // Output never outruns input while the text is valid UTF-8, so the runs
  // are shortened in place. An invalid byte grows to three bytes of U+FFFD;
  // from the first one on, the rest is rebuilt in a second buffer.
  RunRule rule(0);
  std::size_t w = start;
  std::size_t r = start;
  while (r < buf.size()) {
    const Rune cur = DecodeRune(buf, r);
    if (!cur.valid) break;
    if (rule.Keeps(cur.r)) {
      for (int i = 0; i < cur.len; ++i) buf[w++] = buf[r + static_cast<std::size_t>(i)];
    }
    r += static_cast<std::size_t>(cur.len);
  }
  if (r == buf.size()) {
    buf.resize(w);
    return;
  }
  std::string rest;
  while (r < buf.size()) {
    const Rune cur = DecodeRune(buf, r);
    if (rule.Keeps(cur.r)) AppendRune(cur.r, rest);
    r += static_cast<std::size_t>(cur.len);
  }
  buf.resize(w);
  buf += rest;
}

}  // namespace skelwy::internal
