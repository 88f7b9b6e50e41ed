// Drawing a batch of distinct names.
#ifndef SKELWY_APP_GENERATE_H_
#define SKELWY_APP_GENERATE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "app/error.h"
#include "pattern/names/name_set.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"

namespace skelwy::app {

/// The engine's set of distinct names, which a batch keeps its names in.
using internal::NameSet;

/// The distinct names of a batch in the order they are printed: those of
/// each set, in its order, one set after another. A set's seed decides its
/// order, so that it varies from run to run even for the same set of names.
class NameList {
 public:
  NameList() : NameList(std::vector<NameSet>()) {}
  /// Takes the names of `set`, in its order.
  explicit NameList(NameSet set);
  /// Takes the names of each set in turn.
  explicit NameList(std::vector<NameSet> sets);

  std::size_t size() const { return starts_.back(); }
  /// Name i, followed by at least NameSet::kPadding readable bytes.
  std::string_view operator[](std::size_t i) const {
    // The names are read in order: the set of the last one is the likely one.
    if (i - starts_[last_] >= sets_[last_].size()) [[unlikely]]
      last_ = SetOf(i);
    return sets_[last_][i - starts_[last_]];
  }
  /// The greatest name length in bytes; 0 with no names.
  std::size_t longest() const { return longest_; }
  /// Whether every name is ASCII, a character a byte.
  bool ascii() const { return ascii_; }

 private:
  std::size_t SetOf(std::size_t i) const;
  std::vector<NameSet> sets_;
  std::vector<std::size_t> starts_;  // where each set's names begin, and the total
  mutable std::size_t last_ = 0;
  std::size_t longest_ = 0;
  bool ascii_ = true;
};

/// Draws `count` names from `pattern` and keeps the distinct ones, in a set
/// seeded from `gen`. Stops early once the set holds `all` names, for a
/// caller that knows no others can come (Pattern::CountNamesFor): the set
/// is then what the remaining draws would leave. A draw past the pattern's
/// work limit ends the drawing, and sets `*whole` to false when given.
NameSet DrawDistinct(const Pattern& pattern, RandomSource& gen, std::int64_t count,
                     std::size_t all = std::numeric_limits<std::size_t>::max(),
                     bool* whole = nullptr);

/// Compiles `code` with run collapsing on and draws `count` names from a
/// generator seeded from the clock.
Result<NameList> Generate(std::int64_t count, std::string_view code);

}  // namespace skelwy::app

#endif  // SKELWY_APP_GENERATE_H_
