// The batch's set of distinct names: an open-addressing table whose slots
// hold the names themselves. A name of up to 15 bytes, as nearly all are,
// is its own slot, so that looking it up touches one cache line and adding
// it copies nothing else; a longer one's slot holds its hash and its place
// in an arena beside the table.
//
// The hash is seeded, and a slot's home is the top bits of its name's hash,
// so the table walked in slot order is the names in an order that the seed
// decides: the batch is printed in that order, which varies from run to run
// even for the same set of names.
#ifndef SKELWY_PATTERN_NAMES_NAME_SET_H_
#define SKELWY_PATTERN_NAMES_NAME_SET_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace skelwy::internal {

class NameSet {
 public:
  /// Readable bytes that a padded name needs past its end.
  static constexpr std::size_t kPadding = 16;

  /// What the table files a name under.
  struct Key {
    std::uint64_t lo, hi;  // the slot of a short name; for a long one, hi is 0
    std::uint64_t hash;
  };

  /// An empty set whose hash, and so its order, `seed` decides.
  explicit NameSet(std::uint64_t seed = 0);
  NameSet(NameSet&& other) noexcept { *this = static_cast<NameSet&&>(other); }
  NameSet& operator=(NameSet&& other) noexcept;
  ~NameSet();

  /// The key of `name`.
  Key KeyOf(std::string_view name) const;
  /// The same, for a name followed by kPadding readable bytes, without a copy.
  Key KeyOfPadded(std::string_view name) const {
    const std::size_t n = name.size();
    if (n >= 16) [[unlikely]]
      return {0, 0, HashLong(name.data(), n, true)};
    // Two loads and two masks from a sliding window of ones, with no
    // branch on the length: names' lengths vary from draw to draw, and a
    // branch on them is mispredicted about every other time.
    const char* const mask = kWindow + 16 - n;
    const std::uint64_t lo = LE(Load(name.data()) & Load(mask));
    const std::uint64_t hi =
        LE((Load(name.data() + 8) & Load(mask + 8)) | (std::uint64_t{n + 1} << 56));
    return {lo, hi, ShortHash(lo, hi)};
  }

  /// Adds `name` unless the set holds it already; true when added. Not
  /// after Seal.
  bool Insert(std::string_view name) { return Insert(name, KeyOf(name)); }
  /// The same, given key == KeyOf(name).
  bool Insert(std::string_view name, const Key& key) {
    if (key.hi == 0) [[unlikely]]
      return InsertLong(name, key);
    for (std::size_t i = Home(key.hash);; i = (i + 1) & mask_) {
      const Slot slot = slots_[i];
      if (slot.lo == key.lo && slot.hi == key.hi) return false;
      if (slot.hi == 0) {
        slots_[i] = Slot{key.lo, key.hi};
        if (++size_ > grow_at_) [[unlikely]]
          Grow();
        return true;
      }
    }
  }
  /// Makes room for `n` names, so that the table does not grow before it
  /// holds them: for a caller that knows how many names will come. Only
  /// while the set is empty; never shrinks it.
  void Reserve(std::size_t n);
  /// Grows the table at once to the size that `n` names would have grown
  /// it to, for a caller that has come to expect that many: the names it
  /// holds are moved once rather than at every doubling on the way. Never
  /// shrinks it; not after Seal.
  void GrowFor(std::size_t n);
  /// Tells the set that at most `n` more new names are to come, as far as
  /// the caller can tell: near the end of a batch the table then puts off
  /// a doubling that those names could not make worth it. Unless told, it
  /// doubles when half full; past three quarters it doubles whatever it
  /// was told.
  void WillOfferAtMost(std::uint64_t n) {
    most_names_ = n < UINT64_MAX - size_ ? size_ + n : UINT64_MAX;
  }
  /// Starts loading the table slots where `key` is looked for, so that a
  /// batch of lookups overlaps its cache misses.
  void Prefetch(const Key& key) const {
    // The home's line, and the next one when the home is in the second half
    // of its line: about one lookup in ten goes on past its home's line,
    // and waited there for memory more than at its home.
    const Slot* const home = slots_ + Home(key.hash);
    __builtin_prefetch(home);
    __builtin_prefetch(home + 2);
  }

  std::size_t size() const { return size_; }
  /// The table's slots, free and taken.
  std::size_t slots() const { return mask_ + 1; }

