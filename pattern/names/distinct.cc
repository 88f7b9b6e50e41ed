// Pattern::DistinctNames from a generator: the distinct names of a number
// of draws, in the order first drawn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/names/draw_distinct.h"
#include "pattern/names/first_drawn.h"
#include "pattern/names/name_set.h"
#include "pattern/names/set_seed.h"
#include "skelwy/pattern.h"

namespace skelwy {
namespace {

using internal::SetSeed;

// The distinct names of `count` draws in the order first drawn; `whole` is
// false when a draw went past the work limit, which ended the drawing.
template <typename Gen>
std::vector<std::string> Distinct(const Pattern& pattern, std::int64_t count, Gen& gen,
                                  bool& whole) {
  whole = true;
  if (count <= 0) return {};
  const std::uint64_t known = pattern.CountNamesFor(count);
  const std::size_t all =
      known == 0 || known > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(known);
  internal::FirstDrawn order;
  std::size_t size = 0;
  {
    internal::NameSet set(SetSeed(&order));
    if (all != SIZE_MAX) set.Reserve(all);
    whole = internal::DrawDistinct(pattern, gen, count, all, set,
                                   [&order](std::string_view name) { order.AddPadded(name); });
    size = set.size();
  }
  return order.Take(size);
}

}  // namespace

bool Pattern::DistinctDraws(std::int64_t count, RandomSource& gen,
                            std::vector<std::string>& names) const {
  bool whole = true;
  names = Distinct(*this, count, gen, whole);
  return whole;
}
bool Pattern::DistinctDraws(std::int64_t count, BitSource gen,
                            std::vector<std::string>& names) const {
  bool whole = true;
  names = Distinct(*this, count, gen, whole);
  return whole;
}

}  // namespace skelwy
