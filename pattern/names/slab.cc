#include "pattern/names/slab.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// Linux's mremap grows a mapping where it lies; elsewhere (WebAssembly
// included) every block is the C library's. So is every block under
// ThreadSanitizer, which does not follow memory that mremap moves and
// would take one thread's set, grown, for another's.
#if defined(__SANITIZE_THREAD__)
#define SKELWY_SLAB_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SKELWY_SLAB_TSAN 1
#endif
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(SKELWY_SLAB_TSAN)
#include <sys/mman.h>
#define SKELWY_SLAB_MAPPED 1
#else
#define SKELWY_SLAB_MAPPED 0
#endif

namespace skelwy::internal::slab {
namespace {

// A large block comes straight from mmap, aligned to and asked for huge
// pages: the set's probes land anywhere in it, and with small pages almost
// every probe of a large set also misses the TLB, which on a virtual
// machine costs as much again. Only a hint: where huge pages are off, it
// works as it is. A large block also grows with mremap, so that only the
// added part is new memory: on some machines first touching a page costs
// more than the work on it.
constexpr std::size_t kHuge = std::size_t{1} << 21;
constexpr std::size_t kMapped = SKELWY_SLAB_MAPPED ? 2 * kHuge : SIZE_MAX;

#if SKELWY_SLAB_MAPPED
void* Map(std::size_t bytes) {
  // Mapped with a huge page's worth to spare, then trimmed to an aligned
  // block.
  void* raw =
      mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) OutOfMemory();
  char* const start = static_cast<char*>(raw);
  char* const p = start + (-reinterpret_cast<std::uintptr_t>(start) & (kHuge - 1));
  if (p > start) munmap(start, static_cast<std::size_t>(p - start));
  if (p + bytes < start + bytes + kHuge)
    munmap(p + bytes, static_cast<std::size_t>(start + kHuge - p));
  madvise(p, bytes, MADV_HUGEPAGE);
  return p;
}
#endif

}  // namespace

void OutOfMemory() {
  if (const std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

std::size_t Rounded(std::size_t bytes) {
  return bytes < kMapped ? bytes : (bytes + kHuge - 1) & ~(kHuge - 1);
}

void* Allocate(std::size_t bytes) {
#if SKELWY_SLAB_MAPPED
  if (bytes >= kMapped) return Map(bytes);
#endif
  void* p = std::calloc(bytes, 1);
  if (p == nullptr) OutOfMemory();
  return p;
}

void* Grow(void* p, std::size_t old_bytes, std::size_t bytes) {
  if (bytes < kMapped) {
    p = std::realloc(p, bytes);
    if (p == nullptr) OutOfMemory();
    std::memset(static_cast<char*>(p) + old_bytes, 0, bytes - old_bytes);
    return p;
  }
#if SKELWY_SLAB_MAPPED
  if (old_bytes < kMapped) {
    void* mapped = Map(bytes);
    std::memcpy(mapped, p, old_bytes);
    std::free(p);
    return mapped;
  }
  // The new pages are fresh from the system, and so zero.
  p = mremap(p, old_bytes, bytes, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) OutOfMemory();
  madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

std::size_t Trim(void* p, std::size_t bytes, std::size_t keep) {
  if (bytes < kMapped) return bytes;
#if SKELWY_SLAB_MAPPED
  keep = std::max(Rounded(keep), kMapped);
  if (keep < bytes && munmap(static_cast<char*>(p) + keep, bytes - keep) == 0) return keep;
#else
  (void)p;
  (void)keep;
#endif
  return bytes;
}

void AdviseHuge(void* p, std::size_t bytes) {
#if SKELWY_SLAB_MAPPED
  const auto start = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void Free(void* p, std::size_t bytes) {
  if (p == nullptr) return;
#if SKELWY_SLAB_MAPPED
  if (bytes >= kMapped) {
    munmap(p, bytes);
    return;
  }
#else
  (void)bytes;
#endif
  std::free(p);
}

}  // namespace skelwy::internal::slab
