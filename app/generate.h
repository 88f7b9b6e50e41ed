// Drawing a batch of distinct names.
#ifndef SKELWY_APP_GENERATE_H_
#define SKELWY_APP_GENERATE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "app/error.h"
#include "pattern/names/name_set.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"

namespace skelwy::app {

/// The engine's set of distinct names, which a batch keeps its names in.
using internal::NameSet;

/// The distinct names of a batch in the order they are printed: the set's,
/// which its seed decides, so that it varies from run to run even for the
/// same set of names.
class NameList {
 public:
  NameList() { set_.Seal(); }
  /// Takes the names of `set`, in its order.
  explicit NameList(NameSet set) : set_(std::move(set)) { set_.Seal(); }

  std::size_t size() const { return set_.size(); }
  /// Name i, followed by at least NameSet::kPadding readable bytes.
  std::string_view operator[](std::size_t i) const { return set_[i]; }
  /// The greatest name length in bytes; 0 with no names.
  std::size_t longest() const { return set_.longest(); }
  /// Whether every name is ASCII, a character a byte.
  bool ascii() const { return set_.ascii(); }

 private:
  NameSet set_;
};

/// Draws `count` names from `pattern` and keeps the distinct ones, in a set
/// seeded from `gen`. Stops early once the set holds `all` names, for a
/// caller that knows no others can come (Pattern::CountNamesFor): the set
/// is then what the remaining draws would leave.
NameSet DrawDistinct(const Pattern& pattern, RandomSource& gen, std::int64_t count,
                     std::size_t all = std::numeric_limits<std::size_t>::max());

/// Compiles `code` with run collapsing on and draws `count` names from a
/// generator seeded from the clock.
Result<NameList> Generate(std::int64_t count, std::string_view code);

}  // namespace skelwy::app

#endif  // SKELWY_APP_GENERATE_H_
