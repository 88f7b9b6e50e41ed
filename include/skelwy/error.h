// Errors of the skelwy engine: values with a code, never exceptions.
//
// Running out of memory is the one failure that is thrown, as
// std::bad_alloc, from every function of the library that allocates.
#ifndef SKELWY_ERROR_H_
#define SKELWY_ERROR_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "skelwy/export.h"
#include "skelwy/language.h"

namespace skelwy {

/// Why a pattern does not compile, or a draw gave no name.
enum class ErrorCode : std::uint8_t {
  /// An empty pattern, a closing bracket with no group open.
  kEmptyStack = 1,
  /// A "|" outside every group.
  kInvalidSplit,
  /// A group closed by the other kind of bracket, or left open at the end
  /// of the pattern.
  kUnbalancedGroup,
  /// A draw would have taken more work than Options::draw_work_limit.
  kWorkLimit,
  /// A dictionary key that cannot be a symbol letter: not one Unicode
  /// scalar value, a syntax character of the language (see Syntax()), or
  /// White_Space. Error::letter() gives the key.
  kInvalidLetter,
  /// A dictionary text that is not valid UTF-8. Error::letter() gives the
  /// key it is listed under.
  kInvalidText,
  /// No built-in template has the name asked for.
  kUnknownTemplate,
  /// Learn was given an empty list of names.
  kNoNames,
};

/// The fixed text of a code: "empty stack", "invalid split",
/// "unbalanced group", "work limit", "invalid letter", "invalid text",
/// "unknown template" or "no names".
[[nodiscard]] SKELWY_API std::string_view ToString(ErrorCode code) noexcept;

/// A compile error: its code and, where the error belongs to one character
/// of the pattern, that character's byte offset in the pattern with its
/// surrounding white space trimmed. An empty pattern has no position. An
/// error about a dictionary names its key instead (letter()).
class Error {
 public:
  static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

  constexpr explicit Error(ErrorCode code, std::size_t position = kNoPosition) noexcept
      : code_(code), position_(position) {}

  /// A group still open when the pattern ends: kUnbalancedGroup at the
  /// bracket of the innermost group left open, the last opening bracket
  /// whose closing one is missing.
  [[nodiscard]] static constexpr Error GroupLeftOpen(std::size_t bracket) noexcept {
    Error e(ErrorCode::kUnbalancedGroup, bracket);
    e.left_open_ = true;
    return e;
  }

  /// An error about the dictionary key `letter` (kInvalidLetter or
  /// kInvalidText), which has no position.
  [[nodiscard]] static constexpr Error ForLetter(ErrorCode code, char32_t letter) noexcept {
    Error e(code);
    e.letter_ = letter;
    e.has_letter_ = true;
    return e;
  }

  [[nodiscard]] constexpr ErrorCode code() const noexcept { return code_; }
  [[nodiscard]] constexpr bool has_position() const noexcept { return position_ != kNoPosition; }
  /// The byte offset; kNoPosition when has_position() is false.
  [[nodiscard]] constexpr std::size_t position() const noexcept { return position_; }
  /// Whether this is a group left open, found only at the end of the
  /// pattern: position() is then the bracket that opened it.
  [[nodiscard]] constexpr bool left_open() const noexcept { return left_open_; }
  /// Whether the error is about one dictionary key, which letter() gives
  /// (as a number: it may be no valid code point at all).
  [[nodiscard]] constexpr bool has_letter() const noexcept { return has_letter_; }
  [[nodiscard]] constexpr char32_t letter() const noexcept { return letter_; }

  /// The text the command line shows: "pos: 1 error: invalid split" with a
  /// position, the code's own text without one. A group left open shows
  /// "unbalanced group" alone: the error is found at the end of the
  /// pattern, not at its bracket. An error about a dictionary key names it
  /// in U+ form: "invalid letter U+003C", "invalid text for letter U+0073".
  [[nodiscard]] SKELWY_API std::string Text() const;

