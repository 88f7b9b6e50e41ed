/*
 * Starts the binary in a child process, collects its two output streams through pipes and reduces
 * its end to one status number. The child sets up its descriptors, SIGPIPE state and limits
 * between fork and exec, while the parent drains the pipes. Only after both are closed does the
 * parent wait for the child, since a child stuck on a full pipe would never exit.
 */
#include "testing/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace skelwy::testing {
namespace {

// Runs in the child, so failure leaves through _exit with 126, apart from the 127 of a failed
// exec. Soft and hard limits are both set.
void Limit(int resource, std::uint64_t bytes) {
  if (bytes == 0) return;
  const rlimit lim{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(resource, &lim) != 0) _exit(126);
}

}  // namespace

Outcome RunSkelwy(const std::vector<std::string>& args, const char* stdout_path) {
  RunOptions options;
  options.stdout_path = stdout_path;
  return RunSkelwyWith(args, options);
}

Outcome RunSkelwyWith(const std::vector<std::string>& args, const RunOptions& options) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::abort();
  const bool closed_from_start = options.close_stdout && options.close_stdout_after == 0;
  if (closed_from_start) {
    close(out[0]);
    out[0] = -1;
  }
  // Everything the child needs is built before fork: only async-signal-safe
  // calls run between fork and exec.
  std::string prog = SKELWY_BINARY;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  argv.push_back(prog.data());
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    if (options.stdout_path != nullptr) {
      const int fd = open(options.stdout_path, O_WRONLY);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    // A read end kept here would survive exec, and the child's writes would not raise SIGPIPE once
    // the parent closes its own.
    if (out[0] >= 0) close(out[0]);
    close(err[0]);
    struct sigaction sa = {};
    sa.sa_handler = options.sigpipe == Sigpipe::kIgnored ? SIG_IGN : SIG_DFL;
    sigaction(SIGPIPE, &sa, nullptr);
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    // The signal mask and an ignored disposition both carry over exec.
    sigprocmask(options.sigpipe == Sigpipe::kBlocked ? SIG_BLOCK : SIG_UNBLOCK, &pipe_only,
                nullptr);
    Limit(RLIMIT_AS, options.address_space_limit);
    Limit(RLIMIT_STACK, options.stack_limit);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  // With its own write ends open, the parent would never read end of file.
  close(out[1]);
  close(err[1]);
  Outcome o;
  // Read both pipes as they fill, so that neither can block the child.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&o.out, &o.err};
  int open_fds = closed_from_start ? 1 : 2;
  char buf[1 << 16];
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) sinks[i]->append(buf, static_cast<std::size_t>(n));
      // A read takes up to 65536 bytes, so with a threshold of 10, `out` can end up longer than
      // 10.
      const bool enough =
          i == 0 && options.close_stdout && o.out.size() >= options.close_stdout_after;
      if (n <= 0 || enough) {
        close(fds[i].fd);
        // poll skips negative descriptors and zeroes their revents.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by SIGPIPE, signal 13, gives 141.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return o;
}

}  // namespace skelwy::testing
