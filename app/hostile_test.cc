// End-to-end runs of skelwy under hostile conditions: patterns nested as
// deeply as one argument can carry, output that cannot be written or whose
// reader goes away, and a capped address space.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/config.h"
#include "skelwy/dictionary.h"
#include "testing/fixtures.h"
#include "testing/run.h"

namespace skelwy::app {
namespace {

using skelwy::testing::Names;
using skelwy::testing::Outcome;
using skelwy::testing::RunOptions;
using skelwy::testing::RunSkelwyWith;
using skelwy::testing::Sigpipe;

// Linux refuses a single argument of MAX_ARG_STRLEN (128 KiB) bytes or more,
// its terminating NUL included.
constexpr std::size_t kLongestArgument = 128 * 1024 - 1;

// A stack far smaller than the usual 8 MiB: anything that recursed once per
// nesting level would overflow it long before the deepest patterns below.
constexpr std::uint64_t kSmallStack = 1 << 20;

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The grid that one ASCII name prints as: eight cells one wider than it.
std::string OneNameGrid(const std::string& name) {
  return name + std::string(1 + 7 * (name.size() + 1), ' ') + "\n";
}

// The whole of standard error is one error line with this text.
void ExpectOnlyErrorLine(const Outcome& o, const std::string& text) {
  static const std::regex line(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} Error: (.*)\n$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(o.err, m, line)) << o.err.substr(0, 500);
  EXPECT_EQ(m[1], text);
  EXPECT_EQ(o.status, 1);
}

Outcome RunDeep(const std::string& pattern, const char* count = "3") {
  EXPECT_LE(pattern.size(), kLongestArgument);
  RunOptions options;
  options.stack_limit = kSmallStack;
  return RunSkelwyWith({"-c", count, pattern}, options);
}

struct DeepCase {
  const char* what;
  std::string pattern;
  std::string name;  // the one name every draw yields
};

// The deepest patterns of each kind that one argument can carry.
std::vector<DeepCase> DeepestCases() {
  const std::size_t max = kLongestArgument;
  return {
      // "((a|b)|b)": one Random per level. Reaching the "a" takes a draw of
      // 0 at all 32,767 levels, so every draw yields "b".
      {"nested alternatives", Repeat("(", (max - 1) / 4) + "a" + Repeat("|b)", (max - 1) / 4), "b"},
      {"nested alternatives, open to the right",
       Repeat("(b|", (max - 1) / 4) + "a" + Repeat(")", (max - 1) / 4), "b"},
      // One capitalizer per level over one letter: 43,690 of them.
      {"capitalized groups", Repeat("(!", (max - 1) / 3) + "a" + Repeat(")", (max - 1) / 3), "A"},
      // 43,689 reversals: an odd count.
      {"reversed groups", Repeat("(~", (max - 2) / 3) + "ab" + Repeat(")", (max - 2) / 3), "ba"},
      {"wrappers on one component", Repeat("!", max - 4) + "(ab)", "Ab"},
      {"reversers on one component", Repeat("~", max - 6) + "(abc)", "cba"},  // 131,065
      {"nested symbol groups", Repeat("<", (max - 1) / 2) + "a" + Repeat(">", (max - 1) / 2), "a"},
      // Each level capitalizes, then reverses: "ab", "bA", "aB", "bA", ...
      // 32,767 levels end on "bA".
      {"symbol groups mixing both wrappers",
       Repeat("<!~", (max - 2) / 4) + "ab" + Repeat(">", (max - 2) / 4), "bA"},
      // Pending at the end, both apply to the whole name, 65,534 pairs.
      {"wrappers left at the end", "ab" + Repeat("~!", (max - 2) / 2), "Ab"},
      // A Sequence per level; the name is 65,534 bytes long.
      {"nested sequences", Repeat("(ab", (max - 1) / 4) + Repeat(")", (max - 1) / 4),
       Repeat("ab", (max - 1) / 4)},
  };
}

TEST(HostileTest, DeepestPatternsAnArgumentCarries) {
  for (const DeepCase& c : DeepestCases()) {
    SCOPED_TRACE(c.what);
    const Outcome o = RunDeep(c.pattern);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.out == OneNameGrid(c.name)) << o.out.substr(0, 200);
  }
}

