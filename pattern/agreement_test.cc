// Every short pattern, compiled, must make exactly the names the pattern
// language defines, each exactly as often. A small evaluator of the
// language, written here from its rules alone, lists each pattern's ways
// with the choices each takes. The compiled program's ways, walked as an
// index function meets its choices, must be those, in the same order; and
// walked as a random draw takes them, tables and all, each weighted by the
// odds of its choices, they must give every name the same exact fraction.
// Their distinct names, counted and listed, must be the evaluator's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pattern/interpreter/ways.h"
#include "pattern/pattern_impl.h"
#include "pattern/program/program.h"
#include "pattern/random/bounded.h"
#include "skelwy/dictionary.h"
#include "skelwy/error.h"
#include "skelwy/options.h"
#include "skelwy/pattern.h"
#include "testing/sanitizers.h"

namespace skelwy {
namespace {

using internal::Uint128;

Uint128 Gcd(Uint128 a, Uint128 b) {
  while (b != 0) a = std::exchange(b, a % b);
  return a;
}

// An exact probability, always in lowest terms so that equal fractions
// compare equal member by member.
struct Fraction {
  Uint128 num = 0;
  Uint128 den = 1;

  static Fraction One() { return {1, 1}; }
  Fraction Over(std::uint64_t n) const { return Reduced(num, den * n); }
  Fraction Plus(const Fraction& o) const { return Reduced(num * o.den + o.num * den, den * o.den); }
  friend bool operator==(const Fraction&, const Fraction&) = default;

 private:
  static Fraction Reduced(Uint128 n, Uint128 d) {
    const Uint128 g = Gcd(n, d);
    return g == 0 ? Fraction{0, 1} : Fraction{n / g, d / g};
  }
};

std::string ToString(Uint128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

using Distribution = std::map<std::string, Fraction>;

void AddTo(Distribution& d, std::string text, const Fraction& f) {
  auto [it, fresh] = d.try_emplace(std::move(text), f);
  if (!fresh) it->second = it->second.Plus(f);
}

std::string Describe(const Distribution& d) {
  std::string s;
  for (const auto& [text, f] : d) {
    s += " \"" + text + "\":" + ToString(f.num) + "/" + ToString(f.den);
  }
  return s;
}

// The test's texts are ASCII letters only, one word each, which makes
// English title casing first letter upper, the rest lower.
std::string TitleCased(std::string t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (i == 0 && c >= 'a' && c <= 'z') t[i] = static_cast<char>(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') t[i] = static_cast<char>(c - 'A' + 'a');
  }
  return t;
}

std::string Collapsed(std::string_view t) {
  std::string out;
  std::size_t run = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    run = i > 0 && t[i] == t[i - 1] ? run + 1 : 1;
    const bool to_one = std::string_view("ahijquvwxy").find(t[i]) != std::string_view::npos;
    if (run <= (to_one ? 1u : 2u)) out += t[i];
  }
  return out;
}

// One way through a pattern: the index taken and the count offered at each
// choice, in the order an index function is asked, and the text made.
struct Choice {
  std::uint32_t index;
  std::uint32_t n;
  friend bool operator==(const Choice&, const Choice&) = default;
};
struct Way {
  std::string text;
  std::vector<Choice> choices;
  friend bool operator==(const Way&, const Way&) = default;
};
// In the order of their choices, compared index by index.
using Ways = std::vector<Way>;

std::string Describe(const Way& w) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely about a literal
  // added to a temporary string.
  std::string s = "\"";
  s += w.text;
  s += "\" by";
  for (const Choice& c : w.choices) {
    s += ' ';
    s += std::to_string(c.index);
    s += '/';
    s += std::to_string(c.n);
  }
  return s;
}

Distribution Weighed(const Ways& ways) {
  Distribution d;
  for (const Way& w : ways) {
    Fraction f = Fraction::One();
    for (const Choice& c : w.choices) f = f.Over(c.n);
    AddTo(d, w.text, f);
  }
  return d;
}

// Applies the wrappers "!" and "~" in `wrappers` to every text, the first
// one innermost.
Ways Wrapped(Ways ways, std::string_view wrappers) {
  for (Way& w : ways) {
    for (const char c : wrappers) {
      w.text = c == '!' ? TitleCased(w.text) : std::string(w.text.rbegin(), w.text.rend());
    }
  }
  return ways;
}

Ways Joined(const Ways& a, const Ways& b) {
  Ways out;
  for (const Way& wa : a) {
    for (const Way& wb : b) {
      Way& w = out.emplace_back(Way{wa.text + wb.text, wa.choices});
      w.choices.insert(w.choices.end(), wb.choices.begin(), wb.choices.end());
    }
  }
  return out;
}

Ways Unit() { return {Way{}}; }

// The pattern language, evaluated straight from its text into every way
// through it, or the error that stops it.
class Evaluator {
 public:
  Evaluator(std::string_view pattern, const Dictionary& dictionary)
      : p_(pattern), dictionary_(dictionary) {}

