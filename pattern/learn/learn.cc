// Learning a pattern from sample names: each name is cut into runs of
// vowels and of the rest (or into syllables of them), each piece is kept
// under the letter of its place in the name, and the name's shape (its
// sequence of places) becomes one alternative of the pattern. A drawn name
// is a shape seen in the samples with pieces seen in those places, so it
// stays in the samples' style while recombining them, and every sample is
// one of its draws. Which pieces to cut is measured on the samples
// (ChooseUnits): the largest pieces recombine least.
#include "skelwy/learn.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pattern/learn/runs.h"
#include "pattern/syntax/table.h"
#include "skelwy/random.h"
#include "unicode/utf8.h"

namespace skelwy {
namespace {

using internal::CharacterOf;
using internal::DecodeRune;
using internal::NameRuns;
using internal::Rune;

constexpr char32_t kOnset = U'O';
constexpr char32_t kFirstVowel = U'A';
constexpr char32_t kVowel = U'N';
constexpr char32_t kMiddle = U'K';
constexpr char32_t kEnding = U'E';
constexpr char32_t kWhole = U'W';
constexpr char32_t kFirstSyllable = U'F';
constexpr char32_t kSyllable = U'S';
constexpr char32_t kCoda = U'T';
constexpr char32_t kLastSyllable = U'L';

constexpr Symbol kSymbols[] = {
    {kOnset, "consonants a name begins with"},
    {kFirstVowel, "vowels a name begins with"},
    {kVowel, "vowels inside a name, not the last"},
    {kMiddle, "consonants between two vowels"},
    {kEnding, "a name's last vowels and what follows them"},
    {kWhole, "a whole name kept as it is"},
    {kFirstSyllable, "a name's first consonants and the vowels after them, or its first character"},
    {kSyllable, "consonants inside a name and the vowels after them, or a later character"},
    {kCoda, "the consonants a name ends with"},
    {kLastSyllable, "a name's last consonants, vowels and what follows them"},
};

// A shape is drawn as often as about this many parts of the samples take
// it: the pattern lists it once per part, and at least once.
constexpr std::size_t kShapeParts = 10;

// A combining mark, a small kana or the long-vowel mark: each is said
// with the character before it, so it stays with it ("りょ", "ゆー").
bool BelongsToTheOneBefore(char32_t r) {
  // ぁぃぅぇぉっゃゅょゎ ァィゥェォッャュョヮヵヶ ー
  constexpr char32_t kSmallKana[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
                                     0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
                                     0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FC};
  return std::find(std::begin(kSmallKana), std::end(kSmallKana), r) != std::end(kSmallKana) ||
         internal::IsCombiningMark(r);
}

bool IsControl(char32_t r) { return r < 0x20 || (r >= 0x7F && r <= 0x9F); }

// Whether `name` may be learned: not empty, valid UTF-8, no control
// character.
bool IsLearnable(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    const Rune r = DecodeRune(name, pos);
    if (!r.valid || IsControl(r.r)) return false;
    pos += static_cast<std::size_t>(r.len);
  }
  return true;
}

class Learner {
 public:
  // `characters`: cut every name into its characters, for a list mostly
  // without vowels, such as one written in kana, hangul or Chinese.
  Learner(LearnUnits units, std::size_t max_syllables, bool characters = false)
      : units_(units), max_syllables_(max_syllables), characters_(characters) {}

  void Add(std::string_view name) {
    if (characters_) return AddCharacters(name);
    const NameRuns split = internal::SplitRuns(name);
    const std::size_t vowels = (split.runs.size() + (split.first_is_vowel ? 1 : 0)) / 2;
    if (vowels == 0 || vowels > max_syllables_) return AddWhole(name);
    if (units_ != LearnUnits::kRuns) return AddSyllables(name, split, vowels);
    if (vowels == 1 && split.first_is_vowel) return AddWhole(name);
    AddRuns(name, split, vowels);
  }