TEST(HostileTest, DeepDrawsOfRandomChoices) {
  // "((a|b)((a|b)(...)))": every level draws once, so each name takes
  // 18,724 draws, one per level, and is as long before collapsing.
  const std::size_t levels = (kLongestArgument - 1) / 7;
  const Outcome o = RunDeep(Repeat("((a|b)", levels) + Repeat(")", levels));
  EXPECT_EQ(o.err, "");
  ASSERT_EQ(o.status, 0);
  const std::set<std::string> names = Names(o.out);
  ASSERT_FALSE(names.empty());
  for (const std::string& n : names) {
    // Collapsed: a's stand alone, b's at most in pairs. Random a's and b's
    // keep far more than a third of their length.
    EXPECT_EQ(n.find_first_not_of("ab"), std::string::npos);
    EXPECT_EQ(n.find("aa"), std::string::npos);
    EXPECT_EQ(n.find("bbb"), std::string::npos);
    EXPECT_GT(n.size(), levels / 3);
  }

  // 131,070 capitalizers over a drawn syllable.
  std::set<std::string> syllables;
  const Dictionary builtin = BuiltinDictionary();
  for (const std::string& e : builtin.at(U's')) {
    std::string title(e);
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    syllables.insert(title);
  }
  ASSERT_FALSE(syllables.empty());
  const Outcome caps = RunDeep(Repeat("!", kLongestArgument - 1) + "s", "20");
  EXPECT_EQ(caps.err, "");
  ASSERT_EQ(caps.status, 0);
  ASSERT_FALSE(Names(caps.out).empty());
  for (const std::string& n : Names(caps.out)) EXPECT_TRUE(syllables.count(n)) << n;
}

