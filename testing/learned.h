// Whether a learned pattern makes a name, checked apart from the engine:
// a learned pattern is a choice of shapes, each a sequence of letters, and
// a name is made when some shape's letters, each taking one of its
// dictionary's texts (or standing for itself when it has none), spell it
// out. The tests and bench/learn_eval.cc use it as an oracle of their own.
#ifndef SKELWY_TESTING_LEARNED_H_
#define SKELWY_TESTING_LEARNED_H_

#include <algorithm>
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
    std::vector<std::u32string> shapes = Shapes(learned.pattern);
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());  // copies weigh draws
    for (const std::u32string& shape : shapes) {
      std::vector<const Texts*> letters;
      for (const char32_t letter : shape) letters.push_back(&TextsOf(letter));
      shapes_.push_back(std::move(letters));
    }
  }

  /// The byte offsets reachable after each letter of a shape, from offset
  /// 0 to the end of the name.
  [[nodiscard]] bool Makes(std::string_view name) const {
    std::vector<std::size_t> at, next;
    std::vector<std::size_t> mark(name.size() + 1, 0);  // the step that last reached it
    std::size_t step = 0;
    for (const std::vector<const Texts*>& shape : shapes_) {
      at.assign(1, 0);
      for (const Texts* texts : shape) {
        ++step;
        next.clear();
        const auto reach = [&](std::size_t pos) {
          if (mark[pos] != step) {
            mark[pos] = step;
            next.push_back(pos);
          }
        };
        for (const std::size_t pos : at) {
          if (texts->empty_text) reach(pos);
          if (pos == name.size()) continue;
          const std::string_view rest = name.substr(pos);
          for (const std::string_view text : texts->Starting(rest.substr(0, 1)))
            reach(pos + text.size());
          if (rest.size() >= 2) {
            for (const std::string_view text : texts->Starting(rest.substr(0, 2)))
              if (rest.starts_with(text)) reach(pos + text.size());
          }
        }
        at.swap(next);
        if (at.empty()) break;
      }
      if (std::find(at.begin(), at.end(), name.size()) != at.end()) return true;
    }
    return false;
  }

 private:
  // A letter's texts by their first two bytes, or their one byte.
  struct Texts {
    std::map<std::string_view, std::vector<std::string_view>> by_start;
    bool empty_text = false;

    void Add(std::string_view text) { by_start[text.substr(0, 2)].push_back(text); }
    const std::vector<std::string_view>& Starting(std::string_view start) const {
      static const std::vector<std::string_view> kNone;
      const auto found = by_start.find(start);
      return found == by_start.end() ? kNone : found->second;
    }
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
          it->second.Add(t);
        }
      }
    } else {
      // A letter without texts stands for itself.
      std::string& self = own_.emplace_back();
      internal::AppendRune(letter, self);
      it->second.Add(self);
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