  // The shapes, each with how many times the pattern lists it: about once
  // per tenth of the samples that take it, at least once, in lowest terms.
  std::vector<std::pair<std::u32string, std::size_t>> WeightedShapes(std::size_t samples) const {
    std::vector<std::pair<std::u32string, std::size_t>> out;
    std::size_t common = 0;
    for (const auto& [shape, count] : shapes_) {
      out.emplace_back(
          shape, std::max<std::size_t>(1, (count * kShapeParts * 2 + samples) / (samples * 2)));
      common = std::gcd(common, out.back().second);
    }
    for (auto& [shape, copies] : out) copies /= common;
    return out;
  }

  // A name as the learned pattern would draw it, with plain modulo picks:
  // good enough to measure, not the engine's draw.
  std::string Draw(const std::vector<std::pair<std::u32string, std::size_t>>& shapes,
                   std::size_t listed, RandomSource& gen) const {
    std::size_t pick = static_cast<std::size_t>(gen() % listed);
    std::size_t s = 0;
    while (pick >= shapes[s].second) pick -= shapes[s++].second;
    std::string name;
    for (const char32_t letter : shapes[s].first) {
      const std::vector<std::string>& texts = lists_.at(letter);
      name += texts[static_cast<std::size_t>(gen() % texts.size())];
    }
    return name;
  }

  // Makes the entries' lists, which Draw reads.
  void Seal() {
    for (const auto& [letter, entries] : entries_)
      lists_[letter].assign(entries.begin(), entries.end());
  }

  Learned Finish(std::size_t samples) {
    Seal();
    Learned out;
    out.dictionary.insert(lists_.begin(), lists_.end());
    std::string pattern;
    std::size_t listed = 0;
    for (const auto& [shape, copies] : WeightedShapes(samples)) {
      std::string text;
      for (const char32_t letter : shape) internal::AppendRune(letter, text);
      for (std::size_t c = 0; c < copies; ++c, ++listed) {
        if (listed > 0) pattern += CharacterOf(SyntaxRole::kSplit);
        pattern += text;
      }
    }
    out.pattern = listed == 1 ? std::move(pattern)
                              : CharacterOf(SyntaxRole::kOpenSymbols) + pattern +
                                    CharacterOf(SyntaxRole::kCloseSymbols);
    return out;
  }

 private:
  // F S S S: each character (with the marks after it) a piece.
  void AddCharacters(std::string_view name) {
    std::vector<std::string_view> pieces;
    for (std::size_t pos = 0; pos < name.size();) {
      const std::size_t begin = pos;
      pos += static_cast<std::size_t>(DecodeRune(name, pos).len);
      while (pos < name.size() && BelongsToTheOneBefore(DecodeRune(name, pos).r))
        pos += static_cast<std::size_t>(DecodeRune(name, pos).len);
      pieces.push_back(name.substr(begin, pos - begin));
    }
    if (pieces.size() > max_syllables_) return AddWhole(name);
    std::u32string shape;
    for (std::size_t i = 0; i < pieces.size(); ++i)
      Keep(i == 0 ? kFirstSyllable : kSyllable, pieces[i], shape);
    ++shapes_[shape];
  }

  void AddWhole(std::string_view name) {
    Keep(kWhole, name);
    ++shapes_[std::u32string(1, kWhole)];
  }

  // O N K N K E, or A K N K E: every run on its own.
  void AddRuns(std::string_view name, const NameRuns& split, std::size_t vowels) {
    const std::vector<std::string_view>& runs = split.runs;
    const bool onset = !split.first_is_vowel;
    std::u32string shape;
    std::size_t i = 0;
    if (onset) Keep(kOnset, runs[i++], shape);
    // Each vowel run but the last, with the consonants after it.
    for (std::size_t v = 1; v < vowels; ++v) {
      Keep(v == 1 && !onset ? kFirstVowel : kVowel, runs[i++], shape);
      Keep(kMiddle, runs[i++], shape);
    }
    Keep(kEnding, name.substr(Offset(name, runs[i])), shape);
    ++shapes_[shape];
  }