  Result<Ways> Run() {
    if (p_.empty()) return Error(ErrorCode::kEmptyStack);
    Ways name = Unit();
    std::string pending;
    while (pos_ < p_.size()) {
      const char c = p_[pos_];
      switch (c) {
        case '!':
        case '~':
          pending += c;
          ++pos_;
          continue;
        case ')':
        case '>':
          return Error(ErrorCode::kEmptyStack, pos_);
        case '|':
          return Error(ErrorCode::kInvalidSplit, pos_);
        default:
          break;
      }
      std::optional<Ways> part = Component(false);
      if (!part) return *error_;
      // A top-level wrapper applies to the one component after it.
      name = Joined(name, Wrapped(std::move(*part), pending));
      pending.clear();
    }
    // What is still pending applies to the whole name.
    return Wrapped(std::move(name), pending);
  }

 private:
  // A letter or a whole group at pos_, inside a literal group or not.
  std::optional<Ways> Component(bool literal) {
    const char c = p_[pos_++];
    if (c == '(' || c == '<') return Group(c == '(');
    const auto found = dictionary_.find(static_cast<char32_t>(static_cast<unsigned char>(c)));
    if (literal || found == dictionary_.end() || found->second.empty()) {
      return Ways{Way{std::string(1, c), {}}};
    }
    Ways ways;
    const auto n = static_cast<std::uint32_t>(found->second.size());
    for (std::uint32_t i = 0; i < n; ++i) ways.push_back(Way{found->second[i], {{i, n}}});
    return ways;
  }

  // The group whose opening bracket is just behind pos_.
  std::optional<Ways> Group(bool literal) {
    const std::size_t bracket = pos_ - 1;
    std::vector<Ways> alternatives;
    Ways current = Unit();
    std::string wrappers;
    while (pos_ < p_.size()) {
      const char c = p_[pos_];
      if (c == '!' || c == '~') {
        // Wherever it stands, it wraps the whole group.
        wrappers += c;
        ++pos_;
      } else if (c == '|') {
        alternatives.push_back(std::exchange(current, Unit()));
        ++pos_;
      } else if (c == ')' || c == '>') {
        if ((c == ')') != literal) {
          error_ = Error(ErrorCode::kUnbalancedGroup, pos_);
          return std::nullopt;
        }
        ++pos_;
        // Without a "|" there is nothing to choose.
        if (alternatives.empty()) return Wrapped(std::move(current), wrappers);
        alternatives.push_back(std::move(current));
        Ways ways;
        const auto n = static_cast<std::uint32_t>(alternatives.size());
        for (std::uint32_t i = 0; i < n; ++i) {
          for (Way& w : alternatives[i]) {
            w.choices.insert(w.choices.begin(), Choice{i, n});
            ways.push_back(std::move(w));
          }
        }
        return Wrapped(std::move(ways), wrappers);
      } else {
        std::optional<Ways> part = Component(literal);
        if (!part) return std::nullopt;
        current = Joined(current, *part);
      }
    }
    // The innermost group left open reaches the end first.
    error_ = Error::GroupLeftOpen(bracket);
    return std::nullopt;
  }

  std::string_view p_;
  const Dictionary& dictionary_;
  std::size_t pos_ = 0;
  std::optional<Error> error_;
};

// The program's ways, as the interpreter walks them one by one.
template <bool Tables>
Ways WaysOf(const internal::Program& program) {
  Ways ways;
  internal::ForEachWay<Tables>(program, nullptr, [&](std::string_view text, const auto& choices) {
    Way& w = ways.emplace_back(Way{std::string(text), {}});
    for (const auto& c : choices) w.choices.push_back({c.index, c.n});
    return true;
  });
  return ways;
}

std::string ErrorText(const Error& e) {
  return std::string(ToString(e.code())) +
         (e.has_position() ? " at " + std::to_string(e.position()) : " without a position") +
         (e.left_open() ? ", left open" : "");
}

// Why the compiled pattern disagrees with the evaluator's outcome, or "".
std::string Disagreement(const Result<Pattern>& compiled, const Result<Ways>& want) {
  if (!want.ok()) {
    if (compiled.ok()) return "compiled, but should fail with " + ErrorText(want.error());
    if (compiled.error() == want.error()) return "";
    return "failed with " + ErrorText(compiled.error()) + ", not " + ErrorText(want.error());
  }
  if (!compiled.ok()) return "failed with " + ErrorText(compiled.error());
  const internal::Program& program = PatternAccess::ProgramOf(*compiled);
  // An index function meets the choices one by one, so each way, in order,
  // must be the evaluator's.
  const Ways plain = WaysOf<false>(program);
  const auto [got, wanted] = std::mismatch(plain.begin(), plain.end(), want->begin(), want->end());
  if (got != plain.end() || wanted != want->end()) {
    return "way " + std::to_string(got - plain.begin()) + " is " +
           (got == plain.end() ? "missing" : Describe(*got)) + ", not " +
           (wanted == want->end() ? "there" : Describe(*wanted));
  }
  if (compiled->CountWays(UINT64_MAX) != want->size()) {
    return "counts " + std::to_string(compiled->CountWays(UINT64_MAX)) + " ways, not " +
           std::to_string(want->size());
  }
  // The distinct names, walked without going twice through what follows
  // one state of the machine, are the evaluator's, in the order of the
  // ways that first make them, and their count is exact.
  std::vector<std::string> names;
  for (const Way& w : *want) {
    if (std::find(names.begin(), names.end(), w.text) == names.end()) names.push_back(w.text);
  }
  CountOptions unbounded;
  unbounded.max_work = UINT64_MAX;
  std::vector<std::string> visited;
  const NameCount listed = compiled->ForEachName(unbounded, [&visited](std::string_view t) {
    visited.emplace_back(t);
    return true;
  });
  if (visited != names || listed.bound != NameCount::Bound::kExact) {
    return "lists " + std::to_string(visited.size()) + " distinct names, not " +
           std::to_string(names.size());
  }
  if (const NameCount n = compiled->CountNames(unbounded);
      n.count != names.size() || n.bound != NameCount::Bound::kExact) {
    return "counts " + std::to_string(n.count) + " names, not " + std::to_string(names.size());
  }
  // A random draw takes a table's text in one pick: only the odds of each
  // name must stay.
  const Distribution d = Weighed(WaysOf<true>(program));
  if (const Distribution w = Weighed(*want); d != w) {
    return "random draws make" + Describe(d) + "\n  not" + Describe(w);
  }
  return "";
}

// Which of the random draw's fast paths a program takes.
struct Coverage {
  std::size_t tables = 0;          // a kTable step
  std::size_t runs = 0;            // a kRun step
  std::size_t tables_in_runs = 0;  // a table among a run's picks

