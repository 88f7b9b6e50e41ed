// A stack that lives in place while shallow and on the heap when deep, so
// that the interpreter's nesting costs no call stack and, usually, no
// allocation.
#ifndef SKELWY_PATTERN_INTERPRETER_SMALL_STACK_H_
#define SKELWY_PATTERN_INTERPRETER_SMALL_STACK_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace skelwy::internal {

template <typename T>
class SmallStack {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  SmallStack() = default;
  SmallStack(const SmallStack&) = delete;
  SmallStack& operator=(const SmallStack&) = delete;

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  /// The entries, bottom first.
  const T* data() const { return data_; }
  const T& Top() const { return data_[size_ - 1]; }
  /// The entry `i` below the top.
  const T& Below(std::size_t i) const { return data_[size_ - 1 - i]; }
  T Pop() { return data_[--size_]; }
  void Push(T v) {
    if (size_ == cap_) [[unlikely]]
      Grow();
    data_[size_++] = v;
  }

 private:
  void Grow() {
    auto bigger = std::make_unique_for_overwrite<T[]>(cap_ * 2);
    std::memcpy(bigger.get(), data_, size_ * sizeof(T));
    heap_ = std::move(bigger);
    data_ = heap_.get();
    cap_ *= 2;
  }

  static constexpr std::size_t kInline = 32;
  T inline_[kInline];
  std::unique_ptr<T[]> heap_;
  T* data_ = inline_;
  std::size_t size_ = 0;
  std::size_t cap_ = kInline;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_SMALL_STACK_H_