  // F S S T, consonants with the vowels after them; with endings, F S L,
  // where the last syllable keeps the consonants after it.
  void AddSyllables(std::string_view name, const NameRuns& split, std::size_t vowels) {
    const std::vector<std::string_view>& runs = split.runs;
    const bool endings = units_ == LearnUnits::kSyllablesAndEndings;
    std::u32string shape;
    std::size_t i = split.first_is_vowel ? 0 : 1;  // the first vowel run
    Keep(kFirstSyllable, name.substr(0, End(name, runs[i])), shape);
    ++i;
    for (std::size_t v = 1; v < vowels; ++v, i += 2) {
      const std::size_t begin = Offset(name, runs[i]);
      if (endings && v + 1 == vowels) {
        Keep(kLastSyllable, name.substr(begin), shape);
        ++shapes_[shape];
        return;
      }
      Keep(kSyllable, name.substr(begin, End(name, runs[i + 1]) - begin), shape);
    }
    if (i < runs.size()) Keep(kCoda, name.substr(Offset(name, runs[i])), shape);
    ++shapes_[shape];
  }

  static std::size_t End(std::string_view name, std::string_view run) {
    return Offset(name, run) + run.size();
  }
  static std::size_t Offset(std::string_view name, std::string_view run) {
    return static_cast<std::size_t>(run.data() - name.data());
  }

  void Keep(char32_t letter, std::string_view run) { entries_[letter].emplace(run); }
  void Keep(char32_t letter, std::string_view run, std::u32string& shape) {
    Keep(letter, run);
    shape += letter;
  }

  // Shortest first, then in code point order.
  struct ShapeOrder {
    bool operator()(const std::u32string& a, const std::u32string& b) const {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
  };

  LearnUnits units_;
  std::size_t max_syllables_;
  bool characters_;
  std::map<char32_t, std::set<std::string, std::less<>>> entries_;
  std::map<char32_t, std::vector<std::string>> lists_;
  std::map<std::u32string, std::size_t, ShapeOrder> shapes_;
};

// FNV-1a: which fold a name falls in depends on the name alone.
std::uint64_t Hash(std::string_view s) {
  std::uint64_t h = 0xcbf29ce484222325;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return h;
}

// Settings of kAuto's measure.
constexpr std::size_t kFolds = 5;        // each name is held back in one of them
constexpr std::size_t kMinNames = 30;    // distinct names needed to measure at all
constexpr std::size_t kMaxNames = 4000;  // names measured at most, those of the lowest hashes
constexpr int kFoldDraws = 1000;         // names drawn from each candidate in each fold
constexpr double kMaxUnseenRatio = 1.3;  // the most unseen triples, against real names

// The letter triples of names, with two start marks and an end mark (what
// an order-2 character chain knows of them), each with the folds whose
// names hold it: one table for all folds.
class Triples {
 public:
  void Add(std::string_view name, std::size_t fold) {
    ForEach(name, [&](std::uint64_t t) { folds_[t] |= 1u << fold; });
  }
  // Adds the triples of `name` that no name outside `fold` holds to
  // `unseen`, and all to `all`.
  void Count(std::string_view name, std::size_t fold, std::size_t& unseen, std::size_t& all) const {
    ForEach(name, [&](std::uint64_t t) {
      ++all;
      const auto found = folds_.find(t);
      unseen += found == folds_.end() || (found->second & ~(1u << fold)) == 0;
    });
  }

