// The names of a batch in the order first drawn, kept beside the name set
// that finds them.
#ifndef SKELWY_PATTERN_NAMES_FIRST_DRAWN_H_
#define SKELWY_PATTERN_NAMES_FIRST_DRAWN_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/names/slab.h"

namespace skelwy::internal {

// The names of one DistinctNames call in the order first drawn, beside the
// name set that finds them: each new one's length (a little-endian base-128
// number) and bytes, back to back in one block of the set's own memory,
// which grows where it lies. The strings are made once the set is gone, so
// that the set and the strings are never held at once.
class FirstDrawn {
 public:
  FirstDrawn() = default;
  FirstDrawn(const FirstDrawn&) = delete;
  FirstDrawn& operator=(const FirstDrawn&) = delete;
  FirstDrawn(FirstDrawn&& other) noexcept
      : data_(other.data_), bytes_(other.bytes_), used_(other.used_) {
    other.data_ = nullptr;
    other.bytes_ = other.used_ = 0;
  }
  FirstDrawn& operator=(FirstDrawn&& other) noexcept {
    if (this != &other) {
      slab::Free(data_, bytes_);
      data_ = other.data_;
      bytes_ = other.bytes_;
      used_ = other.used_;
      other.data_ = nullptr;
      other.bytes_ = other.used_ = 0;
    }
    return *this;
  }
  ~FirstDrawn() { slab::Free(data_, bytes_); }

  void Add(std::string_view name) {
    if (bytes_ - used_ < name.size() + 10) Grow(name.size() + 10);
    char* p = data_ + used_;
    for (std::size_t n = name.size();; n >>= 7) {
      if (n < 0x80) {
        *p++ = static_cast<char>(n);
        break;
      }
      *p++ = static_cast<char>(n | 0x80);
    }
    if (!name.empty()) std::memcpy(p, name.data(), name.size());
    used_ = static_cast<std::size_t>(p - data_) + name.size();
  }

  /// The same, for a name followed by at least kPadded readable bytes: a
  /// short one is copied in one move of a fixed size, with no call.
  static constexpr std::size_t kPadded = 16;
  void AddPadded(std::string_view name) {
    if (name.size() >= kPadded) [[unlikely]] {
      Add(name);
      return;
    }
    if (bytes_ - used_ < kPadded + 1) Grow(kPadded + 1);
    char* const p = data_ + used_;
    p[0] = static_cast<char>(name.size());
    std::memcpy(p + 1, name.data(), kPadded);
    used_ += 1 + name.size();
  }

  // The `n` names added, as strings, in order.
  std::vector<std::string> Take(std::size_t n) const {
    std::vector<std::string> names;
    names.reserve(n);
    slab::AdviseHuge(names.data(), n * sizeof(std::string));
    const char* const end = data_ + bytes_;
    ForEach([&names, end](std::string_view name) {
      // A name that fits a string's own room is copied in a move of a
      // fixed size, read from the bytes after it where the block has them,
      // and then cut to its length.
      if (name.size() < kShort && end - name.data() >= static_cast<std::ptrdiff_t>(kShort)) {
        names.emplace_back(name.data(), kShort).resize(name.size());
      } else {
        names.emplace_back(name);
      }
    });
    return names;
  }

  // Reads the names added, in order.
  class Reader {
   public:
    explicit Reader(const FirstDrawn& names) : p_(names.data_), end_(names.data_ + names.used_) {}
    bool done() const { return p_ == end_; }
    // The next name; not when done().
    std::string_view Next() {
      std::size_t size = 0;
      for (int shift = 0;; shift += 7) {
        const auto c = static_cast<unsigned char>(*p_++);
        size |= static_cast<std::size_t>(c & 0x7F) << shift;
        if (c < 0x80) break;
      }
      const std::string_view name(p_, size);
      p_ += size;
      return name;
    }

   private:
    const char* p_;
    const char* end_;
  };

  // Calls f(name) for each name added, in order.
  template <typename F>
  void ForEach(F&& f) const {
    for (Reader r(*this); !r.done();) f(r.Next());
  }

 private:
  // The longest string that std::string holds in itself on the usual
  // libraries, and no longer than the padding any name is read with.
  static constexpr std::size_t kShort = 15;

  void Grow(std::size_t need) {
    if (need > SIZE_MAX / 4 - used_) slab::OutOfMemory();
    const std::size_t bytes =
        slab::Rounded(std::max<std::size_t>({2 * bytes_, used_ + need, 4096}));
    data_ = static_cast<char*>(data_ == nullptr ? slab::Allocate(bytes)
                                                : slab::Grow(data_, bytes_, bytes));
    bytes_ = bytes;
  }
  char* data_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t used_ = 0;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_NAMES_FIRST_DRAWN_H_
