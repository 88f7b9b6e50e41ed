#include "app/generate.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "pattern/names/draw_distinct.h"
#include "skelwy/options.h"

namespace skelwy::app {
namespace {

// The number of names `pattern` can make, where the engine finds it worth
// counting before `count` draws; SIZE_MAX otherwise.
std::size_t AllNames(const Pattern& pattern, std::int64_t count) {
  const std::uint64_t known = pattern.CountNamesFor(count);
  return known == 0 || known > std::numeric_limits<std::size_t>::max()
             ? std::numeric_limits<std::size_t>::max()
             : static_cast<std::size_t>(known);
}

}  // namespace

NameSet DrawDistinct(const Pattern& pattern, RandomSource& gen, std::int64_t count,
                     std::size_t all) {
  NameSet set(gen());
  if (all != std::numeric_limits<std::size_t>::max()) set.Reserve(all);
  // The command line sets no work limit, so every draw is made.
  (void)internal::DrawDistinct(pattern, gen, count, all, set, [](std::string_view) {});
  return set;
}

Result<NameList> Generate(std::int64_t count, std::string_view code) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  RandomSource gen(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  Options options;
  options.collapse = true;
  // Tables of whole groups pay for themselves only over many draws; they
  // change the speed, never a name.
  options.table_budget =
      count > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(count / 8, std::int64_t{1} << 20))
                : 0;
  auto pattern = Pattern::Compile(code, options);
  if (!pattern.ok()) {
    return {{}, Error("could not compile QX code: " + pattern.error().Text())};
  }
  // When every name the pattern can yield is known to be few, drawing stops
  // once the set holds them all: later draws could add nothing.
  return {NameList(DrawDistinct(*pattern, gen, count, AllNames(*pattern, count))), {}};
}

}  // namespace skelwy::app
