#include "app/nameset.h"

#include <cstring>
#include <new>

namespace skelwy::app {
namespace {

constexpr std::size_t kInitialSlots = 256;

std::uint64_t Load(const char* p, std::size_t n) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, n);
  return v;
}

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ULL;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ULL;
  return x ^ (x >> 32);
}

}  // namespace

NameSet::NameSet() : starts_{0}, slots_(kInitialSlots, 0), mask_(kInitialSlots - 1) {}

std::uint64_t NameSet::Hash(std::string_view s) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) h = (h ^ Load(p, 8)) * 0xFF51AFD7ED558CCDULL, h ^= h >> 29;
  if (n > 0) h ^= Load(p, n) * 0xC4CEB9FE1A85EC53ULL;
  return Mix(h);
}

bool NameSet::Insert(std::string_view name) {
  const std::uint64_t h = Hash(name);
  const std::uint64_t tag = h & 0xFFFFFFFF00000000ULL;
  for (std::size_t i = static_cast<std::size_t>(h >> 32) & mask_;; i = (i + 1) & mask_) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) {
      // Indexes live in 32 bits; a batch larger than that cannot fit in
      // memory anyway.
      if (size() >= 0xFFFFFFFEULL) throw std::bad_alloc();
      arena_.append(name);
      starts_.push_back(arena_.size());
      slots_[i] = tag | size();
      if (size() * 4 > slots_.size() * 3) Grow();
      return true;
    }
    if ((slot & 0xFFFFFFFF00000000ULL) == tag && (*this)[(slot & 0xFFFFFFFFULL) - 1] == name) {
      return false;
    }
  }
}

void NameSet::Grow() {
  std::vector<std::uint64_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    // The tag is the hash's high half, which is also where the index comes from.
    std::size_t i = static_cast<std::size_t>(slot >> 32) & mask_;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}

void NameSet::Seal() {
  std::vector<std::uint64_t>().swap(slots_);
  mask_ = 0;
}

}  // namespace skelwy::app
