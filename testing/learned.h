// Whether a learned pattern makes a name, checked apart from the engine:
// a learned pattern is a choice of shapes, each a sequence of letters, and
// a name is made when some shape's letters, each taking one of its
// dictionary's texts (or standing for itself when it has none), spell it
// out. The tests and bench/learn_eval.cc use it as an oracle of their own.
#ifndef SKELWY_TESTING_LEARNED_H_
#define SKELWY_TESTING_LEARNED_H_

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skelwy/learn.h"
#include "unicode/utf8.h"

namespace skelwy::testing {

/// The shapes of a learned pattern: its alternatives, or itself alone.
inline std::vector<std::u32string> Shapes(std::string_view pattern) {
  if (pattern.size() >= 2 && pattern.front() == '<' && pattern.back() == '>')
    pattern = pattern.substr(1, pattern.size() - 2);
  std::vector<std::u32string> shapes(1);
  for (std::size_t pos = 0; pos < pattern.size();) {
    const internal::Rune r = internal::DecodeRune(pattern, pos);
    if (r.r == U'|') {
      shapes.emplace_back();
    } else {
      shapes.back() += r.r;
    }
    pos += static_cast<std::size_t>(r.len);
  }
  return shapes;
}

/// Whether a learned pattern makes a name.
class Oracle {
 public:
  explicit Oracle(const Learned& learned) : learned_(learned) {
    for (const std::u32string& shape : Shapes(learned.pattern)) {
      std::vector<const Texts*> letters;
      for (const char32_t letter : shape) letters.push_back(&TextsOf(letter));
      shapes_.push_back(std::move(letters));
    }
  }

  /// The set of byte offsets reachable after each letter of a shape, from
  /// offset 0 to the end of the name.
  [[nodiscard]] bool Makes(std::string_view name) const {
    for (const std::vector<const Texts*>& shape : shapes_) {
      std::vector<bool> at(name.size() + 1);
      at[0] = true;
      for (const Texts* texts : shape) {
        std::vector<bool> next(name.size() + 1);
        bool any = false;
        for (std::size_t pos = 0; pos <= name.size(); ++pos) {
          if (!at[pos]) continue;
          if (texts->empty_text) next[pos] = any = true;
          if (pos == name.size()) continue;
          for (const std::string_view text :
               texts->by_first[static_cast<unsigned char>(name[pos])]) {
            if (name.substr(pos).starts_with(text)) next[pos + text.size()] = any = true;
          }
        }
        at = std::move(next);
        if (!any) break;
      }
      if (at[name.size()]) return true;
    }
    return false;
  }

 private:
  // A letter's texts by their first byte.
  struct Texts {
    std::vector<std::string_view> by_first[256];
    bool empty_text = false;
  };

  const Texts& TextsOf(char32_t letter) {
    auto [it, fresh] = texts_.try_emplace(letter);
    if (!fresh) return it->second;
    const auto found = learned_.dictionary.find(letter);
    if (found != learned_.dictionary.end() && !found->second.empty()) {
      for (const std::string& t : found->second) {
        if (t.empty()) {
          it->second.empty_text = true;
        } else {
          it->second.by_first[static_cast<unsigned char>(t[0])].push_back(t);
        }
      }
    } else {
      // A letter without texts stands for itself.
      std::string& self = own_.emplace_back();
      internal::AppendRune(letter, self);
      it->second.by_first[static_cast<unsigned char>(self[0])].push_back(self);
    }
    return it->second;
  }

  const Learned& learned_;
  std::map<char32_t, Texts> texts_;
  std::deque<std::string> own_;
  std::vector<std::vector<const Texts*>> shapes_;
};

/// Whether `learned` makes `name`, for a single question.
inline bool Makes(const Learned& learned, std::string_view name) {
  return Oracle(learned).Makes(name);
}

}  // namespace skelwy::testing

#endif  // SKELWY_TESTING_LEARNED_H_
