#include "app/util.h"

#include <unistd.h>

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

std::string ErrorLine(const Error& err) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string line = stamp;
  line += "Error: ";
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

}  // namespace skelwy::app
