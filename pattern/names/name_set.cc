#include "pattern/names/name_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "pattern/names/slab.h"
#include "skelwy/random.h"

namespace skelwy::internal {
namespace {

constexpr std::size_t kInitialSlots = 256;

// The table doubles once half full. A lookup that finds no name, as every
// new name's does, walks the whole run of taken slots around its home, and
// those runs lengthen fast past half full: they cost more than doubling
// earlier does, unless few lookups are left to pay them. Then the table
// may fill to three quarters, and never further.
constexpr std::size_t GrowAt(std::size_t slots) { return slots / 2; }
constexpr std::size_t MostAt(std::size_t slots) { return slots / 4 * 3; }

}  // namespace

NameSet::NameSet(std::uint64_t seed) {
  // The hash keys are the first two words that splitmix64 makes of the
  // seed: those a RandomSource seeded with it starts from.
  const RandomSource::State spread = RandomSource(seed).state();
  seed_[0] = spread.words[0];
  seed_[1] = spread.words[1];
  slots_ = NewTable(kInitialSlots);
  table_bytes_ = TableBytes(kInitialSlots);
  mask_ = kInitialSlots - 1;
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(kInitialSlots));
  grow_at_ = GrowAt(kInitialSlots);
}

NameSet& NameSet::operator=(NameSet&& other) noexcept {
  if (this != &other) {
    slab::Free(slots_, table_bytes_);
    std::free(arena_);
    std::memcpy(seed_, other.seed_, sizeof seed_);
    slots_ = other.slots_;
    mask_ = other.mask_;
    shift_ = other.shift_;
    size_ = other.size_;
    grow_at_ = other.grow_at_;
    most_names_ = other.most_names_;
    table_bytes_ = other.table_bytes_;
    sealed_ = other.sealed_;
    longest_ = other.longest_;
    ascii_ = other.ascii_;
    arena_ = other.arena_;
    arena_size_ = other.arena_size_;
    arena_cap_ = other.arena_cap_;
    other.slots_ = nullptr;
    other.arena_ = nullptr;
    other.table_bytes_ = other.arena_size_ = other.arena_cap_ = 0;
    other.mask_ = other.size_ = other.grow_at_ = other.longest_ = 0;
  }
  return *this;
}

NameSet::~NameSet() {
  slab::Free(slots_, table_bytes_);
  std::free(arena_);
}

// Sizes past which the set gives up rather than let a size overflow: 2^58
// slots and 2^56 bytes where std::size_t has 64 bits, and as much as its
// doubling leaves room for where it has 32 (WebAssembly).
constexpr std::size_t Most(unsigned shift) {
  return sizeof(std::size_t) >= 8 ? static_cast<std::size_t>(std::uint64_t{1} << shift)
                                  : std::numeric_limits<std::size_t>::max() / 64;
}

std::size_t NameSet::TableBytes(std::size_t slots) {
  // One slot more than the table has, always free: a name in the last slot
  // is followed by kPadding readable bytes too.
  const std::size_t bytes = (slots + 1) * sizeof(Slot);
  return slab::Rounded(bytes);
}

NameSet::Slot* NameSet::NewTable(std::size_t slots) {
  if (slots > Most(58)) slab::OutOfMemory();
  return static_cast<Slot*>(slab::Allocate(TableBytes(slots)));
}

std::uint64_t NameSet::HashLong(const char* p, std::size_t n, bool padded) const {
  std::uint64_t h = seed_[0] ^ n;
  for (; n > 16; p += 16, n -= 16) h = Mum(Load(p) ^ seed_[1], Load(p + 8) ^ h);
  char tail[16] = {};
  if (!padded) {
    std::memcpy(tail, p, n);
    p = tail;
  }
  const std::uint64_t a = Load(p) & LowBytes(n);
  const std::uint64_t b = Load(p + 8) & LowBytes(n > 8 ? n - 8 : 0);
  return Mum(Mum(a ^ seed_[1], b ^ h) ^ seed_[0], 0x8EBC6AF09C88C6E3ULL);
}

NameSet::Key NameSet::KeyOf(std::string_view name) const {
  if (name.size() >= 16) return {0, 0, HashLong(name.data(), name.size(), false)};
  char padded[16 + kPadding] = {};
  std::memcpy(padded, name.data(), name.size());
  return KeyOfPadded(std::string_view(padded, name.size()));
}

std::string_view NameSet::LongNameIn(std::uint64_t hi) const {
  std::size_t at = static_cast<std::size_t>(hi & ~kLong);
  std::size_t size = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(arena_[at++]);
    size |= static_cast<std::size_t>(b & 0x7F) << shift;
    if (b < 0x80) break;
  }
  return std::string_view(arena_ + at, size);
}

bool NameSet::InsertLong(std::string_view name, const Key& key) {
  std::size_t i = Home(key.hash);
  for (;; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.hi == 0) break;
    if (slot.lo == key.hash && LE(slot.hi) >= kLong && NameIn(slot) == name) return false;
  }
  slots_[i] = KeepLong(name, key.hash);
  if (++size_ > grow_at_) Grow();
  return true;
}

