// The skelwy command: settings, one action, exit.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/generate.h"
#include "app/printer.h"
#include "app/util.h"
#include "skelwy/templates.h"
#include "skelwy/version.h"

namespace skelwy::app {
namespace {

int Main(Writer& output, const std::vector<std::string>& args) {
  Result<Config> conf = InitConfig(output, args);
  if (!conf.ok()) Die(conf.error());
  Config& c = *conf;

  if (c.Showversion) {
    std::string line = "This is skelwy version ";
    line += Version();
    line += '\n';
    if (Error err = output.Write(line)) Die(err);
    return 0;
  }
  if (c.Listshortcuts) {
    if (Error err = ListTemplates(output)) Die(err);
    return 0;
  }
  if (c.Code.empty()) {
    std::string usage(UsageText);
    usage += '\n';
    if (Error err = output.Write(usage)) Die(err);
  }
  if (const Template* t = FindTemplate(c.Code)) c.Code = t->pattern;

  Result<NameList> names = Generate(c.Count, c.Code);
  if (!names.ok()) Die(names.error());
  if (Error err = PrintColumns(*names, output)) Die(err);
  return 0;
}

// An allocation that fails ends the run with the error line at once, rather
// than throwing: with the memory gone, the exception itself may find none,
// and before main no handler would catch it. Installed ahead of every other
// initialiser linked into the program; those of shared libraries run
// earlier still.
__attribute__((constructor(101))) void EndRunsOutOfMemory() {
  std::set_new_handler(DieOutOfMemory);
}

}  // namespace
}  // namespace skelwy::app

int main(int argc, char** argv) {
  // A reader that goes away early ends the run quietly, as with other tools,
  // even when the parent left SIGPIPE ignored or blocked.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
  skelwy::app::FdWriter output(STDOUT_FILENO);
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return skelwy::app::Main(output, args);
  } catch (const std::bad_alloc&) {
    // Thrown by hand, or for an array size past all memory.
    skelwy::app::DieOutOfMemory();
  } catch (const std::length_error&) {
    // A container asked to outgrow its maximum size: the same exhaustion.
    skelwy::app::DieOutOfMemory();
  }
}
