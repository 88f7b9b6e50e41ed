// The agreement target: every way of drawing from one compiled pattern must
// make the same names from the same choices.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fuzz/targets.h"
#include "pattern/compiler/compile.h"
#include "pattern/interpreter/ways.h"
#include "pattern/pattern_impl.h"
#include "pattern/program/layout.h"
#include "pattern/random/bounded.h"
#include "pattern/tree/tree.h"
#include "skelwy/skelwy.h"

namespace skelwy::fuzz {
namespace {

constexpr std::size_t kNames = 8;
// Patterns with at most this many ways are enumerated.
constexpr std::uint64_t kFewWays = 256;
// The random draw's ways are weighed when there are at most this many.
constexpr std::uint64_t kMostTableWays = std::uint64_t{1} << 12;

// What an index function is told and answers: the answers in turn, over
// and over, and the count of each question.
struct Script {
  std::vector<std::int64_t> answers;
  std::size_t next = 0;
  std::vector<std::int64_t> asked;

  void Restart(std::vector<std::int64_t> a) {
    answers = std::move(a);
    next = 0;
    asked.clear();
  }
};

IndexFunction Answering(std::shared_ptr<Script> script) {
  return [script = std::move(script)](std::int64_t n) {
    script->asked.push_back(n);
    if (script->answers.empty()) return std::int64_t{0};
    return script->answers[script->next++ % script->answers.size()];
  };
}

// Probabilities as residues modulo a prime: equal fractions have equal
// residues, so a difference in residues is a difference in fractions.
constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;

std::uint64_t MulMod(std::uint64_t a, std::uint64_t b) {
  return static_cast<std::uint64_t>(static_cast<internal::Uint128>(a) * b % kPrime);
}

std::uint64_t Inverse(std::uint64_t n) {
  static thread_local std::unordered_map<std::uint64_t, std::uint64_t> known;
  if (const auto found = known.find(n); found != known.end()) return found->second;
  std::uint64_t result = 1;
  for (std::uint64_t e = kPrime - 2, base = n % kPrime; e != 0;
       e >>= 1, base = MulMod(base, base)) {
    if (e & 1) result = MulMod(result, base);
  }
  known.emplace(n, result);
  return result;
}

// Each text's probability, when the walks take at most `most` ways.
template <bool Tables>
bool Weigh(const internal::Program& p, std::uint64_t most,
           std::vector<std::pair<std::string, std::uint64_t>>& weights) {
  std::uint64_t ways = 0;
  std::vector<std::pair<std::string, std::uint64_t>> all;
  const bool done =
      internal::ForEachWay<Tables>(p, nullptr, [&](std::string_view text, const auto& choices) {
        if (++ways > most) return false;
        std::uint64_t w = 1;
        for (const auto& c : choices) w = MulMod(w, Inverse(c.n));
        all.emplace_back(text, w);
        return true;
      });
  if (!done) return false;
  std::sort(all.begin(), all.end());
  weights.clear();
  for (auto& [text, w] : all) {
    if (!weights.empty() && weights.back().first == text) {
      weights.back().second = (weights.back().second + w) % kPrime;
    } else {
      weights.emplace_back(std::move(text), w);
    }
  }
  return true;
}

std::string CheckRandom(const Pattern& p, std::uint64_t seed, const std::set<std::string>* all) {
  RandomSource batch_gen(seed), single_gen(seed), draw_gen(seed);
  Batch batch;
  p.DrawBatch(kNames, batch_gen, batch);
  if (batch.size() != kNames) return "a batch of the wrong size";
  for (std::size_t i = 0; i < kNames; ++i) {
    std::string one = "x";
    p.AppendTo(one, single_gen);
    if (std::string_view(one).substr(1) != batch[i]) return "a batch and single draws differ";
    if (p.Draw(draw_gen) != batch[i]) return "Draw and AppendTo differ";
    if (all != nullptr && all->count(std::string(batch[i])) == 0) {
      return "a random name that enumeration missed: " + std::string(batch[i]);
    }
  }
  if (batch_gen() != single_gen()) return "a batch used other random words than single draws";
  return "";
}

// The table budget decides only which tables are laid out, never a name or
// the words a draw takes.
std::string CheckBudget(const Pattern& p, const Pattern& other, std::uint64_t seed) {
  RandomSource gen(seed), other_gen(seed);
  for (std::size_t i = 0; i < kNames; ++i) {
    if (p.Draw(gen) != other.Draw(other_gen)) return "another table budget drew another name";
  }
  if (gen() != other_gen()) return "another table budget used other random words";
  return "";
}

std::string CheckScripted(const Pattern& p, Script& script,
                          const std::vector<std::int64_t>& answers,
                          const std::set<std::string>* all) {
  script.Restart(answers);
  RandomSource unused;
  std::vector<std::string> singles;
  for (std::size_t i = 0; i < kNames; ++i) {
    if (i % 2 == 0) {
      singles.push_back(p.Draw(unused));
    } else {
      p.AppendTo(singles.emplace_back(), unused);
    }
    if (all != nullptr && all->count(singles.back()) == 0) {
      return "a scripted name that enumeration missed: " + singles.back();
    }
  }
  const std::vector<std::int64_t> asked = script.asked;
  for (const std::int64_t n : asked) {
    if (n <= 0) return "an index function asked to choose among none";
  }
  script.Restart(answers);
  Batch batch;
  p.DrawBatch(kNames, unused, batch);
  for (std::size_t i = 0; i < kNames; ++i) {
    if (batch[i] != singles[i]) return "a scripted batch and single draws differ";
  }
  if (script.asked != asked) return "a scripted batch asked other questions than single draws";
  if (unused() != RandomSource()()) return "a scripted draw used the generator";
  return "";
}

// Each way the odometer walks, given to the index function as its answers,
// must be drawn again, with the same questions.
std::string CheckEveryWay(const Pattern& p, Script& script) {
  std::string failure;
  RandomSource unused;
  internal::ForEachWay<false>(
      PatternAccess::ProgramOf(p), nullptr, [&](std::string_view text, const auto& choices) {
        std::vector<std::int64_t> answers, counts;
        for (const auto& c : choices) {
          answers.push_back(c.index);
          counts.push_back(c.n);
        }
        script.Restart(std::move(answers));
        if (p.Draw(unused) != text) {
          failure = "a way drawn through the index function made another name";
        } else if (script.asked != counts) {
          failure = "a way drawn through the index function asked other questions";
        }
        return failure.empty();
      });
  return failure;
}

// The distinct names walked with the walks that meet cut off, and their
// count, must be those of every way, in the same order, and exact.
std::string CheckPruned(const Pattern& p, const std::vector<std::string>& names) {
  CountOptions unbounded;
  unbounded.max_work = UINT64_MAX;
  std::vector<std::string> pruned;
  const NameCount listed = p.ForEachName(unbounded, [&pruned](std::string_view name) {
    pruned.emplace_back(name);
    return true;
  });
  if (pruned != names || listed.bound != NameCount::Bound::kExact) {
    return "the names walked once a state are not those of every way";
  }
  const NameCount counted = p.CountNames(unbounded);
  if (counted.count != names.size() || counted.bound != NameCount::Bound::kExact) {
    return "the names counted are not those of every way";
  }
  // The pattern makes each name, and a text next to one exactly when it is
  // a name too.
  const std::set<std::string> all(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!p.CanMake(name, unbounded).yes()) return "a name it makes is one it cannot make";
    for (const std::string& near : {name + name.substr(0, 1), name.substr(0, name.size() / 2)}) {
      const MatchResult m = p.CanMake(near, unbounded);
      if (m.answer != (all.count(near) ? MatchResult::Answer::kYes : MatchResult::Answer::kNo)) {
        return "it can make a text that is no name, or not one that is";
      }
    }
  }
  return "";
}

// The first ways, as an index function meets them, must make the names of
// the plain reading of the tree, every wrapper at its own level and none
// left out: what the program's shortcuts over wrappers must keep.
constexpr std::size_t kPlainWays = 64;

std::string CheckPlain(const Pattern& p, std::string_view input, bool collapse) {
  internal::Tree tree;
  const Result<internal::NodeId> root = internal::CompileTree(input, nullptr, tree);
  if (!root.ok()) return "the tree does not compile";
  const internal::Program plain = internal::LayOutPlain(tree, *root, collapse);
  using Way = std::pair<std::string, std::vector<std::uint32_t>>;
  const auto first = [](const internal::Program& program) {
    std::vector<Way> ways;
    internal::ForEachWay<false>(program, nullptr, [&](std::string_view text, const auto& choices) {
      Way& w = ways.emplace_back(std::string(text), std::vector<std::uint32_t>());
      for (const auto& c : choices) w.second.push_back(c.index);
      return ways.size() < kPlainWays;
    });
    return ways;
  };
  if (first(PatternAccess::ProgramOf(p)) != first(plain)) {
    return "the program's wrappers make other names than each applied at its own level";
  }
  return "";
}

}  // namespace

