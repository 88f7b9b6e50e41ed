// Drawing a batch of distinct names.
#ifndef SKELWY_APP_GENERATE_H_
#define SKELWY_APP_GENERATE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "app/nameset.h"
#include "skelwy/error.h"
#include "skelwy/random.h"
#include "skelwy/stringer.h"

namespace skelwy::app {

/// The distinct names of a batch in the order they are printed. A batch is
/// kept in one set or, when large, in shards; each set's names come in the
/// order in which they were first drawn, which the seeded source decides, so
/// that it varies from run to run even for the same set of names.
class NameList {
 public:
  NameList() = default;
  /// Takes the names of `set` in the order they were added.
  explicit NameList(NameSet set);
  /// Takes the names of each shard in turn.
  explicit NameList(std::vector<NameSet> shards);

  std::size_t size() const { return starts_.empty() ? 0 : starts_.back(); }
  /// Name i, followed by at least NameSet::kPadding readable bytes.
  std::string_view operator[](std::size_t i) const {
    std::size_t s = 0;
    while (i >= starts_[s + 1]) ++s;
    const NameSet& set = shards_[s];
    return set.At(set.OffsetOf(i - starts_[s]));
  }
  /// The greatest name length in bytes; 0 with no names.
  std::size_t longest() const { return longest_; }

 private:
  std::vector<NameSet> shards_;      // sealed
  std::vector<std::size_t> starts_;  // shard s holds names [starts_[s], starts_[s + 1])
  std::size_t longest_ = 0;
};

/// Draws `count` names from `tree` and keeps the distinct ones. Stops early
/// once the set holds `all` names, for a caller that knows no others can
/// come: the set is then what the remaining draws would leave.
///
/// A large batch from a tree that draws from the process-wide source alone,
/// with `all` unknown, is drawn in chunks on several threads where the
/// machine has cores to spare: the process-wide source then gives one
/// number, which seeds every chunk's own source, and the names do not depend
/// on how many threads there are.
NameList DrawDistinct(const Stringer& tree, std::int64_t count,
                      std::size_t all = std::numeric_limits<std::size_t>::max());
/// How a large batch is shared out: the shards of the set, each filled by
/// a thread of its own, and the threads that draw besides.
struct Threads {
  unsigned shards = 1;
  unsigned drawers = 0;
};
/// The same with the given threads.
NameList DrawDistinct(const Stringer& tree, std::int64_t count, std::size_t all, Threads threads);

/// The number of distinct names that `tree` can yield, when finding it costs
/// little next to `count` draws; 0 when it is not worth finding or cannot be
/// found. `pattern_bytes`, the length of the pattern compiled into `tree`,
/// bounds how long one way's walk can be.
std::size_t CountDistinct(const Stringer& tree, std::int64_t count, std::size_t pattern_bytes = 0);

/// Seeds the process-wide source from the clock, compiles `code` with run
/// collapsing on, and draws `count` names.
Result<NameList> Generate(std::int64_t count, std::string_view code);

}  // namespace skelwy::app

#endif  // SKELWY_APP_GENERATE_H_
