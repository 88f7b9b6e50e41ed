// End-to-end runs of skelwy under hostile conditions: patterns nested as
// deeply as one argument can carry, output that cannot be written or whose
// reader goes away, and a capped address space.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"
#include "skelwy/dictionary.h"
#include "testing/fixtures.h"
#include "testing/run.h"
#include "testing/sanitizers.h"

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

// The text of `err` when it is exactly one error line.
std::optional<std::string> OnlyErrorLine(const std::string& err) {
  static const std::regex line(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} Error: (.*)\n$)");
  std::smatch m;
  if (!std::regex_match(err, m, line)) return std::nullopt;
  return m[1].str();
}

// The whole of standard error is one error line with this text.
void ExpectOnlyErrorLine(const Outcome& o, const std::string& text) {
  const std::optional<std::string> got = OnlyErrorLine(o.err);
  ASSERT_TRUE(got) << o.err.substr(0, 500);
  EXPECT_EQ(*got, text);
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

// Capitalizers nested with text between them around letters whose casing
// does not compose case all the text inside at every level: past the
// program's work limit a draw ends the run with the error line, quickly,
// where it once took seconds; the same shapes less deep still draw.
TEST(HostileTest, ADrawPastTheWorkLimitEndsWithTheErrorLine) {
  const auto nest = [](std::string_view open, std::size_t depth) {
    std::string p;
    for (std::size_t i = 0; i < depth; ++i) p += open;
    return p + std::string(depth, ')');
  };
  const std::string limit =
      "could not draw a name: work limit (one draw takes more than 67108864 bytes of work)";
  for (const std::string& pattern : {nest("(!\u03A3", 26000), nest("(~!\u03A3a", 16000)}) {
    const Outcome o = testing::RunSkelwy({pattern});
    EXPECT_EQ(o.out, "");
    ExpectOnlyErrorLine(o, limit);
  }
  for (const std::string& pattern : {nest("(!\u03A3", 300), nest("(~!\u03A3a", 300)}) {
    const Outcome o = testing::RunSkelwy({"-c", "10", pattern});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out, "");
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

// One command run under every address-space cap from the smallest that lets
// skelwy start up to the first caps under which it finishes.
struct CappedCase {
  const char* name;
  std::vector<std::string> args;
  int status;          // the uncapped run's exit status
  std::int64_t draws;  // when positive, the output is a grid of that many random draws
};

void PrintTo(const CappedCase& c, std::ostream* os) { *os << c.name; }

// A grid as the printer lays out lower-case names: rows of eight cells of
// one width, the longest name's length plus one, the last row filled up
// with empty cells. Returns the number of names, or why `out` is not one.
struct GridShape {
  std::size_t names = 0;
  std::string problem;
};

GridShape ReadGrid(const std::string& out) {
  if (out.empty() || out.back() != '\n') return {0, "not whole lines"};
  const std::size_t line_size = out.find('\n');
  if (line_size % 8 != 0 || line_size < 16) return {0, "a first line of no eight cells"};
  const std::size_t width = line_size / 8;
  std::set<std::string_view> names;
  std::size_t longest = 0;
  bool ended = false;  // an empty cell was seen: only empty cells follow
  for (std::size_t at = 0; at < out.size(); at += line_size + 1) {
    if (out.size() - at < line_size + 1 || out[at + line_size] != '\n') {
      return {0, "a line of another length at byte " + std::to_string(at)};
    }
    for (std::size_t cell = at; cell < at + line_size; cell += width) {
      const std::string_view text(out.data() + cell, width);
      const std::size_t size = std::min(text.find(' '), width);
      const std::string_view name = text.substr(0, size);
      if (size == width || text.find_first_not_of(' ', size) != std::string_view::npos ||
          name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) {
        return {0, "a cell that is no padded word at byte " + std::to_string(cell)};
      }
      if (name.empty()) {
        if (cell == at) return {0, "a line without names at byte " + std::to_string(at)};
        ended = true;
        continue;
      }
      if (ended) return {0, "a name after an empty cell at byte " + std::to_string(cell)};
      if (!names.insert(name).second) return {0, "a name twice: " + std::string(name)};
      longest = std::max(longest, size);
    }
  }
  if (longest + 1 != width) return {0, "cells wider than the longest name needs"};
  return {names.size(), ""};
}

// How a run under a cap ended.
enum class Verdict {
  kKernelKilled,  // never got past execve
  kLoaderFailed,  // the dynamic loader gave up
  kRight,         // the uncapped run's output
  kOutOfMemory,   // the out-of-memory error line and nothing else
  kWrong,
};

// Where skelwy cannot even be loaded, it never runs an instruction of its
// own, and that is no fault of it. Found by sweeping caps page by page on
// Debian 12 (x86-64, the program a PIE linked to libc.so.6): under the
// smallest caps, about 780 KiB, the kernel cannot map the program and its
// loader once past the point of no return of execve, and kills the child
// with SIGSEGV with nothing written; above them ld.so starts and gives up
// with status 127 and its own message, "<program>: error while loading
// shared libraries: libc.so.6: failed to map segment from shared object",
// and just below where the program starts "cannot allocate TLS data
// structures for initial thread". skelwy itself never exits with 127 (the
// runner's child does, when execv fails, which is as much a failure to
// load), so status 127 counts as not loaded until the program has run under
// a smaller cap, and SIGSEGV with no output only until the loader has.
Verdict Judge(const Outcome& o, const Outcome& reference, const CappedCase& c, bool loader_ran,
              bool program_ran, std::string& why) {
  if (!program_ran && o.status == 127 && o.out.empty()) return Verdict::kLoaderFailed;
  if (!loader_ran && !program_ran && o.status == 128 + SIGSEGV && o.out.empty() && o.err.empty()) {
    return Verdict::kKernelKilled;
  }
  if (o.status == 1 && o.out.empty() && OnlyErrorLine(o.err) == "out of memory") {
    return Verdict::kOutOfMemory;
  }
  if (o.status != reference.status) return Verdict::kWrong;
  if (c.draws == 0) {
    const bool same_err = reference.err.empty()
                              ? o.err.empty()
                              : OnlyErrorLine(o.err) == OnlyErrorLine(reference.err);
    return o.out == reference.out && same_err ? Verdict::kRight : Verdict::kWrong;
  }
  if (!o.err.empty()) return Verdict::kWrong;
  const GridShape grid = ReadGrid(o.out);
  if (!grid.problem.empty()) {
    why = grid.problem;
    return Verdict::kWrong;
  }
  // The names are drawn at random, so their number varies from run to run:
  // the duplicates among the draws are about Poisson-distributed, so eight
  // standard deviations of them lie far beyond any one run and far within a
  // lost output block (64 KiB, thousands of names).
  const auto dropped = [&c](std::size_t names) {
    return static_cast<double>(c.draws) - static_cast<double>(names);
  };
  const double expected = dropped(ReadGrid(reference.out).names);
  if (grid.names > static_cast<std::size_t>(c.draws) ||
      std::abs(dropped(grid.names) - expected) > 8 * std::sqrt(expected) + 8) {
    why = std::to_string(grid.names) + " names";
    return Verdict::kWrong;
  }
  return Verdict::kRight;
}

std::string Quoted(const std::string& text, std::size_t max = 160) {
  std::ostringstream s;
  s << '"';
  for (const char ch : text.substr(0, max)) {
    if (ch == '\n') {
      s << "\\n";
    } else {
      s << ch;
    }
  }
  s << (text.size() > max ? "...\"" : "\"");
  return s.str();
}

// An outcome in few words, the same for runs that ended alike: random
// names are left out, and `why` says what is wrong with them.
std::string Describe(const Outcome& o, bool random, const std::string& why = "") {
  static const std::regex stamp(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )");
  std::ostringstream s;
  s << "status " << o.status;
  if (o.status > 128) s << " (signal " << o.status - 128 << ")";
  if (random) {
    s << (o.out.empty() ? ", no output" : ", a batch of names");
  } else {
    s << ", " << o.out.size() << " bytes out " << Quoted(o.out, 60);
  }
  s << ", stderr " << Quoted(std::regex_replace(o.err, stamp, "<time> "));
  if (!why.empty()) s << ": " << why;
  return s.str();
}

// Consecutive caps whose runs ended alike.
struct CapRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  int runs = 0;
  std::string what;
};

void AddTo(std::vector<CapRange>& ranges, std::uint64_t cap, const std::string& what) {
  if (!ranges.empty() && ranges.back().what == what) {
    ranges.back().last = cap;
    ++ranges.back().runs;
  } else {
    ranges.push_back({cap, cap, 1, what});
  }
}

std::string KiB(const CapRange& r) {
  return std::to_string(r.first >> 10) + ".." + std::to_string(r.last >> 10) + " KiB (" +
         std::to_string(r.runs) + " runs)";
}

class CappedTest : public ::testing::TestWithParam<CappedCase> {};

// Steps of one page from where the program first runs through start-up and
// the first allocations, then of 64 KiB, never more.
constexpr std::uint64_t kPage = 4 << 10;
constexpr std::uint64_t kCoarse = 64 << 10;
constexpr std::uint64_t kFineSpan = 1 << 20;
constexpr std::uint64_t kMaxCap = std::uint64_t{1} << 30;
// A random batch's needs vary from run to run, so the sweep goes on a little
// past the first cap under which a run finishes.
constexpr int kRunsPastFinish = 16;

TEST_P(CappedTest, EveryCapEndsInTheOutputOrTheErrorLine) {
#ifdef SKELWY_ASAN
  GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
#endif
  const CappedCase& c = GetParam();
  std::string command = "skelwy";
  for (const std::string& a : c.args) command += " " + a;

  const Outcome reference = skelwy::testing::RunSkelwy(c.args);
  const bool random = c.draws > 0;
  ASSERT_EQ(reference.status, c.status) << Describe(reference, random);
  if (random) {
    ASSERT_EQ(ReadGrid(reference.out).problem, "") << Describe(reference, random);
  } else if (c.status == 0) {
    ASSERT_FALSE(reference.out.empty());
    ASSERT_EQ(reference.err, "");
  } else {
    ASSERT_TRUE(OnlyErrorLine(reference.err)) << Describe(reference, random);
  }

  std::vector<CapRange> not_loaded, wrong;
  bool loader_ran = false, program_ran = false;
  std::uint64_t loads_from = 0, finished_at = 0;
  int past_finish = 0;
  std::uint64_t step = kCoarse;
  for (std::uint64_t cap = kCoarse; cap <= kMaxCap && past_finish < kRunsPastFinish; cap += step) {
    RunOptions options;
    options.address_space_limit = cap;
    const Outcome o = RunSkelwyWith(c.args, options);
    std::string why;
    const Verdict v = Judge(o, reference, c, loader_ran, program_ran, why);
    if (v == Verdict::kKernelKilled || v == Verdict::kLoaderFailed) {
      loader_ran = loader_ran || v == Verdict::kLoaderFailed;
      AddTo(not_loaded, cap,
            v == Verdict::kKernelKilled ? "killed before anything ran, " + Describe(o, random)
                                        : "the loader gave up, " + Describe(o, random));
      continue;
    }
    if (!program_ran && step == kCoarse && cap > kCoarse) {
      // Back to just past the last cap that did not load, page by page.
      cap -= kCoarse;
      step = kPage;
      continue;
    }
    if (!program_ran) loads_from = cap;
    program_ran = true;
    if (v == Verdict::kWrong) AddTo(wrong, cap, Describe(o, random, why));
    if (v == Verdict::kRight && finished_at == 0) finished_at = cap;
    if (finished_at != 0) ++past_finish;
    step = cap + kPage < loads_from + kFineSpan ? kPage : kCoarse;
  }

  // The caps under which skelwy could not be loaded, said rather than passed
  // over in silence.
  std::ostringstream note;
  note << command << " cannot be loaded under caps below " << (loads_from >> 10) << " KiB:";
  for (const CapRange& r : not_loaded) note << "\n  " << KiB(r) << ": " << r.what;
  std::cout << note.str() << "\n";
  RecordProperty("loads_from_kib", std::to_string(loads_from >> 10));
  RecordProperty("finishes_from_kib", std::to_string(finished_at >> 10));

  ASSERT_TRUE(program_ran) << command << " never started under caps up to " << (kMaxCap >> 10)
                           << " KiB";
  EXPECT_NE(finished_at, 0u) << command << " never finished under caps up to " << (kMaxCap >> 10)
                             << " KiB";
  constexpr std::size_t kShown = 10;
  for (std::size_t i = 0; i < wrong.size() && i < kShown; ++i) {
    ADD_FAILURE() << command << " under caps " << KiB(wrong[i]) << ": " << wrong[i].what;
  }
  EXPECT_LE(wrong.size(), kShown) << "and under " << wrong.size() - kShown
                                  << " more ranges of caps";
}

INSTANTIATE_TEST_SUITE_P(
    HostileTest, CappedTest,
    ::testing::Values(CappedCase{"Version", {"-V"}, 0, 0}, CappedCase{"List", {"-l"}, 0, 0},
                      CappedCase{"Help", {"-h"}, 0, 0},
                      CappedCase{"DefaultJob", {"MiddleEarth"}, 0, DefaultCount},
                      CappedCase{"CompileError", {"a|b"}, 1, 0},
                      // About 195,000 names: the name set's table and arena
                      // double again and again, past the size at which they
                      // move to mmap.
                      CappedCase{"LargeBatch", {"-c", "200000", "BVCs"}, 0, 200000}),
    [](const ::testing::TestParamInfo<CappedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skelwy::app
