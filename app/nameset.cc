#include "app/nameset.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace skelwy::app {
namespace {

constexpr std::size_t kInitialSlots = 256;

// The table doubles once half full. A lookup that finds no name, as every
// new name's does, walks the whole run of taken slots around its home, and
// those runs lengthen fast past half full: they cost more than doubling
// earlier does.
constexpr std::size_t GrowAt(std::size_t slots) { return slots / 2; }

// The set's two arrays come straight from mmap once large: zeroed, grown by
// mremap without a copy, and asked for huge pages. Probes land anywhere in
// the table, and with small pages almost every probe of a large set also
// misses the TLB, which on a virtual machine costs as much again.
constexpr std::size_t kMapped = std::size_t{1} << 21;

// Fails as operator new does: through the new-handler when one is
// installed (the program's ends the run at once, with no exception that
// would itself need memory), else with bad_alloc.
[[noreturn]] void OutOfMemory() {
  if (const std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

void Unmap(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  if (bytes >= kMapped) {
    munmap(p, bytes);
  } else {
    std::free(p);
  }
}

// Returns `bytes` bytes that begin with the `old` bytes at p, which it
// releases; the rest is zeroed.
void* Remap(void* p, std::size_t old, std::size_t bytes) {
  void* q;
  if (bytes < kMapped) {
    q = std::realloc(p, bytes);
    if (q == nullptr) OutOfMemory();
    std::memset(static_cast<char*>(q) + old, 0, bytes - old);
    return q;
  }
  if (old >= kMapped) {
    q = mremap(p, old, bytes, MREMAP_MAYMOVE);
  } else {
    q = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (q != MAP_FAILED && old > 0) std::memcpy(q, p, old);
    if (q != MAP_FAILED) Unmap(p, old);
  }
  if (q == MAP_FAILED) OutOfMemory();
  // Only a hint: where huge pages are off, the set works as it is.
  madvise(q, bytes, MADV_HUGEPAGE);
  return q;
}

}  // namespace

NameSet& NameSet::operator=(NameSet&& other) noexcept {
  if (this != &other) {
    Unmap(arena_, arena_cap_);
    FreeTable();
    arena_ = other.arena_;
    arena_size_ = other.arena_size_;
    arena_cap_ = other.arena_cap_;
    slots_ = other.slots_;
    mask_ = other.mask_;
    sealed_ = other.sealed_;
    sealed_bytes_ = other.sealed_bytes_;
    size_ = other.size_;
    grow_at_ = other.grow_at_;
    other.arena_ = nullptr;
    other.slots_ = nullptr;
    other.sealed_ = nullptr;
    other.arena_size_ = other.arena_cap_ = 0;
    other.mask_ = other.sealed_bytes_ = other.size_ = other.grow_at_ = 0;
  }
  return *this;
}

NameSet::~NameSet() {
  Unmap(arena_, arena_cap_);
  FreeTable();
}

std::uint64_t NameSet::HashLong(const char* p, std::size_t n, bool padded) {
  std::uint64_t h = kK0 ^ n;
  for (; n > 16; p += 16, n -= 16) h = Mum(Load(p) ^ kK1, Load(p + 8) ^ h);
  char tail[16] = {};
  if (!padded) {
    std::memcpy(tail, p, n);
    p = tail;
  }
  const std::uint64_t a = Load(p) & LowBytes(n);
  const std::uint64_t b = Load(p + 8) & LowBytes(n > 8 ? n - 8 : 0);
  return Mum(Mum(a ^ kK1, b ^ h) ^ kK2, kK3);
}

NameSet::Key NameSet::KeyOf(std::string_view name) {
  if (name.size() >= 16) return {0, 0, HashLong(name.data(), name.size(), false)};
  char padded[16 + kPadding] = {};
  std::memcpy(padded, name.data(), name.size());
  return KeyOfPadded(std::string_view(padded, name.size()));
}

std::uint64_t NameSet::HashOf(const Slot& slot) {
  return slot.hi >= kLong ? slot.lo : ShortHash(slot.lo, slot.hi);
}

bool NameSet::Insert(std::string_view name, const Key& key) {
  if (slots_ == nullptr) Rebuild(kInitialSlots);
  for (std::size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
    const Slot slot = slots_[i];
    if (slot.hi == 0) {
      slots_[i] = SlotOf(key, Append(name, key));
      if (++size_ > grow_at_) Grow();
      return true;
    }
    if (key.hi != 0) {
      if (slot.lo == key.lo && slot.hi == key.hi) return false;
    } else if (slot.hi >= kLong && slot.lo == key.hash && At(slot.hi & ~kLong) == name) {
      return false;
    }
  }
}

void NameSet::Reserve(std::uint64_t need) {
  if (need >= (std::uint64_t{1} << 56)) OutOfMemory();
  std::uint64_t cap = arena_cap_ == 0 ? 4096 : arena_cap_ * 2;
  while (cap < need) cap *= 2;
  arena_ = static_cast<char*>(Remap(arena_, arena_cap_, cap));
  arena_cap_ = cap;
}

std::uint64_t NameSet::Append(std::string_view name, const Key& key) {
  // Room for the name, its length (at most 10 bytes) and 32 more: names
  // are read in whole words where they lie, up to kPadding bytes past the
  // last one, and a short one is written in two.
  if (arena_size_ + name.size() + 10 + 2 * kPadding > arena_cap_) [[unlikely]] {
    if (arena_ == nullptr) arena_size_ = kFirst;
    Reserve(arena_size_ + name.size() + 10 + 2 * kPadding);
  }
  const std::uint64_t at = arena_size_;
  char* p = arena_ + at;
  if (key.hi != 0) {
    // A short name's bytes, zero-filled, are its key's; zeros follow.
    *p++ = static_cast<char>(name.size());
    const std::uint64_t words[4] = {key.lo, key.hi & ~kLong, 0, 0};
    std::memcpy(p, words, sizeof words);
  } else {
    std::uint64_t n = name.size();
    for (; n >= 0x80; n >>= 7) *p++ = static_cast<char>(n | 0x80);
    *p++ = static_cast<char>(n);
    std::memcpy(p, name.data(), name.size());
    std::memset(p + name.size(), 0, kPadding);
  }
  arena_size_ = static_cast<std::uint64_t>(p - arena_) + name.size();
  return at;
}

void NameSet::Place(const Slot& slot, std::size_t home) {
  std::size_t i = home & mask_;
  while (slots_[i].hi != 0) i = (i + 1) & mask_;
  slots_[i] = slot;
}

void NameSet::Rebuild(std::size_t slots) {
  while (GrowAt(slots) < size_ + 1) slots *= 2;
  FreeTable();
  slots_ = static_cast<Slot*>(Remap(nullptr, 0, slots * sizeof(Slot)));
  mask_ = slots - 1;
  grow_at_ = GrowAt(slots);
  ForEach([this](std::uint64_t at) {
    const Key key = KeyOfPadded(At(at));
    Place(SlotOf(key, at), key.hash);
  });
}

void NameSet::Grow() {
  // Doubled where it lies, so that only the added half is new memory (on
  // some machines first touching a page costs more than the work on it),
  // and redistributed in one pass in order: a slot's new place is near its
  // old one or as far again into the added half, so the writes go in two
  // runs rather than all over the table.
  const std::size_t old = mask_ + 1;
  slots_ = static_cast<Slot*>(Remap(slots_, old * sizeof(Slot), 2 * old * sizeof(Slot)));
  mask_ = 2 * old - 1;
  grow_at_ = GrowAt(2 * old);
  // Each slot is taken out and put back from its new home, in order from
  // just past a free slot. A slot's probe path must never cross a slot that
  // is emptied later: the run before the first free slot may have wrapped
  // around from the end, so it is held aside, as is a slot whose path in
  // the added half would wrap back into the old one; they go back last.
  std::size_t free = 0;
  while (slots_[free].hi != 0) ++free;  // the table is never full
  std::vector<Slot> held(slots_, slots_ + free);
  std::fill(slots_, slots_ + free, Slot{0, 0});
  for (std::size_t i = free + 1; i < old; ++i) {
    const Slot slot = slots_[i];
    if (slot.hi == 0) continue;
    slots_[i] = Slot{0, 0};
    std::size_t j = HashOf(slot) & mask_;
    if (j < old) {
      // Its old home: every slot from there to i was taken before, so the
      // path ends by i.
      while (slots_[j].hi != 0) ++j;
      slots_[j] = slot;
    } else {
      while (j < 2 * old && slots_[j].hi != 0) ++j;
      if (j < 2 * old) {
        slots_[j] = slot;
      } else {
        held.push_back(slot);
      }
    }
  }
  for (const Slot& slot : held) Place(slot, HashOf(slot));
}

void NameSet::Seal() {
  if (slots_ == nullptr) return;
  // The offsets take half a slot each and the table is never full, so they
  // fit in its memory, which is already in use: no fresh pages (on some
  // machines costly to touch first) for a list of millions.
  sealed_ = reinterpret_cast<char*>(slots_);
  sealed_bytes_ = (mask_ + 1) * sizeof(Slot);
  std::size_t i = 0;
  ForEach([&](std::uint64_t at) { std::memcpy(sealed_ + sizeof at * i++, &at, sizeof at); });
  // A mapping gives back the pages past the offsets where it lies.
  const std::size_t used = (size_ * sizeof(std::uint64_t) + kMapped - 1) / kMapped * kMapped;
  const std::size_t keep = std::max(used, kMapped);
  if (sealed_bytes_ >= kMapped && keep < sealed_bytes_ &&
      munmap(sealed_ + keep, sealed_bytes_ - keep) == 0) {
    sealed_bytes_ = keep;
  }
  slots_ = nullptr;
  mask_ = 0;
  grow_at_ = 0;
}

void NameSet::FreeTable() {
  Unmap(slots_, slots_ == nullptr ? 0 : (mask_ + 1) * sizeof(Slot));
  Unmap(sealed_, sealed_bytes_);
  slots_ = nullptr;
  sealed_ = nullptr;
  mask_ = sealed_bytes_ = grow_at_ = 0;
}

}  // namespace skelwy::app
