// The command-line option parser: GNU-style long options ("--count=5",
// "--count 5") and words of short letters ("-lc5"), mixed freely with
// positional arguments, plus the integer and boolean conversions of values.
//
// A bad argument ends the parse with an error value; the parser itself never
// prints. A help request ("--help", or the letter h, when no option takes
// those names) calls the installed help handler.
#ifndef SKELWY_APP_FLAGS_H_
#define SKELWY_APP_FLAGS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/error.h"

namespace skelwy::app {

/// An option's value: a boolean or a signed 64-bit integer.
using FlagValue = std::variant<bool, std::int64_t>;

/// Reads an integer: optional sign, then decimal, 0x/0o/0b-prefixed or
/// leading-zero octal digits, with single underscores between digits. The
/// error text is `integer: parsing "<value>": <reason>`.
Result<std::int64_t> ParseInteger(std::string_view text);

/// Reads one of 1 t T TRUE true True / 0 f F FALSE false False. The error
/// text is `boolean: parsing "<value>": invalid syntax`.
Result<bool> ParseBoolean(std::string_view text);

/// One defined option and its state during a parse.
struct Flag {
  std::string name;    // long name, also the settings key
  char shorthand;      // short letter
  std::string usage;   // one-line description
  FlagValue value;     // current value: the default until the command line sets it
  bool given = false;  // set by the first accepted value, never cleared

  bool IsBool() const { return std::holds_alternative<bool>(value); }
  /// "-c, --count": how error messages name the option.
  std::string DisplayName() const;
};

class FlagSet {
 public:
  /// Called on a help request. When it returns, Parse stops with an error.
  using HelpHandler = std::function<void()>;

  void Bool(std::string name, char shorthand, bool value, std::string usage);
  void Int64(std::string name, char shorthand, std::int64_t value, std::string usage);
  void SetHelpHandler(HelpHandler handler) { help_ = std::move(handler); }

  /// Reads `args` (without the program name) from left to right; the first
  /// bad argument ends the parse and is returned.
  Error Parse(const std::vector<std::string>& args);

  /// The positional arguments, in command-line order.
  const std::vector<std::string>& Args() const { return positional_; }

  /// The defined options, in definition order.
  const std::vector<Flag>& Flags() const { return flags_; }

 private:
  Flag* FindLong(std::string_view name);
  Flag* FindShort(char letter);
  Error Set(Flag& flag, std::string_view value);
  Error Help();
  // Each returns the index of the next argument to read, or an error.
  Result<std::size_t> ParseLong(const std::vector<std::string>& args, std::size_t i);
  Result<std::size_t> ParseShorts(const std::vector<std::string>& args, std::size_t i);

  std::vector<Flag> flags_;
  std::vector<std::string> positional_;
  HelpHandler help_;
};

}  // namespace skelwy::app

#endif  // SKELWY_APP_FLAGS_H_
