// Settings: the command line laid over built-in defaults, and the template
// catalogue.
#ifndef SKELWY_APP_CONFIG_H_
#define SKELWY_APP_CONFIG_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/error.h"
#include "app/util.h"

namespace skelwy::app {

/// The settings record.
struct Config {
  bool Showversion = false;
  bool Listshortcuts = false;
  std::string Code;
  std::int64_t Count = 0;

  friend bool operator==(const Config&, const Config&) = default;
};

inline constexpr std::int64_t DefaultCount = 160;

/// The fixed usage text, without a final newline.
extern const std::string_view UsageText;

/// Reads `args` (the program's arguments without the program name) over the
/// defaults. A help request writes UsageText and "\n" to `output` and ends
/// the process with status 0.
Result<Config> InitConfig(Writer& output, const std::vector<std::string>& args);

}  // namespace skelwy::app

#endif  // SKELWY_APP_CONFIG_H_
