// Learning a pattern from sample names: each name is cut into runs of
// vowels and of the rest, each run is kept under the letter of its place in
// the name, and the name's shape (its sequence of places) becomes one
// alternative of the pattern. A drawn name is a shape seen in the samples
// with runs seen in those places, so it stays in the samples' style while
// recombining them, and every sample is one of its draws.
#include "skelwy/learn.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/learn/runs.h"
#include "unicode/utf8.h"

namespace skelwy {
namespace {

using internal::DecodeRune;
using internal::NameRuns;
using internal::Rune;

constexpr char32_t kOnset = U'B';
constexpr char32_t kFirstVowel = U'A';
constexpr char32_t kVowel = U'V';
constexpr char32_t kMiddle = U'C';
constexpr char32_t kEnding = U'E';
constexpr char32_t kWhole = U'W';
constexpr char32_t kFirstSyllable = U'F';
constexpr char32_t kSyllable = U'S';
constexpr char32_t kCoda = U'T';

constexpr Symbol kSymbols[] = {
    {kOnset, "consonants a name begins with"},
    {kFirstVowel, "vowels a name begins with"},
    {kVowel, "vowels inside a name, not the last"},
    {kMiddle, "consonants between two vowels"},
    {kEnding, "a name's last vowels and what follows them"},
    {kWhole, "a whole name kept as it is"},
    {kFirstSyllable, "a name's first consonants and the vowels after them"},
    {kSyllable, "consonants inside a name and the vowels after them"},
    {kCoda, "the consonants a name ends with"},
};

// A shape is drawn as often as about this many parts of the samples take
// it: the pattern lists it once per part, and at least once.
constexpr std::size_t kShapeParts = 10;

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
  explicit Learner(const LearnOptions& options) : options_(options) {}

  void Add(std::string_view name) {
    const NameRuns split = internal::SplitRuns(name);
    const std::size_t vowels = (split.runs.size() + (split.first_is_vowel ? 1 : 0)) / 2;
    if (vowels == 0 || vowels > options_.max_syllables) return AddWhole(name);
    if (options_.units == LearnUnits::kSyllables) return AddSyllables(name, split, vowels);
    if (vowels == 1 && split.first_is_vowel) return AddWhole(name);
    AddRuns(name, split, vowels);
  }

  Learned Finish(std::size_t samples) const {
    Learned out;
    for (const auto& [letter, entries] : entries_)
      out.dictionary[letter].assign(entries.begin(), entries.end());
    // Copies of each shape in proportion to its samples, in lowest terms.
    std::vector<std::size_t> copies;
    std::size_t common = 0;
    for (const auto& [shape, count] : shapes_) {
      copies.push_back(
          std::max<std::size_t>(1, (count * kShapeParts * 2 + samples) / (samples * 2)));
      common = std::gcd(common, copies.back());
    }
    std::string pattern;
    std::size_t listed = 0, i = 0;
    for (const auto& [shape, count] : shapes_) {
      std::string text;
      for (const char32_t letter : shape) internal::AppendRune(letter, text);
      for (std::size_t c = 0; c < copies[i] / common; ++c, ++listed) {
        if (listed > 0) pattern += '|';
        pattern += text;
      }
      ++i;
    }
    out.pattern = listed == 1 ? std::move(pattern) : '<' + pattern + '>';
    return out;
  }

 private:
  void AddWhole(std::string_view name) {
    Keep(kWhole, name);
    ++shapes_[std::u32string(1, kWhole)];
  }

  // B V C V C E, or A C V C E: every run on its own.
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

  // F S S T: consonants with the vowels after them.
  void AddSyllables(std::string_view name, const NameRuns& split, std::size_t vowels) {
    const std::vector<std::string_view>& runs = split.runs;
    std::u32string shape;
    std::size_t i = split.first_is_vowel ? 0 : 1;  // the first vowel run
    Keep(kFirstSyllable, name.substr(0, Offset(name, runs[i]) + runs[i].size()), shape);
    ++i;
    for (std::size_t v = 1; v < vowels; ++v, i += 2) {
      const std::size_t begin = Offset(name, runs[i]);
      Keep(kSyllable, name.substr(begin, Offset(name, runs[i + 1]) + runs[i + 1].size() - begin),
           shape);
    }
    if (i < runs.size()) Keep(kCoda, name.substr(Offset(name, runs[i])), shape);
    ++shapes_[shape];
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

  LearnOptions options_;
  std::map<char32_t, std::set<std::string, std::less<>>> entries_;
  std::map<std::u32string, std::size_t, ShapeOrder> shapes_;
};

template <typename Name>
Result<Learned> LearnAll(std::span<const Name> names, const LearnOptions& options) {
  if (names.empty()) return Error(ErrorCode::kNoNames);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsLearnable(names[i])) return Error(ErrorCode::kInvalidText, i);
  }
  Learner learner(options);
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
