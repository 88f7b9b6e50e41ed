// Errors of the skelwy engine: values with a code, never exceptions.
//
// Running out of memory is the one failure that is thrown, as
// std::bad_alloc, from every function of the library that allocates.
#ifndef SKELWY_ERROR_H_
#define SKELWY_ERROR_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "skelwy/export.h"

namespace skelwy {

/// Why a pattern does not compile.
enum class ErrorCode : std::uint8_t {
  /// An empty pattern, a closing bracket with no group open.
  kEmptyStack = 1,
  /// A "|" outside every group.
  kInvalidSplit,
  /// A group closed by the other kind of bracket, or left open.
  kUnbalancedGroup,
};

/// The fixed text of a code: "empty stack", "invalid split" or
/// "unbalanced group".
SKELWY_API std::string_view ToString(ErrorCode code) noexcept;

/// A compile error: its code and, where the error belongs to one character
/// of the pattern, that character's byte offset in the pattern with its
/// surrounding white space trimmed.
class Error {
 public:
  static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

  constexpr explicit Error(ErrorCode code, std::size_t position = kNoPosition) noexcept
      : code_(code), position_(position) {}

  constexpr ErrorCode code() const noexcept { return code_; }
  constexpr bool has_position() const noexcept { return position_ != kNoPosition; }
  /// The byte offset; kNoPosition when has_position() is false.
  constexpr std::size_t position() const noexcept { return position_; }

  /// The text the command line shows: "pos: 1 error: invalid split" with a
  /// position, the code's own text ("unbalanced group") without one.
  [[nodiscard]] SKELWY_API std::string Text() const;

  friend constexpr bool operator==(const Error&, const Error&) = default;

 private:
  ErrorCode code_;
  std::size_t position_;
};

/// A value or the Error that prevented it.
template <typename T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>);

 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Error error) : v_(std::in_place_index<1>, error) {}         // NOLINT: implicit on purpose

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  /// The value; the program aborts when there is none.
  T& value() & { return *Get(this); }
  const T& value() const& { return *Get(this); }
  T&& value() && { return std::move(*Get(this)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return Get(this); }
  const T* operator->() const { return Get(this); }

  /// The error; the program aborts when the result holds a value.
  const Error& error() const {
    if (ok()) std::abort();
    return *std::get_if<1>(&v_);
  }

 private:
  template <typename Self>
  static auto* Get(Self* self) {
    if (!self->ok()) std::abort();
    return std::get_if<0>(&self->v_);
  }
  std::variant<T, Error> v_;
};

}  // namespace skelwy

#endif  // SKELWY_ERROR_H_
