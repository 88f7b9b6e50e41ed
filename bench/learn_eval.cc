// How well a pattern learned from sample names generalises, next to an
// order-2 character Markov chain trained on the same names.
//
// Each list is split 70/30 with a fixed seed. Learn sees the 70%; then:
// - train: the share of the 70% the learned pattern makes (must be 100%),
//   as Pattern::CanMake says, checked against testing/learned.h's oracle;
// - held: the share of the 30% it makes, and "markov", the share the chain
//   accepts (every letter triple of the name, with two start marks and an
//   end mark, seen in the 70%);
// - unseen: among the distinct names of 5,000 draws that are not samples,
//   the share of their letter triples never seen in the 70%, next to the
//   same share for the real held-out names ("real"); by name, the share of
//   names holding at least one such triple;
// - novel: the share of the distinct draws that are not samples;
// - size: the pattern's bytes, the dictionary's entries and their bytes,
//   and how many names it makes at most (each shape's product of its
//   letters' lists, summed);
// - time: one Learn call.
// Then Learn on 10,000 names drawn from a template and on 10,000 hostile
// ones, timed.
//
//   build/bench/bench/skelwy_learn_eval [list.txt ...]
// With no argument it reads the lists of bench/learn/ and draws lists from
// a few templates.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "skelwy/skelwy.h"
#include "testing/learned.h"
#include "unicode/utf8.h"

namespace {

using skelwy::Learned;
using skelwy::RandomSource;

constexpr std::uint64_t kSplitSeed = 2024;
constexpr std::uint64_t kDrawSeed = 7;
constexpr int kDraws = 5000;

const char* const kLists[] = {"english", "spanish",    "italian",   "finnish", "german",
                              "polish",  "portuguese", "hungarian", "swahili", "creatures"};
struct Joined {
  const char* label;
  std::vector<const char*> lists;
};
const Joined kJoined[] = {
    {"spanish+italian+port.", {"spanish", "italian", "portuguese"}},
    {"all nine languages",
     {"english", "spanish", "italian", "finnish", "german", "polish", "portuguese", "hungarian",
      "swahili"}},
};
const char* const kTemplates[] = {"MiddleEarth", "JapaneseNamesDiverse", "GreekNames", "FantasyR",
                                  "Pokemon",     "HawaiianNames1"};

std::string PathOf(const char* list) {
  return std::string(SKELWY_LEARN_DATA) + "/" + list + ".txt";
}

std::vector<std::string> ReadList(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path);
  std::string line;
  std::set<std::string> seen;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (seen.insert(line).second) names.push_back(line);
  }
  return names;
}

std::vector<std::string> FromTemplate(const char* name, std::size_t count) {
  const skelwy::Result<skelwy::Pattern> p = skelwy::Pattern::FromTemplate(name);
  RandomSource gen(kDrawSeed);
  std::vector<std::string> names = p->DistinctNames(static_cast<std::int64_t>(count * 4), gen);
  if (names.size() > count) names.resize(count);
  return names;
}

std::u32string Runes(std::string_view s) {
  std::u32string out;
  for (std::size_t pos = 0; pos < s.size();) {
    const skelwy::internal::Rune r = skelwy::internal::DecodeRune(s, pos);
    out += r.r;
    pos += static_cast<std::size_t>(r.len);
  }
  return out;
}

// An order-2 character chain's memory: every letter triple of the
// training names, with two start marks and an end mark.
class Triples {
 public:
  static constexpr char32_t kStart = 0;  // control characters: never in a name
  static constexpr char32_t kEnd = 1;

  void Add(std::string_view name) {
    ForEach(name, [&](std::uint64_t t) { seen_.insert(t); });
  }
  // Triples of `name` never seen, and all its triples.
  std::pair<int, int> Unseen(std::string_view name) const {
    int unseen = 0, all = 0;
    ForEach(name, [&](std::uint64_t t) {
      ++all;
      if (!seen_.contains(t)) ++unseen;
    });
    return {unseen, all};
  }
  bool Accepts(std::string_view name) const { return Unseen(name).first == 0; }

 private:
  template <typename F>
  static void ForEach(std::string_view name, F f) {
    std::u32string s = std::u32string{kStart, kStart} + Runes(name) + kEnd;
    for (std::size_t i = 2; i < s.size(); ++i)
      f((std::uint64_t{s[i - 2]} << 42) | (std::uint64_t{s[i - 1]} << 21) | s[i]);
  }
  std::unordered_set<std::uint64_t> seen_;
};

struct Rates {
  double triples = 0;  // unseen triples / all triples
  double names = 0;    // names with an unseen triple / names
};