 private:
  template <typename F>
  static void ForEach(std::string_view name, F f) {
    // Marks are control characters, which no name holds.
    char32_t a = 0, b = 0;
    const auto step = [&](char32_t c) {
      f((std::uint64_t{a} << 42) | (std::uint64_t{b} << 21) | c);
      a = b;
      b = c;
    };
    for (std::size_t pos = 0; pos < name.size();) {
      const Rune r = DecodeRune(name, pos);
      step(r.r);
      pos += static_cast<std::size_t>(r.len);
    }
    step(1);
  }
  std::unordered_map<std::uint64_t, unsigned> folds_;
};

// Which units to learn `names` in. The distinct names (at most kMaxNames
// of them, chosen by hash) are dealt into kFolds folds by a hash of each;
// each fold in turn is held back while the others are learned in each
// kind of unit. The first kind, from the most general, whose drawn names
// hold letter triples unseen in the names learned at most kMaxUnseenRatio
// times as often as the held-back names do, over all folds, is taken, or
// else the one nearest to that. The work is bounded whatever the list.
LearnUnits ChooseUnits(const std::set<std::string_view>& distinct, std::size_t max_syllables) {
  if (distinct.size() < kMinNames) return LearnUnits::kRuns;
  std::vector<std::pair<std::uint64_t, std::string_view>> hashed;
  for (const std::string_view name : distinct) hashed.emplace_back(Hash(name), name);
  if (hashed.size() > kMaxNames) {
    std::nth_element(hashed.begin(), hashed.begin() + kMaxNames, hashed.end());
    hashed.resize(kMaxNames);
  }
  Triples triples;
  for (const auto& [hash, name] : hashed) triples.Add(name, hash % kFolds);
  std::size_t unseen = 0, all = 0;
  for (const auto& [hash, name] : hashed) triples.Count(name, hash % kFolds, unseen, all);
  const double real = static_cast<double>(unseen) / static_cast<double>(all);
  LearnUnits best = LearnUnits::kRuns;
  double best_ratio = 0;
  for (const LearnUnits units :
       {LearnUnits::kRuns, LearnUnits::kSyllables, LearnUnits::kSyllablesAndEndings}) {
    std::size_t drawn_unseen = 0, drawn_all = 0;
    for (std::size_t f = 0; f < kFolds; ++f) {
      Learner learner(units, max_syllables);
      std::size_t fit = 0;
      for (const auto& [hash, name] : hashed) {
        if (hash % kFolds != f) {
          learner.Add(name);
          ++fit;
        }
      }
      learner.Seal();
      const auto shapes = learner.WeightedShapes(fit);
      std::size_t listed = 0;
      for (const auto& [shape, copies] : shapes) listed += copies;
      RandomSource gen(f + 1);
      for (int d = 0; d < kFoldDraws; ++d) {
        const std::string name = learner.Draw(shapes, listed, gen);
        if (!distinct.contains(name)) triples.Count(name, f, drawn_unseen, drawn_all);
      }
    }
    if (drawn_all == 0) return units;
    const double drawn = static_cast<double>(drawn_unseen) / static_cast<double>(drawn_all);
    const double ratio = real > 0 ? drawn / real : (drawn > 0 ? 1e9 : 0);
    if (ratio <= kMaxUnseenRatio) return units;
    if (units == LearnUnits::kRuns || ratio < best_ratio) {
      best = units;
      best_ratio = ratio;
    }
  }
  return best;
}

// Whether more than half the distinct names hold no vowel that runs
// know: then the list is in a script they do not cut, and its names are
// cut into characters instead, rather than each kept whole.
bool MostlyWithoutVowels(const std::set<std::string_view>& distinct) {
  std::size_t without = 0;
  for (const std::string_view name : distinct) {
    const NameRuns split = internal::SplitRuns(name);
    without += split.runs.size() == 1 && !split.first_is_vowel;
  }
  return 2 * without > distinct.size();
}

template <typename Name>
Result<Learned> LearnAll(std::span<const Name> names, const LearnOptions& options) {
  if (names.empty()) return Error(ErrorCode::kNoNames);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsLearnable(names[i])) return Error(ErrorCode::kInvalidText, i);
  }
  const std::set<std::string_view> distinct(names.begin(), names.end());
  if (MostlyWithoutVowels(distinct)) {
    Learner learner(LearnUnits::kSyllables, options.max_syllables, true);
    for (const Name& name : names) learner.Add(name);
    return learner.Finish(names.size());
  }
  const LearnUnits units = options.units == LearnUnits::kAuto
                               ? ChooseUnits(distinct, options.max_syllables)
                               : options.units;
  Learner learner(units, options.max_syllables);
  for (const Name& name : names) learner.Add(name);
  return learner.Finish(names.size());
}

}  // namespace

Result<Learned> Learn(std::span<const std::string_view> names, const LearnOptions& options) {
  return LearnAll(names, options);
}

Result<Learned> Learn(std::span<const std::string> names, const LearnOptions& options) {
  return LearnAll(names, options);
}

std::span<const Symbol> LearnedSymbols() noexcept { return kSymbols; }

}  // namespace skelwy