  friend constexpr bool operator==(const Error&, const Error&) = default;

 private:
  ErrorCode code_;
  bool left_open_ = false;
  bool has_letter_ = false;
  char32_t letter_ = 0;
  std::size_t position_;
};

/// A value or the error that prevented it: an Error unless the second
/// argument names another type of error (the command line has its own).
///
/// Held in a union of its own rather than a std::variant, whose header
/// would be most of what including the library's headers costs.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, E>);
  static_assert(!std::is_reference_v<T>);
  static_assert(std::is_nothrow_move_constructible_v<E>);

 public:
  Result(T value) : ok_(true) {  // NOLINT: implicit on purpose
    ::new (static_cast<void*>(&value_)) T(std::move(value));
  }
  Result(E error) noexcept : ok_(false) {  // NOLINT: implicit on purpose
    ::new (static_cast<void*>(&error_)) E(std::move(error));
  }

  Result(const Result& other) : ok_(other.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(other.value_);
    } else {
      ::new (static_cast<void*>(&error_)) E(other.error_);
    }
  }
  Result(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : ok_(other.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(std::move(other.value_));
    } else {
      ::new (static_cast<void*>(&error_)) E(std::move(other.error_));
    }
  }
  Result& operator=(const Result& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  Result& operator=(Result&& other) noexcept(
      std::is_nothrow_move_constructible_v<T>&& std::is_nothrow_move_assignable_v<T>) {
    if (this != &other) Assign(std::move(other));
    return *this;
  }
  ~Result() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~E();
    }
  }

  [[nodiscard]] bool ok() const noexcept { return ok_; }
  explicit operator bool() const noexcept { return ok_; }

  /// The value; the program aborts when there is none.
  [[nodiscard]] T& value() & { return *Get(this); }
  [[nodiscard]] const T& value() const& { return *Get(this); }
  [[nodiscard]] T&& value() && { return std::move(*Get(this)); }
  [[nodiscard]] T& operator*() & { return value(); }
  [[nodiscard]] const T& operator*() const& { return value(); }
  [[nodiscard]] T* operator->() { return Get(this); }
  [[nodiscard]] const T* operator->() const { return Get(this); }

  /// The value, or `fallback` made into a T when there is none.
  template <typename U>
  [[nodiscard]] T value_or(U&& fallback) const& {
    return ok_ ? value_ : static_cast<T>(std::forward<U>(fallback));
  }
  template <typename U>
  [[nodiscard]] T value_or(U&& fallback) && {
    return ok_ ? std::move(value_) : static_cast<T>(std::forward<U>(fallback));
  }

  /// The error; the program aborts when the result holds a value.
  [[nodiscard]] const E& error() const {
    if (ok_) std::abort();
    return error_;
  }

 private:
  template <typename Self>
  static auto* Get(Self* self) {
    if (!self->ok_) std::abort();
    return &self->value_;
  }

  // Left as it was when making the new value throws.
  template <typename Other>
  void Assign(Other&& other) {
    if (ok_ && other.ok_) {
      value_ = std::forward<Other>(other).value_;
    } else if (!ok_ && !other.ok_) {
      error_ = std::forward<Other>(other).error_;
    } else if (ok_) {
      E error(std::forward<Other>(other).error_);
      value_.~T();
      ::new (static_cast<void*>(&error_)) E(std::move(error));
      ok_ = false;
    } else {
      E kept(std::move(error_));
      error_.~E();
      try {
        ::new (static_cast<void*>(&value_)) T(std::forward<Other>(other).value_);
      } catch (...) {
        ::new (static_cast<void*>(&error_)) E(std::move(kept));
        throw;
      }
      ok_ = true;
    }
  }

  bool ok_;
  union {
    T value_;
    E error_;
  };
};

}  // namespace skelwy

#endif  // SKELWY_ERROR_H_
