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
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pattern/compiler/compile.h"
#include "pattern/interpreter/ways.h"
#include "pattern/pattern_impl.h"
#include "pattern/program/layout.h"
#include "pattern/program/program.h"
#include "pattern/random/bounded.h"
#include "pattern/tree/tree.h"
#include "pattern/wrappers/collapser.h"
#include "pattern/wrappers/wrapper.h"
#include "skelwy/dictionary.h"
#include "skelwy/error.h"
#include "skelwy/options.h"
#include "skelwy/pattern.h"
#include "skelwy/syntax.h"
#include "testing/sanitizers.h"
#include "unicode/utf8.h"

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

// The wrappers on one text, as their own tests pin them down; the evaluator
// applies each at its own level to the whole of its text, which is what
// the program's shortcuts (wrappers left out, reversals written out once
// for a whole nest) must agree with.
// The wrapper kind that the character `c` files, or nullptr: as the
// syntax table and the kinds' table say, so that every kind is read.
const internal::WrapperKind* WrapperOf(char c) {
  for (const SyntaxCharacter& s : Syntax()) {
    if (s.character == c) return internal::WrapperFor(s.role);
  }
  return nullptr;
}

// The syntax characters of the wrapper kinds, in the kinds' order.
std::string WrapperCharacters() {
  std::string out;
  for (const internal::WrapperKind& kind : internal::kWrappers) {
    for (const SyntaxCharacter& s : Syntax()) {
      if (s.role == kind.role) out += s.character;
    }
  }
  return out;
}

