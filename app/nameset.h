// The batch's set of distinct names, stored compactly: the names' bytes back
// to back in one arena and an open-addressing table of indexes, rather than
// one heap node per name.
#ifndef SKELWY_APP_NAMESET_H_
#define SKELWY_APP_NAMESET_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelwy::app {

class NameSet {
 public:
  NameSet();

  /// Adds `name` unless the set holds it already; true when added.
  bool Insert(std::string_view name);

  std::size_t size() const { return starts_.size() - 1; }
  /// The i-th name added.
  std::string_view operator[](std::size_t i) const {
    return std::string_view(arena_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }

  /// Frees the lookup table once no more names will be added.
  void Seal();

 private:
  static std::uint64_t Hash(std::string_view s);
  void Grow();

  std::string arena_;
  std::vector<std::uint64_t> starts_;  // name i is arena_[starts_[i], starts_[i+1])
  // Each slot holds 0 (free) or, for name i: the hash's high 32 bits above
  // i + 1 in the low 32 bits.
  std::vector<std::uint64_t> slots_;
  std::size_t mask_ = 0;
};

}  // namespace skelwy::app

#endif  // SKELWY_APP_NAMESET_H_
