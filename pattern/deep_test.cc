// The engine at depths far beyond what one command-line argument can carry:
// patterns of a million levels and more compile, draw, count their ways and
// are destroyed without using the call stack once per level. There is no
// depth limit.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skelwy/pattern.h"

namespace skelwy {
namespace {

// Levels of nesting, and of wrappers on one component. One argument carries
// at most about 43,000 levels. Unoptimised and sanitised builds, several
// times slower, go less deep: the small stack below still makes recursion
// overflow long before their depth.
#ifdef __OPTIMIZE__
constexpr std::size_t kDeep = 1'000'000;
constexpr std::size_t kDeepest = 2'000'000;
#else
constexpr std::size_t kDeep = 200'000;
constexpr std::size_t kDeepest = 400'000;
#endif

// Runs `body` on a thread whose stack is 1 MiB: a walk, a teardown or a
// compile step that recursed once per level would overflow it at these
// depths, whatever the size of its frames.
void OnSmallStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
}

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A random index function that always answers `pick` and counts its calls.
struct Scripted {
  std::int64_t pick = 0;
  std::uint64_t calls = 0;
};

struct Case {
  const char* what;
  std::function<std::string()> pattern;  // built when the case runs
  std::int64_t pick;
  std::string want;
  std::uint64_t draws;  // index draws per name
  bool collapse = false;
};

// Compiles, draws twice, enumerates and destroys each case's pattern on a
// small stack.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string first, second, drawn;
    std::uint64_t calls = 0;
    std::uint64_t ways = 0;
    std::string error;
    OnSmallStack([&] {
      auto script = std::make_shared<Scripted>();
      script->pick = c.pick;
      Options o;
      o.collapse = c.collapse;
      o.index_function = [script](std::int64_t) {
        ++script->calls;
        return script->pick;
      };
      Result<Pattern> p = Pattern::Compile(c.pattern(), o);
      if (!p.ok()) {
        error = p.error().Text();
        return;
      }
      first = p->Draw();
      calls = script->calls;
      second = p->Draw();
      ways = p->CountWays(UINT64_MAX - 1);
      // The same program drawn at random.
      o.index_function = nullptr;
      Result<Pattern> random = Pattern::Compile(c.pattern(), o);
      RandomSource gen(1);
      if (random.ok() && c.draws == 0) drawn = random->Draw(gen);
      // The patterns die here, on the small stack.
    });
    ASSERT_EQ(error, "");
    EXPECT_TRUE(first == c.want) << first.substr(0, 100);
    EXPECT_TRUE(second == c.want) << second.substr(0, 100);
    EXPECT_EQ(calls, c.draws);
    // A pattern that draws nothing has one way, and any draw yields it.
    if (c.draws == 0) {
      EXPECT_EQ(ways, 1u);
      EXPECT_TRUE(drawn == c.want) << drawn.substr(0, 100);
    } else {
      EXPECT_GT(ways, 1u);
    }
  }
}

TEST(DeepTest, NestedAlternatives) {
  RunCases({
      {"innermost alternative, every level drawn",
       [] { return Repeat("(", kDeep) + "a" + Repeat("|b)", kDeep); }, 0, "a", kDeep},
      {"outermost alternative", [] { return Repeat("(", kDeep) + "a" + Repeat("|b)", kDeep); }, 1,
       "b", 1},
      {"open to the right", [] { return Repeat("(b|", kDeep) + "a" + Repeat(")", kDeep); }, 1, "a",
       kDeep},
      // One draw per level, each followed by the next level.
      {"a choice at every level", [] { return Repeat("((a|b)", kDeep) + Repeat(")", kDeep); }, 1,
       Repeat("b", kDeep), kDeep},
      {"a choice at every level, collapsed",
       [] { return Repeat("((a|b)", kDeep) + Repeat(")", kDeep); }, 1, "bb", kDeep, true},
  });
}

TEST(DeepTest, Wrappers) {
  RunCases({
      {"capitalized groups", [] { return Repeat("(!", kDeep) + "a" + Repeat(")", kDeep); }, 0, "A",
       0},
      // An odd number of reversals.
      {"reversed groups", [] { return Repeat("(~", kDeep + 1) + "ab" + Repeat(")", kDeep + 1); }, 0,
       "ba", 0},
      {"capitalizers on one component", [] { return Repeat("!", kDeepest) + "(ab)"; }, 0, "Ab", 0},
      {"reversers on one component", [] { return Repeat("~", kDeepest + 1) + "(abc)"; }, 0, "cba",
       0},
      // "ab", "bA", "aB", "bA", ...: an odd number of levels ends on "bA".
      {"both wrappers on every level",
       [] { return Repeat("<!~", kDeep + 1) + "ab" + Repeat(">", kDeep + 1); }, 0, "bA", 0},
      {"wrappers left at the end", [] { return "ab" + Repeat("~!", kDeep); }, 0, "Ab", 0},
      {"deep wrappers under the collapser",
       [] { return Repeat("(~", kDeep) + "aab" + Repeat(")", kDeep); }, 0, "ab", 0, true},
  });
}

