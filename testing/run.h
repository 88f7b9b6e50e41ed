// Runs the built skelwy binary and captures what it did, for end-to-end
// tests.
#ifndef SKELWY_TESTING_RUN_H_
#define SKELWY_TESTING_RUN_H_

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

}  // namespace skelwy::testing

#endif  // SKELWY_TESTING_RUN_H_