  /// Calls f(name) for each name in the set's order; each is followed by
  /// kPadding readable bytes.
  template <typename F>
  void ForEach(F f) const {
    const std::size_t end = sealed_ ? size_ : mask_ + 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (slots_[i].hi != 0) f(NameIn(slots_[i]));
    }
  }

  /// A sealed set that lists `names` in the order given, each as often as
  /// given, for a caller whose names are in order already.
  static NameSet Listing(std::initializer_list<std::string_view> names);

  /// Once no more names will be added: packs the names to the front of the
  /// table, in the set's order, so that they can be looked up by place, and
  /// gives back the memory past them.
  void Seal();
  /// After Seal: name i in the set's order, followed by kPadding readable
  /// bytes.
  std::string_view operator[](std::size_t i) const { return NameIn(slots_[i]); }
  /// After Seal: the greatest name length in bytes; 0 with no names.
  std::size_t longest() const { return longest_; }
  /// After Seal: whether every name is ASCII.
  bool ascii() const { return ascii_; }

 private:
  // A slot is its name's bytes in memory order, so that a name is read
  // where it lies. Its words are worked on as little-endian numbers (the
  // first byte lowest): LE turns one to or from its memory form.
  static std::uint64_t LE(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
  }
  static std::uint64_t Load(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return LE(v);
  }
  // Sixteen bytes of ones, then sixteen of zeros.
  static constexpr char kWindow[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1};
  // The low `bytes` bytes of a word set, for bytes in [0, 8].
  static std::uint64_t LowBytes(std::uint64_t bytes) {
    return bytes >= 8 ? ~0ULL : (1ULL << ((bytes & 7) * 8)) - 1;
  }
  // Folded 128-bit product: the mixing step of the wyhash family. Its top
  // bits depend on every bit of both words.
  static std::uint64_t Mum(std::uint64_t a, std::uint64_t b) {
    __extension__ const unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(m) ^ static_cast<std::uint64_t>(m >> 64);
  }
  std::uint64_t ShortHash(std::uint64_t lo, std::uint64_t hi) const {
    return Mum(lo ^ seed_[0], hi ^ seed_[1]);
  }
  // The hash of a name longer than a slot holds: sixteen bytes at a time,
  // the last ones masked. Unless `padded`, the last chunk is copied first,
  // so as not to read past the name.
  std::uint64_t HashLong(const char* p, std::size_t n, bool padded) const;
  std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }

  struct Slot {
    // Free: hi == 0. A name of n <= 15 bytes: its bytes, zero-filled, then
    // n + 1 in the last byte. A longer one: its hash in lo; its offset in
    // the arena, with 0xFF in the last byte, in hi.
    std::uint64_t lo, hi;
  };
  static constexpr std::uint64_t kLong = std::uint64_t{0xFF} << 56;

  std::string_view NameIn(const Slot& slot) const {
    const std::uint64_t hi = LE(slot.hi);
    if (hi < kLong) [[likely]]
      return std::string_view(reinterpret_cast<const char*>(&slot), (hi >> 56) - 1);
    return LongNameIn(hi);
  }
  std::string_view LongNameIn(std::uint64_t hi) const;
  bool InsertLong(std::string_view name, const Key& key);
  // Copies a long name into the arena: the slot that holds it.
  Slot KeepLong(std::string_view name, std::uint64_t hash);
  std::uint64_t HashOf(const Slot& slot) const {
    return LE(slot.hi) >= kLong ? slot.lo : ShortHash(slot.lo, slot.hi);
  }
  // A table of `slots` free slots, and the memory it takes.
  static Slot* NewTable(std::size_t slots);
  static std::size_t TableBytes(std::size_t slots);
  void Grow();
  // Makes the table `slots` slots, a power of two above its size.
  void Widen(std::size_t slots);

  std::uint64_t seed_[2];
  Slot* slots_ = nullptr;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
  std::size_t grow_at_ = 0;
  std::uint64_t most_names_ = UINT64_MAX;  // as the caller promised
  std::size_t table_bytes_ = 0;
  bool sealed_ = false;
  std::size_t longest_ = 0;
  bool ascii_ = true;
  // Long names: their length as a little-endian base-128 number, then
  // their bytes, back to back, kPadding zeros after the last.
  char* arena_ = nullptr;
  std::size_t arena_size_ = 0;
  std::size_t arena_cap_ = 0;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_NAMES_NAME_SET_H_
