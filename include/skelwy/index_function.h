// The caller's own choices, as a compiled pattern asks for them.
#ifndef SKELWY_INDEX_FUNCTION_H_
#define SKELWY_INDEX_FUNCTION_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "skelwy/language.h"

namespace skelwy {

/// Given n > 0, returns an index in [0, n); an answer out of range is
/// folded back in (modulo n).
///
/// Holds a copy of any callable that takes and returns std::int64_t, as
/// std::function<std::int64_t(std::int64_t)> would: a lambda, a function
/// pointer or a std::function. A null function pointer or an empty
/// std::function makes an empty IndexFunction, as does the default one.
/// The callable is called as a non-const lvalue, so a mutable lambda may
/// keep state; it may throw, and what it throws passes through the draw
/// that asked (see Pattern).
///
/// Written here rather than taken from `<functional>`, which would more than
/// double what including the library's headers costs.
class IndexFunction {
 public:
  IndexFunction() noexcept = default;
  IndexFunction(std::nullptr_t) noexcept {}  // NOLINT: as std::function

  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, IndexFunction> &&
           std::is_copy_constructible_v<std::decay_t<F>> &&
           std::is_invocable_r_v<std::int64_t, std::decay_t<F>&, std::int64_t>)
      IndexFunction(F&& f) {  // NOLINT: implicit, as std::function's
    using D = std::decay_t<F>;
    // A null function pointer or an empty std::function holds nothing to call.
    if constexpr (std::is_constructible_v<bool, const D&>) {
      if (!static_cast<bool>(f)) return;
    }
    target_ = new D(std::forward<F>(f));
    ops_ = &kOps<D>;
  }

  IndexFunction(const IndexFunction& other)
      : target_(other.ops_ != nullptr ? other.ops_->copy(other.target_) : nullptr),
        ops_(other.ops_) {}
  IndexFunction(IndexFunction&& other) noexcept
      : target_(std::exchange(other.target_, nullptr)), ops_(std::exchange(other.ops_, nullptr)) {}
  IndexFunction& operator=(const IndexFunction& other) {
    if (this != &other) IndexFunction(other).swap(*this);
    return *this;
  }
  IndexFunction& operator=(IndexFunction&& other) noexcept {
    IndexFunction(std::move(other)).swap(*this);
    return *this;
  }
  ~IndexFunction() {
    if (ops_ != nullptr) ops_->destroy(target_);
  }

  void swap(IndexFunction& other) noexcept {
    std::swap(target_, other.target_);
    std::swap(ops_, other.ops_);
  }

  /// Whether it holds a callable.
  explicit operator bool() const noexcept { return ops_ != nullptr; }
  [[nodiscard]] friend bool operator==(const IndexFunction& f, std::nullptr_t) noexcept {
    return !f;
  }

  /// Calls the callable; the program aborts when there is none.
  [[nodiscard]] std::int64_t operator()(std::int64_t n) const {
    if (ops_ == nullptr) std::abort();
    return ops_->call(target_, n);
  }

 private:
  struct Ops {
    std::int64_t (*call)(void*, std::int64_t);
    void* (*copy)(const void*);
    void (*destroy)(void*) noexcept;
  };
  template <typename D>
  static constexpr Ops kOps = {
      [](void* p, std::int64_t n) -> std::int64_t { return (*static_cast<D*>(p))(n); },
      [](const void* p) -> void* { return new D(*static_cast<const D*>(p)); },
      [](void* p) noexcept { delete static_cast<D*>(p); },
  };

  void* target_ = nullptr;
  const Ops* ops_ = nullptr;
};

}  // namespace skelwy

#endif  // SKELWY_INDEX_FUNCTION_H_
