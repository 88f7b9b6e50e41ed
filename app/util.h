// Small pieces the command-line tool shares: the output writer and Die.
#ifndef SKELWY_APP_UTIL_H_
#define SKELWY_APP_UTIL_H_

#include <string>
#include <string_view>

#include "app/error.h"

namespace skelwy::app {

/// Where the tool writes its output. Main is handed one; tests use a string.
class Writer {
 public:
  virtual ~Writer() = default;
  /// Writes all of `data`, or returns why it could not.
  virtual Error Write(std::string_view data) = 0;
};

/// Collects everything written, for tests.
class StringWriter final : public Writer {
 public:
  Error Write(std::string_view data) override {
    text += data;
    return {};
  }
  std::string text;
};

/// Writes straight to a file descriptor, retrying short writes.
class FdWriter final : public Writer {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  Error Write(std::string_view data) override;

 private:
  int fd_;
};

/// The error line for `err` at the given local time, as Die writes it:
/// "YYYY/MM/DD HH:MM:SS Error: <text>\n".
std::string ErrorLine(const Error& err);

/// Writes the error line to standard error and ends the process, status 1.
[[noreturn]] void Die(const Error& err);

/// Die for "out of memory", without allocating: it serves as the program's
/// new-handler, so it may run before main and with no memory left at all.
[[noreturn]] void DieOutOfMemory() noexcept;

}  // namespace skelwy::app

#endif  // SKELWY_APP_UTIL_H_