std::string Collapsed(std::string t) {
  internal::CollapseTail(t, 0);
  return t;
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

// Applies the wrappers whose characters are in `wrappers` to every text,
// the first one innermost.
Ways Wrapped(Ways ways, std::string_view wrappers) {
  for (Way& w : ways) {
    for (const char c : wrappers) {
      std::string out;
      WrapperOf(c)->apply(w.text, out);
      w.text = std::move(out);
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
      if (WrapperOf(c) != nullptr) {
        pending += c;
        ++pos_;
        continue;
      }
      switch (c) {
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
      if (WrapperOf(c) != nullptr) {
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

// Why CanMake disagrees with the pattern's `names` on them and on texts
// near them, or "".
std::string MatchDisagreement(const Pattern& p, const std::vector<std::string>& names) {
  // All the names of a small pattern, and texts near a few of them: each
  // call makes the pattern's graph anew.
  constexpr std::size_t kNames = 16, kNear = 2;
  std::vector<std::string> tries(names.begin(), names.begin() + std::min(names.size(), kNames));
  tries.emplace_back();
  for (std::size_t k = 0; k < names.size() && k < kNear; ++k) {
    const std::string& n = names[k];
    tries.push_back(n + "a");
    for (std::size_t i = 0; i < n.size(); ++i) {
      tries.push_back(n.substr(0, i) + n.substr(i + 1));
      tries.push_back(n.substr(0, i + 1) + n.substr(i));
      std::string cased = n;
      const char c = n[i];
      cased[i] = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 32)
                 : c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32)
                                        : c;
      if (cased != n) tries.push_back(cased);
    }
  }
  CountOptions unbounded;
  unbounded.max_work = UINT64_MAX;
  for (const std::string& t : tries) {
    const bool name = std::find(names.begin(), names.end(), t) != names.end();
    const MatchResult m = p.CanMake(t, unbounded);
    if (m.answer != (name ? MatchResult::Answer::kYes : MatchResult::Answer::kNo)) {
      return "CanMake(\"" + t + "\") is " + std::to_string(static_cast<int>(m.answer)) +
             (name ? ", but it is a name" : ", but it is no name");
    }
  }
  return "";
}

// Why the compiled pattern disagrees with the evaluator's outcome, or "".
std::string Disagreement(const Result<Pattern>& compiled, const Result<Ways>& want,
                         bool match = true) {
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
  // Exactly the names are made: each of them, and none of the texts next
  // to them (one byte left out, one doubled, one case changed, one more at
  // the end, the empty one) unless it is a name too.
  if (match) {
    if (const std::string why = MatchDisagreement(*compiled, names); !why.empty()) return why;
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
  std::size_t patterns = 0;
  std::size_t compiled = 0;
  std::size_t tables = 0;          // a kTable step
  std::size_t runs = 0;            // a kRun step
  std::size_t tables_in_runs = 0;  // a table among a run's picks
  // A reversal inside another, with text between their ends, which the
  // program writes out as a nest.
  std::size_t nested_reversals = 0;

  void Add(const internal::Program& p) {
    const auto has = [&p](internal::Op op) {
      return std::any_of(p.steps.begin(), p.steps.end(),
                         [op](const internal::Step& s) { return s.op == op; });
    };
    tables += has(internal::Op::kTable);
    runs += has(internal::Op::kRun);
    tables_in_runs += std::any_of(p.run_picks.begin(), p.run_picks.end(),
                                  [](const internal::RunPick& r) { return r.alt_n != 0; });
    // Steps in layout order: a reversal's kWrap, then another kWrap of a
    // reversal before the first one's kUnwrap.
    int open = 0;
    bool nest = false;
    for (const internal::Step& s : p.steps) {
      if (s.op == internal::Op::kWrap && s.wrapper == internal::Wrapper::kReverse) {
        nest = nest || open > 0;
        ++open;
      } else if (s.op == internal::Op::kUnwrap && s.wrapper == internal::Wrapper::kReverse) {
        --open;
      } else if (s.op == internal::Op::kReturn) {
        open = 0;
      }
    }
    nested_reversals += nest && p.valid;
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

// Compiles as Pattern::Compile does, but for a dictionary whose texts are
// not valid UTF-8, which the public door refuses: the engine draws from any
// bytes, and this test reads them.
Result<Pattern> CompileAny(std::string_view pattern, const Options& options) {
  const bool valid =
      std::all_of(options.dictionary->begin(), options.dictionary->end(), [](const auto& letter) {
        return std::all_of(letter.second.begin(), letter.second.end(), internal::IsValidUtf8);
      });
  return valid ? Pattern::Compile(pattern, options)
               : PatternAccess::CompileUnchecked(pattern, options);
}

// Compiles every pattern of up to `longest` characters over kAlphabet with
// `dictionary`, collapsed and not, and checks each against the evaluator.
Coverage Sweep(const Dictionary& dictionary, std::size_t longest) {
  Options options;
  options.dictionary = &dictionary;
  options.table_budget = std::size_t{1} << 20;

  // The same letters compiled once and shared, where they are valid UTF-8.
  const Result<CompiledDictionary> compiled = CompiledDictionary::Compile(dictionary);
  Options shared = options;
  if (compiled.ok()) shared.compiled_dictionary = *compiled;

  std::size_t failures = 0;
  Coverage coverage;
  std::string pattern;
  std::vector<std::size_t> digits;
  for (std::size_t length = 0; length <= longest && failures < 10; ++length) {
    digits.assign(length, 0);
    pattern.assign(length, kAlphabet[0]);
    for (bool more = true; more && failures < 10;) {
      ++coverage.patterns;
      const Result<Ways> plain = Evaluator(pattern, dictionary).Run();
      for (const bool collapse : {false, true}) {
        Result<Ways> want = plain;
        if (collapse && want.ok()) {
          for (Way& w : *want) w.text = Collapsed(w.text);
        }
        options.collapse = collapse;
        const Result<Pattern> p = CompileAny(pattern, options);
        // CanMake on every pattern but the longest, and on a quarter of
        // those: each call makes the pattern's graph anew.
        const bool match = length < longest || coverage.patterns % 4 == 0;
        if (const std::string why = Disagreement(p, want, match); !why.empty()) {
          ADD_FAILURE() << "\"" << pattern << "\"" << (collapse ? " collapsed" : "") << ": " << why;
          ++failures;
        }
        if (compiled.ok()) {
          shared.collapse = collapse;
          if (const std::string why =
                  Disagreement(Pattern::Compile(pattern, shared), want, /*match=*/false);
              !why.empty()) {
            ADD_FAILURE() << "\"" << pattern << "\"" << (collapse ? " collapsed" : "")
                          << " shared: " << why;
            ++failures;
          }
        }
        if (!p.ok()) continue;
        ++coverage.compiled;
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
  return coverage;
}

TEST(AgreementTest, EveryShortPatternMakesExactlyItsNames) {
  // "kaa" collapses into "ka", "A" is unchanged by title casing, "a" is
  // listed twice, and the empty text is a choice like any other.
  const Dictionary dictionary = {{U's', {"ka", "kaa", "A"}}, {U'v', {"a", "e", "a", ""}}};
  const Coverage coverage = Sweep(dictionary, kLongest);
  // The sweep reaches the tables and the fused runs, not only plain picks,
  // and reversals written out as a nest.
  EXPECT_GT(coverage.tables, 0u);
  EXPECT_GT(coverage.runs, 0u);
  EXPECT_GT(coverage.tables_in_runs, 0u);
  EXPECT_GT(coverage.nested_reversals, 0u);
  RecordProperty("patterns", std::to_string(coverage.patterns));
  RecordProperty("compiled", std::to_string(coverage.compiled));
  RecordProperty("tables", std::to_string(coverage.tables));
  RecordProperty("runs", std::to_string(coverage.runs));
  RecordProperty("tables_in_runs", std::to_string(coverage.tables_in_runs));
}

TEST(AgreementTest, EveryShortPatternOverOtherScriptsMakesExactlyItsNames) {
  // Letters whose casing composes (é, the digraph ǅ) and ones whose casing
  // does not (ß and ﬀ expand, the sigmas take their own rule), a combining
  // mark that reversal moves in front of its letter, and ideographs, which
  // end a word. Then texts that are not valid UTF-8 alone but join into
  // code points ("\xC3" and "\xA9é" make "éé"), which a reversal must decode
  // whole.
  const Dictionary scripts = {{U's', {"ǅé", "ßΣ", "e\u0301中"}}, {U'v', {"é", "σ", "", "ﬀ"}}};
  const Dictionary bytes = {{U's', {"\xC3", "a\xA9"}}, {U'v', {"\xA9é", "\xE4\xB8", "\xAD"}}};
  for (const Dictionary* d : {&scripts, &bytes}) {
    const Coverage coverage = Sweep(*d, kLongest - 1);
    EXPECT_GT(coverage.compiled, 0u);
    if (d == &scripts) {
      EXPECT_GT(coverage.nested_reversals, 0u);
    }
  }
}

// A random pattern of about `size` characters that compiles: groups closed
// in order, a "|" only inside one, over the letters of `letters`.
std::string RandomPattern(RandomSource& rng, std::size_t size,
                          const std::vector<std::string>& letters) {
  std::string p;
  std::string open;  // the closing bracket of each open group
  const std::string wrappers = WrapperCharacters();
  const auto below = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  while (p.size() < size) {
    switch (below(8)) {
      case 0:
        p += below(2) == 0 ? '(' : '<';
        open += p.back() == '(' ? ')' : '>';
        break;
      case 1:
        if (!open.empty()) {
          p += open.back();
          open.pop_back();
        }
        break;
      case 2:
        if (!open.empty()) p += '|';
        break;
      case 3:
        p += wrappers[below(wrappers.size())];
        break;
      default:
        p += letters[below(letters.size())];
        break;
    }
  }
  while (!open.empty()) {
    p += open.back();
    open.pop_back();
  }
  return p;
}

// Why the program's first ways differ from those of the plain reading of
// the same tree, every wrapper at its own level, or "".
std::string PlainDisagreement(const std::string& pattern, const Dictionary& d, bool collapse,
                              std::size_t table_budget, std::size_t* nested = nullptr) {
  Options options;
  options.dictionary = &d;
  options.collapse = collapse;
  options.table_budget = table_budget;
  const Result<Pattern> p = CompileAny(pattern, options);
  internal::Tree tree;
  const Result<internal::NodeId> root = internal::CompileTree(pattern, &d, tree);
  if (!p.ok() || !root.ok()) return "does not compile";
  const internal::Program plain = internal::LayOutPlain(tree, *root, collapse);
  const internal::Program& program = PatternAccess::ProgramOf(*p);
  if (nested != nullptr) {
    Coverage c;
    c.Add(program);
    *nested += c.nested_reversals;
  }
  Ways want, got;
  const auto first = [](Ways& ways) {
    return [&ways](std::string_view text, const auto& choices) {
      Way& w = ways.emplace_back(Way{std::string(text), {}});
      for (const auto& ch : choices) w.choices.push_back({ch.index, ch.n});
      return ways.size() < 64;
    };
  };
  internal::ForEachWay<false>(plain, nullptr, first(want));
  internal::ForEachWay<false>(program, nullptr, first(got));
  if (got == want) return "";
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return "way " + std::to_string(g - got.begin()) + " is " +
         (g == got.end() ? "missing" : Describe(*g)) + ", not " +
         (w == want.end() ? "there" : Describe(*w));
}

const Dictionary& Scripts() {
  static const Dictionary d = {{U's', {"ǅé", "ßΣ", "e\u0301中", "ka"}},
                               {U'v', {"é", "σ", "", "ﬀ", "a"}}};
  return d;
}

// Deeper nests than the sweep reaches: each way's text must be what the
// plain reading of the same tree gives.
TEST(AgreementTest, DeepWrapperNestsMakeThePlainNames) {
  const Dictionary bytes = {{U's', {"\xC3", "a\xA9", "k"}}, {U'v', {"\xA9é", "\xE4\xB8", "\xAD"}}};
  const std::vector<std::string> letters = {"s", "v", "a", "k", "é", "ß", "中", "Σ", "\u0301"};
  RandomSource rng(21);
  std::size_t failures = 0, nested = 0;
  for (int i = 0; i < 4000 && failures < 5; ++i) {
    const Dictionary& d = i % 4 == 3 ? bytes : Scripts();
    const std::string pattern = RandomPattern(rng, 8 + static_cast<std::size_t>(i % 40), letters);
    const bool collapse = i % 2 == 0;
    const std::size_t budget = i % 3 == 0 ? 0 : std::size_t{1} << 20;
    if (const std::string why = PlainDisagreement(pattern, d, collapse, budget, &nested);
        !why.empty()) {
      ADD_FAILURE() << "\"" << pattern << "\"" << (collapse ? " collapsed" : "") << ": " << why;
      ++failures;
    }
  }
  EXPECT_GT(nested, 100u);
}

// CanMake on deeper random patterns than the sweep's, over letters whose
// casing does not compose, against the names the pattern lists: every name
// is made, and a text near one (a code point left out, doubled or cased
// otherwise, one more at the end) is made exactly when it is a name too.
TEST(AgreementTest, RandomPatternsMakeExactlyTheNamesTheyList) {
  const std::vector<std::string> letters = {"s", "v", "a", "k", "é", "ß", "Σ", "h", "\u0301"};
  RandomSource rng(33);
  std::size_t failures = 0, checked = 0;
  for (int i = 0; i < 1500 && failures < 5; ++i) {
    const std::string text = RandomPattern(rng, 4 + static_cast<std::size_t>(i % 14), letters);
    Options options;
    options.collapse = i % 2 == 0;
    options.compiled_dictionary = CompiledDictionary::Compile(Scripts()).value();
    const Result<Pattern> p = Pattern::Compile(text, options);
    ASSERT_TRUE(p.ok()) << text;
    std::vector<std::string> names;
    if (!p->ForEachName(std::uint64_t{1} << 12, [&](std::string_view n) { names.emplace_back(n); }))
      continue;
    std::set<std::string> all(names.begin(), names.end());
    std::vector<std::string> tries(names.begin(),
                                   names.begin() + std::min<std::size_t>(names.size(), 8));
    for (std::size_t k = 0; k < names.size() && k < 4; ++k) {
      const std::string& n = names[rng() % names.size()];
      tries.push_back(n + "s");
      for (std::size_t at = 0; at < n.size();) {
        const std::size_t len = static_cast<std::size_t>(internal::DecodeRune(n, at).len);
        tries.push_back(n.substr(0, at) + n.substr(at + len));
        tries.push_back(n.substr(0, at + len) + n.substr(at));
        std::string other = n;
        if (n[at] >= 'a' && n[at] <= 'z') other[at] = static_cast<char>(n[at] - 32);
        if (n[at] >= 'A' && n[at] <= 'Z') other[at] = static_cast<char>(n[at] + 32);
        tries.push_back(other);
        at += len;
      }
    }
    for (const std::string& t : tries) {
      const MatchResult m = p->CanMake(t);
      ++checked;
      const MatchResult::Answer want =
          all.count(t) ? MatchResult::Answer::kYes : MatchResult::Answer::kNo;
      if (m.answer != want) {
        ADD_FAILURE() << "\"" << text << "\"" << (options.collapse ? " collapsed" : "")
                      << ": CanMake(\"" << t << "\") is " << static_cast<int>(m.answer);
        ++failures;
        break;
      }
    }
  }
  EXPECT_GT(checked, 10'000u);
}

// Tall stacks of wrappers with no text between, which are applied a pass
// of their repeating unit at a time until the text comes back: units of
// one, two and three, of both parities, over letters whose casing does not
// compose, and a sigma whose look-ahead leaves a letter for the next pass
// to title ("ΑΣ^" then U+0345, which the second pass titles to U+0399).
TEST(AgreementTest, TallWrapperStacksMakeThePlainNames) {
  const std::string over[] = {"(ßa ﬀo)", "<s|v>", "(ΑΣ^\u0345)", "(ab)", "(a|ß)"};
  const std::string units[] = {"!", "!~", "~!", "!!~", "!~~", "~!~!!"};
  for (const std::string& text : over) {
    for (const std::string& unit : units) {
      for (const int times : {1, 2, 3, 4, 7, 10}) {
        std::string stack;
        for (int i = 0; i < times; ++i) stack += unit;
        for (const std::string& pattern :
             {stack + text, "a(" + stack + text + ")b", text + stack}) {
          EXPECT_EQ(PlainDisagreement(pattern, Scripts(), false, 0), "") << pattern;
        }
      }
    }
  }
}

}  // namespace
}  // namespace skelwy