Rates UnseenRates(const Triples& chain, const std::vector<std::string>& names) {
  long unseen = 0, all = 0, with = 0;
  for (const std::string& n : names) {
    const auto [u, a] = chain.Unseen(n);
    unseen += u;
    all += a;
    with += u > 0;
  }
  Rates r;
  if (all > 0) r.triples = static_cast<double>(unseen) / static_cast<double>(all);
  if (!names.empty()) r.names = static_cast<double>(with) / static_cast<double>(names.size());
  return r;
}

const char* UnitsName(skelwy::LearnUnits units) {
  switch (units) {
    case skelwy::LearnUnits::kAuto:
      return "auto (the default)";
    case skelwy::LearnUnits::kRuns:
      return "runs";
    case skelwy::LearnUnits::kSyllables:
      return "syllables";
    case skelwy::LearnUnits::kSyllablesAndEndings:
      return "syllables and endings";
  }
  return "?";
}

// The units a learned pattern was made of, told by its letters.
const char* UnitsOf(const Learned& learned) {
  if (learned.dictionary.contains(U'L')) return "endings";
  if (learned.dictionary.contains(U'F')) return "syllables";
  return "runs";
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

bool Evaluate(const std::string& label, std::vector<std::string> names,
              const skelwy::LearnOptions& learn) {
  // Fisher-Yates with a fixed seed: the same split on every machine.
  RandomSource split(kSplitSeed);
  for (std::size_t i = names.size(); i > 1; --i) std::swap(names[i - 1], names[split() % i]);
  const std::size_t cut = (names.size() * 7 + 5) / 10;
  const std::vector<std::string> train(names.begin(), names.begin() + static_cast<long>(cut));
  const std::vector<std::string> held(names.begin() + static_cast<long>(cut), names.end());

  const auto start = std::chrono::steady_clock::now();
  const skelwy::Result<Learned> learned = skelwy::Learn(std::span<const std::string>(train), learn);
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  if (!learned.ok()) {
    std::printf("%-22s learn failed: %s\n", label.c_str(), learned.error().Text().c_str());
    return false;
  }
  skelwy::Options options;
  options.dictionary = &learned->dictionary;
  const skelwy::Result<skelwy::Pattern> pattern =
      skelwy::Pattern::Compile(learned->pattern, options);
  if (!pattern.ok()) {
    std::printf("%-22s compile failed: %s\n", label.c_str(), pattern.error().Text().c_str());
    return false;
  }

  Triples chain;
  for (const std::string& n : train) chain.Add(n);
  const std::set<std::string> samples(train.begin(), train.end());
  // Whether the pattern makes a name: the engine's CanMake, checked
  // against the oracle apart from it.
  const skelwy::testing::Oracle oracle(*learned);
  std::size_t disagreed = 0;
  skelwy::CountOptions limits;
  limits.max_work = std::uint64_t{1} << 28;
  const auto makes = [&](const std::string& n) {
    const skelwy::MatchResult m = pattern->CanMake(n, limits);
    disagreed += !(m.yes() ? oracle.Makes(n) : m.no() && !oracle.Makes(n));
    return m.yes();
  };
  std::size_t covered = 0, made = 0, accepted = 0;
  for (const std::string& n : train) covered += makes(n);
  for (const std::string& n : held) {
    made += makes(n);
    accepted += chain.Accepts(n);
  }

  RandomSource gen(kDrawSeed);
  std::vector<std::string> fresh;
  std::size_t distinct = 0;
  for (const std::string& n : pattern->DistinctNames(kDraws, gen)) {
    ++distinct;
    if (!samples.contains(n)) fresh.push_back(n);
  }
  const Rates drawn = UnseenRates(chain, fresh);
  const Rates real = UnseenRates(chain, held);

  std::size_t entries = 0, bytes = 0;
  for (const auto& [letter, texts] : learned->dictionary) {
    entries += texts.size();
    for (const std::string& t : texts) bytes += t.size();
  }
  // At most this many names: each distinct shape, the product of its
  // letters' lists (names that two shapes both make count twice).
  double space = 0;
  const std::vector<std::u32string> listed = skelwy::testing::Shapes(learned->pattern);
  for (const std::u32string& shape : std::set<std::u32string>(listed.begin(), listed.end())) {
    double product = 1;
    for (const char32_t letter : shape) product *= learned->dictionary.at(letter).size();
    space += product;
  }
  char names_made[32];
  std::snprintf(names_made, sizeof names_made, "%.2g", space);
  const auto share = [](std::size_t a, std::size_t b) {
    return b == 0 ? 0.0 : 100.0 * static_cast<double>(a) / static_cast<double>(b);
  };
  std::printf(
      "%-22s %4zu %5.1f%% %5.1f%% %5.1f%% %5.1f%% %5.1f%% %5.2f %5.1f%% %5.1f%% %5.1f%% %5zu %4zu "
      "%5zu %8s %6.2f %s\n",
      label.c_str(), names.size(), share(covered, train.size()), share(made, held.size()),
      share(accepted, held.size()), 100 * drawn.triples, 100 * real.triples,
      real.triples > 0 ? drawn.triples / real.triples : 0.0, 100 * drawn.names, 100 * real.names,
      share(fresh.size(), distinct), learned->pattern.size(), entries, bytes, names_made,
      took * 1000, UnitsOf(*learned));
  if (disagreed > 0) std::printf("  CanMake and the oracle disagree on %zu names\n", disagreed);
  return covered == train.size() && disagreed == 0;
}

// Learn on `names` whole, timed.
void Time(const char* label, const std::vector<std::string>& names) {
  const auto start = std::chrono::steady_clock::now();
  const skelwy::Result<Learned> learned = skelwy::Learn(std::span<const std::string>(names));
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  std::size_t bytes = 0, in = 0, entries = 0;
  for (const std::string& n : names) in += n.size();
  for (const auto& [letter, texts] : learned->dictionary) {
    entries += texts.size();
    for (const std::string& t : texts) bytes += t.size();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%-30s %6zu names, %8zu bytes: %.3f s; pattern %zu bytes, %zu entries of %zu bytes; "
      "peak RSS so far %.1f MB\n",
      label, names.size(), in, took, learned->pattern.size(), entries, bytes,
      static_cast<double>(usage.ru_maxrss) / 1024);
}

// Names a stranger might send: long, with syntax characters, marks,
// blanks, digits and letters of many scripts, and some of one letter.
std::vector<std::string> Hostile(std::size_t count) {
  const char32_t alphabet[] = {U'a',   U'e',   U'k',   U'r',   U'y',   U'Y',    U'<',   U'|',
                               U'>',   U'(',   U'!',   U'~',   U' ',   U'-',    U'\'',  U'7',
                               0x0301, 0x00E9, 0x0416, 0x03B1, 0x4E2D, 0x1F600, 0x00DF, 0x0130};
  RandomSource gen(99);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const std::size_t length = i % 100 == 0 ? 2000 : 1 + gen() % 40;
    const bool one = i % 7 == 0;
    const char32_t only = alphabet[gen() % std::size(alphabet)];
    for (std::size_t k = 0; k < length; ++k)
      skelwy::internal::AppendRune(one ? only : alphabet[gen() % std::size(alphabet)], name);
    names.push_back(name);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = true;
  using skelwy::LearnUnits;
  for (const LearnUnits units : {LearnUnits::kAuto, LearnUnits::kRuns, LearnUnits::kSyllables,
                                 LearnUnits::kSyllablesAndEndings}) {
    const skelwy::LearnOptions learn{.units = units};
    std::printf("units: %s\n", UnitsName(units));
    std::printf("%-22s %4s %6s %6s %6s %6s %6s %5s %6s %6s %6s %5s %4s %5s %8s %6s %s\n", "list",
                "n", "train", "held", "markov", "unseen", "real", "ratio", "byname", "real",
                "novel", "pat", "ent", "bytes", "names", "ms", "units");
    if (argc > 1) {
      for (int i = 1; i < argc; ++i) ok &= Evaluate(argv[i], ReadList(argv[i]), learn);
    } else {
      for (const char* list : kLists) ok &= Evaluate(list, ReadList(PathOf(list)), learn);
      // Longer lists: a chain knows more of its held-out names, and runs
      // recombine more freely, the more names there are.
      for (const auto& [label, lists] : kJoined) {
        std::vector<std::string> names;
        for (const char* list : lists) {
          for (std::string& n : ReadList(PathOf(list))) names.push_back(std::move(n));
        }
        ok &= Evaluate(label, names, learn);
      }
      for (const char* t : kTemplates) ok &= Evaluate(t, FromTemplate(t, 150), learn);
      ok &= Evaluate("MiddleEarth, 1,000", FromTemplate("MiddleEarth", 1000), learn);
    }
    std::printf("\n");
  }
  Time("JapaneseNamesDiverse, 10,000", FromTemplate("JapaneseNamesDiverse", 10000));
  Time("hostile, 10,000", Hostile(10000));
  return ok ? 0 : 1;
}
