// The seed of a name set's hash.
#ifndef SKELWY_PATTERN_NAMES_SET_SEED_H_
#define SKELWY_PATTERN_NAMES_SET_SEED_H_

#include <atomic>
#include <cstdint>

namespace skelwy::internal {

// A seed for the hash of a set whose order nobody sees: where the table and
// the stack lie, and a count, so that no fixed seed lets a pattern made to
// collide slow the set down on every run.
inline std::uint64_t SetSeed(const void* here) noexcept {
  static std::atomic<std::uint64_t> calls{0};
  return reinterpret_cast<std::uintptr_t>(here) ^
         (calls.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ULL);
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_NAMES_SET_SEED_H_
