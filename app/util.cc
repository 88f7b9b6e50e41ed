#include "app/util.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace skelwy::app {

Error FdWriter::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error(std::string("could not write output: ") + std::strerror(errno));
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

namespace {

// "YYYY/MM/DD HH:MM:SS Error: " into `line`, which holds 64 bytes; returns
// its length.
std::size_t ErrorPrefix(char* line) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int n =
      std::snprintf(line, 64, "%04d/%02d/%02d %02d:%02d:%02d Error: ", local.tm_year + 1900,
                    local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), 63) : 0;
}

}  // namespace

std::string ErrorLine(const Error& err) {
  char prefix[64];
  std::string line(prefix, ErrorPrefix(prefix));
  line += err.Text();
  if (line.back() != '\n') line += '\n';
  return line;
}

void Die(const Error& err) {
  FdWriter stderr_writer(STDERR_FILENO);
  // Nothing is left to report a failure to if standard error itself fails.
  (void)stderr_writer.Write(ErrorLine(err));
  std::exit(1);
}

void DieOutOfMemory() noexcept {
  // A batch's threads may run out at once: the first says so and ends the
  // process, the others wait for that.
  static std::atomic<bool> dying{false};
  if (dying.exchange(true)) {
    for (;;) pause();
  }
  constexpr std::string_view kText = "out of memory\n";
  char line[64 + kText.size()];
  std::size_t n = ErrorPrefix(line);
  std::memcpy(line + n, kText.data(), kText.size());
  n += kText.size();
  // Not through FdWriter: its error for a failed write is built on the heap.
  for (const char* p = line; n > 0;) {
    const ssize_t written = ::write(STDERR_FILENO, p, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    p += written;
    n -= static_cast<std::size_t>(written);
  }
  // Standard output is written directly, so nothing waits in a buffer, and
  // the destructors that exit would run might want memory themselves.
  _exit(1);
}

}  // namespace skelwy::app
