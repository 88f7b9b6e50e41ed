// A seed from the system, and each thread's own generator seeded with one.
#include <chrono>
#include <cstdint>
#include <exception>
#include <random>

#include "skelwy/random.h"

namespace skelwy {

// The system's random source may be missing or fail; the clock and where
// this thread's variables live then make a seed that still differs between
// threads and runs.
std::uint64_t SystemSeed() noexcept {
  try {
    std::random_device device;
    return static_cast<std::uint64_t>(device()) << 32 | device();
  } catch (const std::exception&) {
    static thread_local char here;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ reinterpret_cast<std::uintptr_t>(&here);
  }
}

// Seeded once a thread: asking the system for a seed costs about a thousand
// times what a draw does.
RandomSource& ThreadRandomSource() noexcept {
  static thread_local RandomSource gen(SystemSeed());
  return gen;
}

}  // namespace skelwy
