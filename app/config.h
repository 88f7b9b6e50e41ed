// Settings: the command line laid over built-in defaults, and the template
// catalogue.
#ifndef SKELWY_APP_CONFIG_H_
#define SKELWY_APP_CONFIG_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/util.h"
#include "skelwy/error.h"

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

/// One built-in template.
struct Template {
  std::string_view name;
  std::string_view pattern;
};

/// The template catalogue: 21 entries in ascending byte order of name.
std::span<const Template> Templates();

/// The pattern of the template named exactly `name`, if there is one.
std::optional<std::string_view> TemplatePattern(std::string_view name);

/// Writes the template names, one per line, in ascending byte order.
Error ListTemplates(Writer& output);

}  // namespace skelwy::app

#endif  // SKELWY_APP_CONFIG_H_