  void Add(const internal::Program& p) {
    const auto has = [&p](internal::Op op) {
      return std::any_of(p.steps.begin(), p.steps.end(),
                         [op](const internal::Step& s) { return s.op == op; });
    };
    tables += has(internal::Op::kTable);
    runs += has(internal::Op::kRun);
    tables_in_runs += std::any_of(p.run_picks.begin(), p.run_picks.end(),
                                  [](const internal::RunPick& r) { return r.alt_n != 0; });
  }
};

// Every metacharacter, two symbol letters and two letters that stand for
// themselves.
constexpr std::string_view kAlphabet = "()<>|!~svak";

// A seventh character would multiply the time by eleven; an unoptimised
// build takes the sixth out.
#if defined(SKELWY_ASAN) || !defined(__OPTIMIZE__)
constexpr std::size_t kLongest = 5;
#else
constexpr std::size_t kLongest = 6;
#endif

TEST(AgreementTest, EveryShortPatternMakesExactlyItsNames) {
  // "kaa" collapses into "ka", "A" is unchanged by title casing, "a" is
  // listed twice, and the empty text is a choice like any other.
  const Dictionary dictionary = {{U's', {"ka", "kaa", "A"}}, {U'v', {"a", "e", "a", ""}}};
  Options options;
  options.dictionary = &dictionary;
  options.table_budget = std::size_t{1} << 20;

  std::size_t patterns = 0, compiled = 0, failures = 0;
  Coverage coverage;
  std::string pattern;
  std::vector<std::size_t> digits;
  for (std::size_t length = 0; length <= kLongest && failures < 10; ++length) {
    digits.assign(length, 0);
    pattern.assign(length, kAlphabet[0]);
    for (bool more = true; more && failures < 10;) {
      ++patterns;
      const Result<Ways> plain = Evaluator(pattern, dictionary).Run();
      for (const bool collapse : {false, true}) {
        Result<Ways> want = plain;
        if (collapse && want.ok()) {
          for (Way& w : *want) w.text = Collapsed(w.text);
        }
        options.collapse = collapse;
        const Result<Pattern> p = Pattern::Compile(pattern, options);
        if (const std::string why = Disagreement(p, want); !why.empty()) {
          ADD_FAILURE() << "\"" << pattern << "\"" << (collapse ? " collapsed" : "") << ": " << why;
          ++failures;
        }
        if (!p.ok()) continue;
        ++compiled;
        coverage.Add(PatternAccess::ProgramOf(*p));
      }
      // The next pattern of this length, as an odometer over the alphabet.
      more = false;
      for (std::size_t i = length; i-- > 0;) {
        if (++digits[i] < kAlphabet.size()) {
          pattern[i] = kAlphabet[digits[i]];
          more = true;
          break;
        }
        digits[i] = 0;
        pattern[i] = kAlphabet[0];
      }
    }
  }
  // The sweep reaches the tables and the fused runs, not only plain picks.
  EXPECT_GT(coverage.tables, 0u);
  EXPECT_GT(coverage.runs, 0u);
  EXPECT_GT(coverage.tables_in_runs, 0u);
  RecordProperty("patterns", std::to_string(patterns));
  RecordProperty("compiled", std::to_string(compiled));
  RecordProperty("tables", std::to_string(coverage.tables));
  RecordProperty("runs", std::to_string(coverage.runs));
  RecordProperty("tables_in_runs", std::to_string(coverage.tables_in_runs));
}

}  // namespace
}  // namespace skelwy