TEST(HostileTest, DeepPatternsThatFail) {
  const std::size_t max = kLongestArgument;
  const std::size_t wrapped = (max - 1) / 3;  // levels of "(!" ... ")"
  struct Case {
    const char* what;
    std::string pattern;
    std::string error;
  };
  const Case cases[] = {
      {"groups left open", Repeat("(", max), "unbalanced group"},
      {"groups left open around a deep tree",
       Repeat("(!", wrapped) + "a" + Repeat(")", wrapped - 1), "unbalanced group"},
      // Each fails at its last character, with a deep tree already built.
      {"wrong bracket at the bottom of a deep tree",
       Repeat("(!", wrapped) + "a" + Repeat(")", wrapped - 1) + ">",
       "pos: " + std::to_string(3 * wrapped) + " error: unbalanced group"},
      {"split after a deep tree", Repeat("(!", wrapped - 1) + "a" + Repeat(")", wrapped - 1) + "|",
       "pos: " + std::to_string(3 * (wrapped - 1) + 1) + " error: invalid split"},
      {"a close too many after a deep tree", Repeat("(!", wrapped - 1) + "a" + Repeat(")", wrapped),
       "pos: " + std::to_string(3 * (wrapped - 1) + 1) + " error: empty stack"},
      {"wrong bracket deep inside symbol groups", Repeat("<", max - 1) + ")",
       "pos: " + std::to_string(max - 1) + " error: unbalanced group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = RunDeep(c.pattern);
    EXPECT_EQ(o.out, "");
    ExpectOnlyErrorLine(o, "could not compile QX code: " + c.error);
  }
}

TEST(HostileTest, UnwritableOutputEndsWithTheErrorLine) {
  const std::vector<std::vector<std::string>> runs = {
      {"-c", "5", "(abc)"},    // the names
      {"-c", "50000", "sss"},  // names enough for many writes
      {"-l"},                  // the template list
      {"-V"},                  // the version line
      {},                      // the usage text before an empty code
      {"-h"},                  // the usage text on request
      {"--help"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.empty() ? "no arguments" : args.front() + " " + args.back());
    RunOptions options;
    options.stdout_path = "/dev/full";
    const Outcome o = RunSkelwyWith(args, options);
    ExpectOnlyErrorLine(o, "could not write output: No space left on device");
  }
}

TEST(HostileTest, ClosedPipeEndsTheRunQuietly) {
  struct Run {
    std::vector<std::string> args;
    std::size_t read_first;  // bytes read before the read end closes
  };
  const Run runs[] = {
      {{"-c", "50000", "sss"}, 0},
      {{"-c", "50000", "sss"}, 1},  // like `skelwy ... | head -1`
      {{"-c", "50000", "sss"}, 100000},
      {{"-l"}, 0},
      {{"-V"}, 0},
      {{}, 0},
      {{"-h"}, 0},
  };
  for (const Sigpipe sigpipe : {Sigpipe::kDefault, Sigpipe::kIgnored, Sigpipe::kBlocked}) {
    for (const Run& r : runs) {
      SCOPED_TRACE(::testing::Message()
                   << "sigpipe " << static_cast<int>(sigpipe) << ", " << r.args.size()
                   << " arguments, reading " << r.read_first << " bytes");
      RunOptions options;
      options.close_stdout = true;
      options.close_stdout_after = r.read_first;
      options.sigpipe = sigpipe;
      const Outcome o = RunSkelwyWith(r.args, options);
      EXPECT_EQ(o.err, "");
      if (r.read_first == 0) {
        // Its first write finds no reader.
        EXPECT_EQ(o.status, 128 + SIGPIPE);
      } else {
        // Output small enough for the pipe may all be written before the
        // reader leaves.
        EXPECT_TRUE(o.status == 128 + SIGPIPE || o.status == 0) << o.status;
        EXPECT_GE(o.out.size(), r.read_first);
      }
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define SKELWY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKELWY_ASAN 1
#endif
#endif

TEST(HostileTest, RunningOutOfMemoryEndsWithTheErrorLine) {
#ifdef SKELWY_ASAN
  // The sanitizer reserves terabytes of address space at start, so no cap on
  // it can apply; and the batch's large arrays come from mmap, past the
  // sanitizer allocator's own limits.
  GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
#endif
  // Distinct names without end: the batch grows until the cap stops it.
  RunOptions options;
  options.address_space_limit = std::uint64_t{64} << 20;
  const Outcome o = RunSkelwyWith({"-c", "1000000000000", "ssssssssssss"}, options);
  EXPECT_EQ(o.out, "");
  ExpectOnlyErrorLine(o, "out of memory");
}

TEST(HostileTest, RunningOutOfMemoryInADeepPatternEndsWithTheErrorLine) {
#ifdef SKELWY_ASAN
  GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
#endif
  // Raising the cap in small steps runs out of memory at every stage in
  // turn: parsing, building and tearing down the half-built tree, laying out
  // the draws, drawing. Each run must either finish or say so, with nothing
  // on the call stack growing per level and nothing allocating in teardown.
  const std::vector<DeepCase> cases = DeepestCases();
  for (const DeepCase& c : cases) {
    const std::string what = c.what;
    if (what != "nested alternatives" && what != "capitalized groups" &&
        what != "wrappers on one component" && what != "nested sequences")
      continue;
    SCOPED_TRACE(c.what);
    bool finished = false;
    for (std::uint64_t cap = std::uint64_t{4} << 20; cap <= std::uint64_t{96} << 20 && !finished;
         cap += 256 << 10) {
      SCOPED_TRACE("cap " + std::to_string(cap >> 10) + " KiB");
      RunOptions options;
      options.stack_limit = kSmallStack;
      options.address_space_limit = cap;
      const Outcome o = RunSkelwyWith({"-c", "3", c.pattern}, options);
      if (o.status == 0) {
        EXPECT_EQ(o.err, "");
        EXPECT_TRUE(o.out == OneNameGrid(c.name)) << o.out.substr(0, 200);
        finished = true;
      } else {
        EXPECT_EQ(o.out, "");
        ExpectOnlyErrorLine(o, "out of memory");
        if (::testing::Test::HasFailure()) return;
      }
    }
    EXPECT_TRUE(finished) << "no cap up to 96 MiB let the run finish";
  }
}

}  // namespace
}  // namespace skelwy::app