NameSet::Slot NameSet::KeepLong(std::string_view name, std::uint64_t hash) {
  // Room for the name, its length (at most 10 bytes) and the zeros after.
  const std::size_t need = arena_size_ + name.size() + 10 + kPadding;
  if (need > arena_cap_) {
    if (need >= Most(56)) slab::OutOfMemory();
    std::size_t cap = std::max<std::size_t>(arena_cap_ * 2, 4096);
    while (cap < need) cap *= 2;
    void* grown = std::realloc(arena_, cap);
    if (grown == nullptr) slab::OutOfMemory();
    arena_ = static_cast<char*>(grown);
    arena_cap_ = cap;
  }
  const std::size_t at = arena_size_;
  char* p = arena_ + at;
  for (std::size_t n = name.size();; n >>= 7) {
    if (n < 0x80) {
      *p++ = static_cast<char>(n);
      break;
    }
    *p++ = static_cast<char>(n | 0x80);
  }
  std::memcpy(p, name.data(), name.size());
  std::memset(p + name.size(), 0, kPadding);
  arena_size_ = static_cast<std::size_t>(p - arena_) + name.size();
  return Slot{hash, LE(kLong | at)};
}

NameSet NameSet::Listing(std::initializer_list<std::string_view> names) {
  // The names go to the first slots in turn, not to their homes: the
  // table is sealed at once, and Seal keeps the slots' order.
  const std::size_t slots = std::bit_ceil(std::max(names.size() + 1, kInitialSlots));
  NameSet set;
  slab::Free(set.slots_, set.table_bytes_);
  set.slots_ = NewTable(slots);
  set.table_bytes_ = TableBytes(slots);
  set.mask_ = slots - 1;
  for (const std::string_view name : names) {
    const Key key = set.KeyOf(name);
    set.slots_[set.size_++] = key.hi == 0 ? set.KeepLong(name, key.hash) : Slot{key.lo, key.hi};
  }
  set.Seal();
  return set;
}

void NameSet::Reserve(std::size_t n) {
  if (size_ != 0 || sealed_ || n <= grow_at_) return;
  if (n > Most(56)) slab::OutOfMemory();
  const std::size_t slots = std::bit_ceil(2 * n);
  Slot* const table = NewTable(slots);
  slab::Free(slots_, table_bytes_);
  slots_ = table;
  table_bytes_ = TableBytes(slots);
  mask_ = slots - 1;
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
  grow_at_ = GrowAt(slots);
}

void NameSet::GrowFor(std::size_t n) {
  if (sealed_ || slots_ == nullptr || n > Most(56)) return;
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * n, 1));
  if (slots > mask_ + 1) Widen(slots);
}

void NameSet::Grow() {
  const std::size_t old_slots = mask_ + 1;
  if (size_ <= MostAt(old_slots) && most_names_ <= MostAt(old_slots)) {
    grow_at_ = MostAt(old_slots);
    return;
  }
  Widen(2 * (mask_ + 1));
}

void NameSet::Widen(std::size_t slots) {
  // Widened where it lies, so that only the added part is new memory: on
  // some machines first touching a page costs more than the work on it.
  // A slot's new home is its old one times the factor, or up to the factor
  // less one past, so walking the old slots from the top down, each is put
  // back at or above where it was,
  // in memory no slot still to be walked lies in. One whose new place
  // would not be (a run that wrapped round the end, a slot far from its
  // home at the very bottom, a new place past the end) is held aside and
  // put back last.
  const std::size_t old_slots = mask_ + 1;
  const std::size_t bytes = TableBytes(slots);
  slots_ = static_cast<Slot*>(slab::Grow(slots_, table_bytes_, bytes));
  table_bytes_ = bytes;
  mask_ = slots - 1;
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
  grow_at_ = GrowAt(slots);
  std::size_t free = 0;
  while (slots_[free].hi != 0) ++free;  // the table is never full
  std::vector<Slot> held(slots_, slots_ + free);
  std::fill(slots_, slots_ + free, Slot{0, 0});
  for (std::size_t p = old_slots; p-- > free;) {
    const Slot slot = slots_[p];
    if (slot.hi == 0) continue;
    slots_[p] = Slot{0, 0};
    std::size_t i = Home(HashOf(slot));
    if (i < p) {
      held.push_back(slot);
      continue;
    }
    while (i < slots && slots_[i].hi != 0) ++i;
    if (i < slots) {
      slots_[i] = slot;
    } else {
      held.push_back(slot);
    }
  }
  for (const Slot& slot : held) {
    std::size_t i = Home(HashOf(slot));
    while (slots_[i].hi != 0) i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}

void NameSet::Seal() {
  if (sealed_ || slots_ == nullptr) return;
  std::size_t n = 0;
  std::uint64_t high = 0;  // the high bits of every short name's bytes
  std::uint64_t most = 0;  // the greatest length byte of a short name
  // With no branch on whether a slot is taken, which about every other
  // slot would mispredict: each slot is copied down, and the next one
  // taken overwrites a free one. A free slot is all zero, which changes
  // neither the length nor the high bits.
  for (std::size_t i = 0; i <= mask_; ++i) {
    const Slot slot = slots_[i];
    slots_[n] = slot;
    n += slot.hi != 0;
    const std::uint64_t hi = LE(slot.hi);
    if (hi < kLong) [[likely]] {
      most = std::max(most, hi >> 56);
      // Zero-filled past the name; the length byte is below 0x80 too.
      high |= slot.lo | slot.hi;
    } else {
      const std::string_view name = LongNameIn(hi);
      longest_ = std::max(longest_, name.size());
      std::size_t j = 0;
      for (; j + 8 <= name.size(); j += 8) high |= Load(name.data() + j);
      for (; j < name.size(); ++j) high |= static_cast<unsigned char>(name[j]);
    }
  }
  if (most > 0) longest_ = std::max<std::size_t>(longest_, most - 1);
  ascii_ = (high & 0x8080808080808080ULL) == 0;
  // The slot after the last name stays, free, as its padding.
  slots_[n] = Slot{0, 0};
  sealed_ = true;
  table_bytes_ = slab::Trim(slots_, table_bytes_, TableBytes(n + 1));
}

}  // namespace skelwy::internal
