// The API target: a pattern, then a script of calls on it with hostile
// arguments, each checked against what the headers promise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/targets.h"
#include "skelwy/skelwy.h"

namespace skelwy::fuzz {
namespace {

// Generators that no real one resembles.
struct Constant64 {
  using result_type = std::uint64_t;
  static constexpr std::uint64_t min() { return 0; }
  static constexpr std::uint64_t max() { return UINT64_MAX; }
  std::uint64_t value;
  std::uint64_t operator()() { return value; }
};
struct ConstantOddRange {  // a range of no power of two, as std::minstd_rand's
  using result_type = std::uint32_t;
  static constexpr std::uint32_t min() { return 1; }
  static constexpr std::uint32_t max() { return 2147483646; }
  std::uint32_t value;
  std::uint32_t operator()() { return value; }
};

struct Thrown {};

// The index function's answers come from the script's bytes; the byte 0xFF
// throws instead.
struct Answers {
  std::string bytes;
  std::size_t next = 0;
  bool throwing = false;
};

IndexFunction Answering(std::shared_ptr<Answers> a) {
  return [a = std::move(a)](std::int64_t n) -> std::int64_t {
    if (a->bytes.empty()) return 0;
    const auto b = static_cast<unsigned char>(a->bytes[a->next++ % a->bytes.size()]);
    if (b == 0xFF && a->throwing) throw Thrown{};
    return static_cast<std::int64_t>(b) - 128 + (b & 1 ? n : 0);
  };
}

constexpr std::size_t kHugeCounts[] = {SIZE_MAX, SIZE_MAX / 2 + 1, std::size_t{1} << 62,
                                       std::size_t{1} << 63};
constexpr std::size_t kBudgets[] = {0, 1, std::size_t{1} << 12, SIZE_MAX};

std::vector<std::string> Texts(const Batch& b) {
  std::vector<std::string> out;
  for (std::string_view s : b) out.emplace_back(s);
  return out;
}

// Runs one call of the script on `p`; "" when its promises held.
template <typename Gen>
std::string Call(unsigned char op, unsigned char arg, const Pattern& p, Gen& gen, Batch& batch,
                 std::string& out) {
  switch (op % 6) {
    case 0: {  // a batch, of a huge count at times
      const std::vector<std::string> before = Texts(batch);
      if (arg >= 0xF0) {
        try {
          p.DrawBatch(kHugeCounts[arg % 4], gen, batch);
          return "a huge batch was drawn";
        } catch (const std::bad_alloc&) {
        }
        return Texts(batch) == before ? "" : "a huge batch changed the batch";
      }
      try {
        p.DrawBatch(arg, gen, batch);
      } catch (const Thrown&) {
        return Texts(batch) == before ? "" : "a throw changed the batch";
      }
      if (batch.size() != before.size() + arg) return "a batch of the wrong size";
      for (std::size_t i = 0; i < before.size(); ++i) {
        if (batch[i] != before[i]) return "a batch changed its earlier texts";
      }
      return "";
    }
    case 1: {  // appending, against what was there
      const std::string before = out;
      try {
        p.AppendTo(out, gen);
      } catch (const Thrown&) {
        return out == before ? "" : "a throw changed the appended-to text";
      }
      if (out.compare(0, before.size(), before) != 0) return "appending changed the text before";
      if (arg & 1) out.clear();
      return "";
    }
    case 2:  // single draws, with and without the generator
      try {
        (void)p.Draw(gen);
        (void)p.Draw();
      } catch (const Thrown&) {
      }
      return "";
    case 3: {  // distinct names, of counts at both ends
      const std::int64_t counts[] = {INT64_MIN, -1, 0, arg};
      try {
        const std::vector<std::string> names = p.DistinctNames(counts[arg % 4], gen);
        if (names.size() > static_cast<std::size_t>(arg % 4 == 3 ? arg : 0)) {
          return "more distinct names than draws";
        }
      } catch (const Thrown&) {
      }
      return "";
    }
    case 4: {  // counting, with caps at both ends
      const std::uint64_t caps[] = {0, 1, arg, UINT64_MAX};
      const std::uint64_t cap = caps[arg % 4];
      const std::uint64_t ways = p.CountWays(cap);
      if (ways == 0 || (ways > cap && ways != (cap == UINT64_MAX ? cap : cap + 1))) {
        return "a way count past its cap";
      }
      if (cap <= 64) {
        const NameCount n = p.CountNames(cap);
        if (n.count > cap) return "a name count past its cap";
      }
      return "";
    }
    default:  // a copy and a moved-from pattern draw as the original
      if (!p.has_index_function()) {
        Pattern source = p;
        const Pattern moved = std::move(source);
        RandomSource a(arg), b(arg);
        const Pattern& from = source;  // moved from, on purpose
        if (from.Draw(a) != moved.Draw(b)) return "a moved-from pattern draws otherwise";
        if (from.CountWays(arg) != p.CountWays(arg)) return "a moved-from pattern counts otherwise";
      }
      return "";
  }
}

}  // namespace

std::string Api(std::string_view input) {
  // A flags byte: the generator (bits 0-2), the budget (3-4), collapsing
  // (5), an empty dictionary (6), a throwing index function (7); then the
  // pattern up to a NUL byte, then pairs of an operation and its argument.
  if (input.empty()) return "";
  const auto flags = static_cast<unsigned char>(input[0]);
  input.remove_prefix(1);
  const std::size_t nul = input.find('\0');
  const std::string_view pattern = input.substr(0, nul);
  std::string_view script = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  constexpr std::size_t kMostCalls = 48;
  if (script.size() > 2 * kMostCalls) script = script.substr(0, 2 * kMostCalls);

  const Dictionary empty;
  auto answers = std::make_shared<Answers>();
  answers->bytes = std::string(script);
  answers->throwing = (flags & 0x80) != 0;
  Options options;
  options.collapse = (flags & 0x20) != 0;
  options.table_budget = kBudgets[(flags >> 3) & 3];
  if (flags & 0x40) options.dictionary = &empty;
  const int kind = flags & 7;
  if (kind == 7) options.index_function = Answering(answers);
  const Result<Pattern> compiled = Pattern::Compile(pattern, options);
  if (!compiled.ok()) {
    return compiled.error().left_open() && compiled.error().Text() != "unbalanced group"
               ? "a group left open shows its position"
               : "";
  }
  const Pattern& p = *compiled;

  RandomSource seeded(flags);
  Constant64 zero{0}, ones{UINT64_MAX};
  ConstantOddRange odd{static_cast<std::uint32_t>(ConstantOddRange::max())};
  Batch batch(kind == 6 ? 16 : 0);
  std::string out = "kept";
  for (std::size_t i = 0; i + 1 < script.size(); i += 2) {
    const auto op = static_cast<unsigned char>(script[i]);
    const auto arg = static_cast<unsigned char>(script[i + 1]);
    std::string failure;
    switch (kind) {
      case 1:
        failure = Call(op, arg, p, zero, batch, out);
        break;
      case 2:
        failure = Call(op, arg, p, ones, batch, out);
        break;
      case 3:
        failure = Call(op, arg, p, odd, batch, out);
        break;
      default:
        failure = Call(op, arg, p, seeded, batch, out);
        break;
    }
    if (!failure.empty()) return failure;
    if (batch.size() > 4096) batch.clear();
  }
  return "";
}

}  // namespace skelwy::fuzz
