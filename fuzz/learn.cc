// The learning target: a list of names from a stranger, learned, and what
// learn.h promises checked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets.h"
#include "skelwy/skelwy.h"
#include "testing/learned.h"
#include "unicode/utf8.h"

namespace skelwy::fuzz {
namespace {

bool Learnable(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    const internal::Rune r = internal::DecodeRune(name, pos);
    if (!r.valid || r.r < 0x20 || (r.r >= 0x7F && r.r <= 0x9F)) return false;
    pos += static_cast<std::size_t>(r.len);
  }
  return true;
}

}  // namespace

std::string Learning(std::string_view input) {
  if (input.empty()) return "";
  const auto flags = static_cast<unsigned char>(input[0]);
  input.remove_prefix(1);
  LearnOptions options;
  options.units = static_cast<LearnUnits>(flags & 3);
  options.max_syllables = (flags >> 2) & 15;
  std::vector<std::string_view> names;
  for (std::size_t from = 0; from < input.size();) {
    std::size_t end = input.find('\n', from);
    if (end == std::string_view::npos) end = input.size();
    names.push_back(input.substr(from, end - from));
    from = end + 1;
  }

  const Result<Learned> learned = Learn(names, options);
  if (names.empty()) {
    if (learned.ok() || learned.error().code() != ErrorCode::kNoNames) return "no kNoNames";
    return "";
  }
  const auto bad =
      std::find_if(names.begin(), names.end(), [](std::string_view n) { return !Learnable(n); });
  if (bad != names.end()) {
    if (learned.ok()) return "a bad name was learned";
    if (learned.error().code() != ErrorCode::kInvalidText ||
        learned.error().position() != static_cast<std::size_t>(bad - names.begin()))
      return "a bad name was refused with another error: " + learned.error().Text();
    return "";
  }
  if (!learned.ok()) return "refused good names: " + learned.error().Text();

  // The letters are the learned ones, their lists sorted and each text
  // once; the dictionary holds no more text than the names.
  std::size_t in = 0, kept = 0;
  for (const std::string_view n : names) in += n.size();
  for (const auto& [key, texts] : learned->dictionary) {
    const char32_t letter = key;  // a lambda may not capture a structured binding in C++20
    if (std::none_of(LearnedSymbols().begin(), LearnedSymbols().end(),
                     [&](const Symbol& s) { return s.letter == letter; }))
      return "a letter that is not a learned one";
    if (texts.empty() || std::adjacent_find(texts.begin(), texts.end(), [](auto& a, auto& b) {
                           return !(a < b);
                         }) != texts.end())
      return "a list not sorted, empty or with a text twice";
    for (const std::string& t : texts) kept += t.size();
  }
  if (kept > in) return "the dictionary holds more than the names";

  // Every name is made, and every draw is a name the pattern makes.
  Options compile;
  compile.dictionary = &learned->dictionary;
  const Result<Pattern> p = Pattern::Compile(learned->pattern, compile);
  if (!p.ok()) return "the learned pattern does not compile: " + p.error().Text();
  // The oracle and the engine's CanMake must agree where it answers.
  const testing::Oracle oracle(*learned);
  const auto check = [&](std::string_view n, bool made) -> std::string {
    if (oracle.Makes(n) != made) return made ? "the oracle does not make " : "the oracle makes ";
    const MatchResult m = p->CanMake(n);
    if ((m.yes() && !made) || (m.no() && made)) return "CanMake disagrees on ";
    return "";
  };
  for (const std::string_view n : names) {
    if (const std::string e = check(n, true); !e.empty()) return e + "a sample: " + std::string(n);
  }
  RandomSource gen(flags);
  for (int i = 0; i < 8; ++i) {
    const std::string drawn = p->Draw(gen);
    if (const std::string e = check(drawn, true); !e.empty()) return e + "a draw: " + drawn;
  }

  // The order of the names does not matter.
  std::vector<std::string_view> reversed(names.rbegin(), names.rend());
  const Result<Learned> again = Learn(reversed, options);
  if (!again.ok() || again->pattern != learned->pattern || again->dictionary != learned->dictionary)
    return "another order learned another pattern";
  return "";
}

}  // namespace skelwy::fuzz