TEST(DeepTest, GroupsAndSequences) {
  RunCases({
      {"nested symbol groups", [] { return Repeat("<", kDeep) + "a" + Repeat(">", kDeep); }, 0, "a",
       0},
      {"nested literal groups", [] { return Repeat("(", kDeep) + "s" + Repeat(")", kDeep); }, 0,
       "s", 0},
      {"nested sequences", [] { return Repeat("(ab", kDeep) + Repeat(")", kDeep); }, 0,
       Repeat("ab", kDeep), 0},
      {"nested sequences, collapsed", [] { return Repeat("(a", kDeep) + Repeat(")", kDeep); }, 0,
       "a", 0, true},
      {"group kinds alternating", [] { return Repeat("(<", kDeep) + "x" + Repeat(">)", kDeep); }, 0,
       "x", 0},
  });
}

TEST(DeepTest, FailuresTearDownWhatWasBuilt) {
  const std::size_t n = kDeep;
  struct Failure {
    const char* what;
    std::function<std::string()> pattern;
    std::string text;
    ErrorCode code;
  };
  const Failure failures[] = {
      {"groups left open", [] { return Repeat("(", kDeep); }, "unbalanced group",
       ErrorCode::kUnbalancedGroup},
      {"open around a deep tree", [] { return Repeat("(!", kDeep) + "a" + Repeat(")", kDeep - 1); },
       "unbalanced group", ErrorCode::kUnbalancedGroup},
      {"wrong bracket at the bottom",
       [] { return Repeat("(!", kDeep) + "a" + Repeat(")", kDeep - 1) + ">"; },
       "pos: " + std::to_string(3 * n) + " error: unbalanced group", ErrorCode::kUnbalancedGroup},
      {"split after a deep tree",
       [] { return Repeat("(!", kDeep) + "a" + Repeat(")", kDeep) + "|"; },
       "pos: " + std::to_string(3 * n + 1) + " error: invalid split", ErrorCode::kInvalidSplit},
      {"a close too many", [] { return Repeat("(!", kDeep) + "a" + Repeat(")", kDeep + 1); },
       "pos: " + std::to_string(3 * n + 1) + " error: empty stack", ErrorCode::kEmptyStack},
      {"deep alternatives, then a wrong bracket",
       [] { return Repeat("(", kDeep) + "a" + Repeat("|b)", kDeep - 1) + "|b>"; },
       "pos: " + std::to_string(4 * n) + " error: unbalanced group", ErrorCode::kUnbalancedGroup},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    std::string text;
    ErrorCode code{};
    bool compiled = false;
    OnSmallStack([&] {
      Result<Pattern> p = Pattern::Compile(f.pattern());
      compiled = p.ok();
      if (!compiled) {
        text = p.error().Text();
        code = p.error().code();
      }
    });
    ASSERT_FALSE(compiled);
    EXPECT_EQ(text, f.text);
    EXPECT_EQ(code, f.code);
  }
}

TEST(DeepTest, EnumeratesDeepPatterns) {
  // Every way of a deep pattern with few of them, on a small stack.
  std::vector<std::string> names;
  bool listed = false;
  NameCount counted;
  OnSmallStack([&] {
    Result<Pattern> p =
        Pattern::Compile(Repeat("(", kDeep) + "(a|b)" + Repeat("|c)", kDeep / 1000) +
                         Repeat(")", kDeep - kDeep / 1000));
    ASSERT_TRUE(p.ok());
    listed = p->ForEachName(1 << 20, [&names](std::string_view t) { names.emplace_back(t); });
    // And walking each state once, which keys the whole depth of the stack.
    CountOptions unbounded;
    unbounded.max_work = UINT64_MAX;
    counted = p->CountNames(unbounded);
  });
  EXPECT_TRUE(listed);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(counted.count, 3u);
  EXPECT_EQ(counted.bound, NameCount::Bound::kExact);
}

}  // namespace
}  // namespace skelwy
