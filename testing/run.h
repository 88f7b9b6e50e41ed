// Runs the built skelwy binary and captures what it did, for end-to-end
// tests.
#ifndef SKELWY_TESTING_RUN_H_
#define SKELWY_TESTING_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skelwy::testing {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

/// Runs the binary with `args`; `stdout_path`, when set, replaces the
/// captured standard output (for example "/dev/full").
Outcome RunSkelwy(const std::vector<std::string>& args, const char* stdout_path = nullptr);

/// How the child finds SIGPIPE when it starts.
enum class Sigpipe { kDefault, kIgnored, kBlocked };

/// The conditions of a run beyond its arguments.
struct RunOptions {
  /// Replaces the captured standard output (for example "/dev/full").
  const char* stdout_path = nullptr;
  /// When set, standard output is a pipe whose read end is closed after this
  /// many bytes have been read; 0 closes it before the child starts.
  bool close_stdout = false;
  std::size_t close_stdout_after = 0;
  Sigpipe sigpipe = Sigpipe::kDefault;
  /// Caps on the child's address space and stack (setrlimit before exec); 0
  /// leaves the inherited limit.
  std::uint64_t address_space_limit = 0;
  std::uint64_t stack_limit = 0;
};

Outcome RunSkelwyWith(const std::vector<std::string>& args, const RunOptions& options);

}  // namespace skelwy::testing

#endif  // SKELWY_TESTING_RUN_H_
