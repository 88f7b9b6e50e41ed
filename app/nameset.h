// The batch's set of distinct names. Every name is kept once, in the order
// added, in one arena behind its length; an open-addressing table finds
// them. A name of up to 15 bytes, as most are, sits in its table slot
// itself, so that looking it up touches one cache line; a longer one's slot
// holds its hash and its place in the arena.
#ifndef SKELWY_APP_NAMESET_H_
#define SKELWY_APP_NAMESET_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace skelwy::app {

class NameSet {
 public:
  /// Readable bytes that a padded name needs past its end.
  static constexpr std::size_t kPadding = 16;

  /// What the table files a name under.
  struct Key {
    std::uint64_t lo, hi;  // the slot of a short name; for a long one, hi is 0
    std::uint64_t hash;
  };
  /// The key of `name`.
  static Key KeyOf(std::string_view name);
  /// The same, for a name followed by kPadding readable bytes, without a copy.
  static Key KeyOfPadded(std::string_view name) {
    const std::size_t n = name.size();
    if (n >= 16) [[unlikely]]
      return {0, 0, HashLong(name.data(), n, true)};
    // Two loads and two masks, with no branch on the length.
    const std::uint64_t lo = Load(name.data()) & LowBytes(n);
    const std::uint64_t hi =
        (Load(name.data() + 8) & LowBytes(n > 8 ? n - 8 : 0)) | (std::uint64_t{n + 1} << 56);
    return {lo, hi, ShortHash(lo, hi)};
  }

  NameSet() = default;
  NameSet(NameSet&& other) noexcept { *this = static_cast<NameSet&&>(other); }
  NameSet& operator=(NameSet&& other) noexcept;
  ~NameSet();

  /// Adds `name` unless the set holds it already; true when added.
  bool Insert(std::string_view name) { return Insert(name, KeyOf(name)); }
  /// The same, given key == KeyOf(name).
  bool Insert(std::string_view name, const Key& key);
  /// Starts loading the table slot where `key` is looked for, so that a
  /// batch of lookups overlaps its cache misses.
  void Prefetch(const Key& key) const {
    if (slots_ != nullptr) __builtin_prefetch(slots_ + (key.hash & mask_));
  }

  std::size_t size() const { return size_; }

  /// Names are known by their offset in the arena. Calls f(offset) for
  /// each name, in the order they were added.
  template <typename F>
  void ForEach(F f) const {
    for (std::uint64_t at = kFirst; at < arena_size_;) {
      f(at);
      const Entry e = EntryAt(at);
      at = e.text + e.size;
    }
  }
  /// The name at `offset`.
  std::string_view At(std::uint64_t offset) const {
    const Entry e = EntryAt(offset);
    return std::string_view(arena_ + e.text, e.size);
  }

  /// Once no more names will be added: gives up the lookup table, whose
  /// memory then lists where each name is, in the order added. A later
  /// Insert builds the table anew.
  void Seal();
  /// After Seal: the offset of name i, the i-th added.
  std::uint64_t OffsetOf(std::size_t i) const {
    std::uint64_t at;
    std::memcpy(&at, sealed_ + sizeof at * i, sizeof at);
    return at;
  }

 private:
  static std::uint64_t Load(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // The low `bytes` bytes of a word set, for bytes in [0, 8].
  static std::uint64_t LowBytes(std::uint64_t bytes) {
    return bytes >= 8 ? ~0ULL : (1ULL << ((bytes & 7) * 8)) - 1;
  }
  // Folded 128-bit product: the mixing step of the wyhash family.
  static std::uint64_t Mum(std::uint64_t a, std::uint64_t b) {
    __extension__ const unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(m) ^ static_cast<std::uint64_t>(m >> 64);
  }
  static constexpr std::uint64_t kK0 = 0xA0761D6478BD642FULL;
  static constexpr std::uint64_t kK1 = 0xE7037ED1A0B428DBULL;
  static constexpr std::uint64_t kK2 = 0x8EBC6AF09C88C6E3ULL;
  static constexpr std::uint64_t kK3 = 0x589965CC75374CC3ULL;
  // The hash of a short name's key, from its lo and hi.
  static std::uint64_t ShortHash(std::uint64_t lo, std::uint64_t hi) {
    return Mum(Mum(lo ^ kK0, hi ^ kK1), kK2);
  }
  // The hash of a name longer than a slot holds: sixteen bytes at a time,
  // the last ones masked. Unless `padded`, the last chunk is copied first,
  // so as not to read past the name.
  static std::uint64_t HashLong(const char* p, std::size_t n, bool padded);

  struct Slot {
    // Free: hi == 0. A name of n <= 15 bytes: its bytes, zero-filled, in lo
    // and the low 7 bytes of hi, and n + 1 in the top byte of hi. A longer
    // one: its hash in lo, its offset in the low 7 bytes of hi, 0xFF above.
    std::uint64_t lo, hi;
  };
  static constexpr std::uint64_t kLong = std::uint64_t{0xFF} << 56;
  // Offset 0 is never a name's, so the arena's first begins after it.
  static constexpr std::uint64_t kFirst = 1;

  struct Entry {
    std::uint64_t text;  // offset of the name's bytes
    std::uint64_t size;
  };
  Entry EntryAt(std::uint64_t at) const {
    // The length is a little-endian base-128 number: one byte below 128.
    std::uint64_t size = 0;
    for (int shift = 0;; shift += 7) {
      const auto b = static_cast<unsigned char>(arena_[at++]);
      size |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (b < 0x80) return {at, size};
    }
  }

  // Adds `name`, whose key is `key`, to the arena; returns its offset.
  std::uint64_t Append(std::string_view name, const Key& key);
  void Reserve(std::uint64_t need);
  // Builds the table anew from the arena, with at least `slots` slots.
  void Rebuild(std::size_t slots);
  void FreeTable();
  // Doubles the table where it lies.
  void Grow();
  static Slot SlotOf(const Key& key, std::uint64_t at) {
    return key.hi != 0 ? Slot{key.lo, key.hi} : Slot{key.hash, kLong | at};
  }
  static std::uint64_t HashOf(const Slot& slot);
  // Puts `slot` in the first free slot from `home` on.
  void Place(const Slot& slot, std::size_t home);

  char* arena_ = nullptr;
  std::uint64_t arena_size_ = 0;
  std::uint64_t arena_cap_ = 0;
  Slot* slots_ = nullptr;
  std::size_t mask_ = 0;
  char* sealed_ = nullptr;  // the offsets, in the table's memory
  std::size_t sealed_bytes_ = 0;
  std::size_t size_ = 0;
  std::size_t grow_at_ = 0;
};

}  // namespace skelwy::app

#endif  // SKELWY_APP_NAMESET_H_
