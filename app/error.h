// The program's error values.
//
// Failures travel as values up to main, which prints them. An error that
// crosses a layer is wrapped: the new error has its own text, "context:
// cause", and keeps the cause attached, so that a caller can still tell
// what went wrong underneath.
#ifndef SKELWY_APP_ERROR_H_
#define SKELWY_APP_ERROR_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "skelwy/error.h"

namespace skelwy::app {

class Error {
 public:
  /// The empty value: no error.
  Error() = default;

  /// A new error with the given text and no cause.
  explicit Error(std::string text) : node_(std::make_shared<Node>(Node{std::move(text), {}})) {}

  /// A new error with its own full text that wraps `cause`.
  static Error Wrap(std::string text, const Error& cause) {
    Error e;
    e.node_ = std::make_shared<Node>(Node{std::move(text), cause.node_});
    return e;
  }

  /// "context: <cause's text>", wrapping `cause`.
  static Error WithContext(std::string_view context, const Error& cause) {
    std::string text(context);
    text += ": ";
    text += cause.Text();
    return Wrap(std::move(text), cause);
  }

  explicit operator bool() const { return node_ != nullptr; }

  /// The error's text; empty for the empty value.
  const std::string& Text() const {
    static const std::string kNone;
    return node_ ? node_->text : kNone;
  }

  /// The wrapped cause, or the empty value.
  Error Cause() const {
    Error e;
    if (node_) e.node_ = node_->cause;
    return e;
  }

  friend bool operator==(const Error& a, const Error& b) { return a.node_ == b.node_; }

 private:
  struct Node {
    std::string text;
    std::shared_ptr<const Node> cause;
  };
  std::shared_ptr<const Node> node_;
};

/// A value or the program's Error: the engine's one Result type.
template <typename T>
using Result = skelwy::Result<T, Error>;

}  // namespace skelwy::app

#endif  // SKELWY_APP_ERROR_H_
