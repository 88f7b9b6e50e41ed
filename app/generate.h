// Drawing a batch of distinct names.
#ifndef SKELWY_APP_GENERATE_H_
#define SKELWY_APP_GENERATE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/nameset.h"
#include "skelwy/error.h"
#include "skelwy/random.h"
#include "skelwy/stringer.h"

namespace skelwy::app {

/// The distinct names of a batch in the order they are printed.
class NameList {
 public:
  NameList() = default;
  /// Takes the names of `set` in the order they were added.
  explicit NameList(NameSet set);
  /// Takes the names of `set` in an order drawn from `rng`.
  NameList(NameSet set, RandomSource& rng);

  std::size_t size() const { return order_.size(); }
  std::string_view operator[](std::size_t i) const { return set_[order_[i]]; }

 private:
  NameSet set_;
  std::vector<std::uint32_t> order_;
};

/// Draws `count` names from `tree` and keeps the distinct ones.
NameSet DrawDistinct(const Stringer& tree, std::int64_t count);

/// Seeds the process-wide source from the clock, compiles `code` with run
/// collapsing on, and draws `count` names.
Result<NameList> Generate(std::int64_t count, std::string_view code);

}  // namespace skelwy::app

#endif  // SKELWY_APP_GENERATE_H_