std::string Agreement(std::string_view input) {
  if (input.empty()) return "";
  const auto flags = static_cast<unsigned char>(input[0]);
  input.remove_prefix(1);
  Options options;
  options.collapse = (flags & 1) != 0;
  options.table_budget = (flags & 2) != 0 ? std::size_t{1} << 20 : 0;
  const std::uint64_t seed = flags >> 2;

  const Result<Pattern> random = Pattern::Compile(input, options);
  Options other_budget = options;
  other_budget.table_budget = options.table_budget == 0 ? std::size_t{1} << 20 : 0;
  const Result<Pattern> other = Pattern::Compile(input, other_budget);
  auto script = std::make_shared<Script>();
  options.index_function = Answering(script);
  const Result<Pattern> scripted = Pattern::Compile(input, options);
  if (random.ok() != scripted.ok()) return "an index function changed whether the pattern compiles";
  if (!random.ok()) {
    return random.error() == scripted.error() ? "" : "an index function changed the error";
  }

  std::set<std::string> all;
  std::vector<std::string> listed;
  const bool few = random->ForEachName(kFewWays, [&](std::string_view name) {
    all.emplace(name);
    listed.emplace_back(name);
  });
  const std::set<std::string>* names = few ? &all : nullptr;
  if (few) {
    if (std::string f = CheckPruned(*random, listed); !f.empty()) return f;
  }

  if (std::string f = CheckRandom(*random, seed, names); !f.empty()) return f;
  if (std::string f = CheckBudget(*random, *other, seed); !f.empty()) return f;
  if (std::string f = CheckPlain(*random, input, options.collapse); !f.empty()) return f;
  // Answers out of range and negative ones too, which are folded back in.
  std::vector<std::int64_t> answers;
  for (const char c : input) answers.push_back(static_cast<signed char>(c) * std::int64_t{40503});
  if (std::string f = CheckScripted(*scripted, *script, answers, names); !f.empty()) return f;
  if (few) {
    if (std::string f = CheckEveryWay(*scripted, *script); !f.empty()) return f;
  }

  // A table stands for its choice's ways, each exactly as likely.
  const internal::Program& program = PatternAccess::ProgramOf(*random);
  std::vector<std::pair<std::string, std::uint64_t>> with_tables, without;
  if (options.table_budget != 0 && program.ways <= kMostTableWays &&
      Weigh<true>(program, kMostTableWays, with_tables) &&
      Weigh<false>(program, kMostTableWays, without) && with_tables != without) {
    return "the tables change how likely a name is";
  }
  return "";
}

}  // namespace skelwy::fuzz
