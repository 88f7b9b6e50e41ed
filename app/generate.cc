#include "app/generate.h"

#include <chrono>
#include <numeric>
#include <string>
#include <utility>

#include "skelwy/compile.h"

namespace skelwy::app {

NameList::NameList(NameSet set) : set_(std::move(set)) {
  set_.Seal();
  order_.resize(set_.size());
  std::iota(order_.begin(), order_.end(), 0U);
}

NameList::NameList(NameSet set, RandomSource& rng) : NameList(std::move(set)) {
  // The set's own order would repeat from run to run for the same names.
  for (std::size_t i = order_.size(); i > 1; --i) {
    const auto j = static_cast<std::size_t>(rng.IntN(static_cast<std::int64_t>(i)));
    std::swap(order_[i - 1], order_[j]);
  }
}

NameSet DrawDistinct(const Stringer& tree, std::int64_t count) {
  NameSet set;
  std::string name;
  for (std::int64_t i = 0; i < count; ++i) {
    name.clear();
    tree.AppendTo(name);
    set.Insert(name);
  }
  return set;
}

Result<NameList> Generate(std::int64_t count, std::string_view code) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  DefaultSource().Seed(
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  Result<StringerPtr> tree = Compile(code, {Collapse(true)});
  if (!tree.ok()) return {{}, Error::WithContext("could not compile QX code", tree.error)};
  return {NameList(DrawDistinct(*tree.value, count), DefaultSource()), {}};
}

}  // namespace skelwy::app
