// A batch of drawn texts, held in one buffer: what Pattern::DrawBatch
// appends to.
#ifndef SKELWY_BATCH_H_
#define SKELWY_BATCH_H_

#include <cstddef>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "skelwy/export.h"

namespace skelwy {

namespace internal {

// An allocator whose default-initialisation of an element leaves it
// unwritten: a batch sizes its bounds for every draw, and its text's room
// ahead of the draws, and zero-filling them first would be a pass over
// memory, on one thread, that the draws then write again (on several, for
// a seeded batch).
template <typename T>
struct Unfilled : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = Unfilled<U>;
  };
  Unfilled() = default;
  template <typename U>
  Unfilled(const Unfilled<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using BatchBounds = std::vector<std::size_t, Unfilled<std::size_t>>;
using BatchText = std::vector<char, Unfilled<char>>;

}  // namespace internal

/// Texts drawn into one buffer, for drawing many names without a string
/// each: a random-access range of std::string_view.
///
/// The views (from operator[] or the iterators) stay valid until the next
/// DrawBatch into this batch, whether it returns or throws, or until the
/// batch is assigned to or destroyed: a later DrawBatch may move the text.
/// clear() drops the texts without moving the rest of it.
class SKELWY_API Batch {
 public:
  class const_iterator;
  using value_type = std::string_view;
  using size_type = std::size_t;
  using iterator = const_iterator;

  Batch() = default;
  /// A batch whose every text is followed by at least `padding` readable
  /// bytes of unspecified value, for a caller that reads texts in whole
  /// words. A default batch promises none.
  explicit Batch(std::size_t padding) noexcept : padding_(padding) {}

  [[nodiscard]] std::size_t size() const noexcept { return bounds_.size() / 2; }
  [[nodiscard]] bool empty() const noexcept { return bounds_.empty(); }
  [[nodiscard]] std::string_view operator[](std::size_t i) const noexcept {
    return std::string_view(text_.data() + bounds_[2 * i], bounds_[2 * i + 1] - bounds_[2 * i]);
  }
  [[nodiscard]] const_iterator begin() const noexcept;
  [[nodiscard]] const_iterator end() const noexcept;

  /// Drops the texts and keeps the memory.
  void clear() noexcept {
    used_ = 0;
    bounds_.clear();
  }

 private:
  friend class Pattern;
  internal::BatchText text_;  // its size is the room; used_ bytes hold the texts
  std::size_t used_ = 0;
  internal::BatchBounds bounds_;  // where each text begins and ends
  std::size_t padding_ = 0;
};

/// Walks a Batch's texts in order; what it points at is a std::string_view
/// made on each access, so `*it` is a value, not a reference.
class Batch::const_iterator {
 public:
  // No iterator tags, which would need <iterator>: the standard then takes
  // it as a random-access iterator for ranges, and as an input iterator
  // for the older algorithms, since `*it` is no reference.
  using value_type = std::string_view;
  using reference = std::string_view;
  using difference_type = std::ptrdiff_t;

  const_iterator() = default;

  [[nodiscard]] std::string_view operator*() const noexcept { return (*batch_)[i_]; }
  [[nodiscard]] std::string_view operator[](difference_type n) const noexcept {
    return (*batch_)[static_cast<std::size_t>(static_cast<difference_type>(i_) + n)];
  }
  const_iterator& operator++() noexcept { return ++i_, *this; }
  const_iterator operator++(int) noexcept { return {batch_, i_++}; }
  const_iterator& operator--() noexcept { return --i_, *this; }
  const_iterator operator--(int) noexcept { return {batch_, i_--}; }
  const_iterator& operator+=(difference_type n) noexcept {
    i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
    return *this;
  }
  const_iterator& operator-=(difference_type n) noexcept { return *this += -n; }
  [[nodiscard]] friend const_iterator operator+(const_iterator it, difference_type n) noexcept {
    return it += n;
  }
  [[nodiscard]] friend const_iterator operator+(difference_type n, const_iterator it) noexcept {
    return it += n;
  }
  [[nodiscard]] friend const_iterator operator-(const_iterator it, difference_type n) noexcept {
    return it -= n;
  }
  [[nodiscard]] friend difference_type operator-(const const_iterator& a,
                                                 const const_iterator& b) noexcept {
    return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
  }
  [[nodiscard]] friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
    return a.i_ == b.i_;
  }
  [[nodiscard]] friend auto operator<=>(const const_iterator& a, const const_iterator& b) noexcept {
    return a.i_ <=> b.i_;
  }

 private:
  friend class Batch;
  const_iterator(const Batch* batch, std::size_t i) noexcept : batch_(batch), i_(i) {}
  const Batch* batch_ = nullptr;
  std::size_t i_ = 0;
};

inline Batch::const_iterator Batch::begin() const noexcept { return {this, 0}; }
inline Batch::const_iterator Batch::end() const noexcept { return {this, size()}; }

}  // namespace skelwy

#endif  // SKELWY_BATCH_H_
