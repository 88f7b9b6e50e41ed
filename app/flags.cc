/*
 * Turns a command line into typed option values and a list of positional arguments, stopping at
 * the first bad argument. Parse walks the arguments by index and hands each option word to the
 * long or the short reader, which finds the option, settles which text is its value and returns
 * the index to read next. Both readers store through Set, which picks the conversion by the type
 * the option already holds and wraps a failure in the option's display name. Options must be
 * defined before Parse runs, since an undefined name is an error.
 */
#include "app/flags.h"

#include <limits>

#include "app/quote.h"

namespace skelwy::app {
namespace {

constexpr std::string_view kSyntax = "invalid syntax";
constexpr std::string_view kRange = "value out of range";

Error ConversionError(std::string_view label, std::string_view text, std::string_view reason) {
  std::string message(label);
  message += ": parsing ";
  message += Quote(text);
  message += ": ";
  message += reason;
  return Error(std::move(message));
}

// The value of c as a digit in any base up to 16, or -1.
int DigitValue(char c) {
  // The base is left to the caller: '8' gives 8 even in an octal number, and ParseInteger rejects
  // it because 8 is not below the base.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Result<std::int64_t> ParseInteger(std::string_view text) {
  auto fail = [text](std::string_view reason) {
    return Result<std::int64_t>(ConversionError("integer", text, reason));
  };
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  bool prefixed = false;
  // A prefix counts only with something after it, so "0x" alone reads as
  // octal and fails on the x.
  if (digits.size() >= 3 && digits[0] == '0') {
    switch (digits[1]) {
      case 'x':
      case 'X':
        base = 16;
        break;
      case 'o':
      case 'O':
        base = 8;
        break;
      case 'b':
      case 'B':
        base = 2;
        break;
      default:
        break;
    }
    // Without a recognised letter the base is still 10 and nothing is removed, so "0_7" keeps its
    // zero and goes on to the octal rule.
    if (base != 10) {
      prefixed = true;
      digits.remove_prefix(2);
    }
  }
  // "017" gives 1 * 8 + 7 = 15 and "08" fails on the 8, while a lone "0" stays decimal.
  if (!prefixed && digits.size() >= 2 && digits[0] == '0') base = 8;  // the 0 stays a digit
  // Catches the empty text and a sign with nothing after it.
  if (digits.empty()) return fail(kSyntax);

  // The whole text must be well-formed before the range matters: a number
  // that is too long and also malformed is a syntax error.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  bool overflow = false;
  // True at the start only after a prefix, so "0x_1F" is accepted and "_1" is not.
  bool underscore_allowed = prefixed;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char c = digits[i];
    if (c == '_') {
      // The next character must then be a digit; a second underscore or the
      // end of the text fails here, anything else fails as a digit below.
      if (!underscore_allowed || i + 1 == digits.size()) return fail(kSyntax);
      underscore_allowed = false;
      continue;
    }
    const int d = DigitValue(c);
    if (d < 0 || d >= base) return fail(kSyntax);
    underscore_allowed = true;
    const auto ud = static_cast<std::uint64_t>(d);
    // Tests before multiplying, so the unsigned arithmetic cannot wrap. For 9223372036854775807
    // the last step compares 922337203685477580 with (limit - 7) / 10, which is equal and passes;
    // a final 8 lowers the quotient by one and overflows, unless the number is negative and the
    // limit one higher. Once set, the flag stays set while the scan goes on looking for bad
    // characters.
    if (!overflow && magnitude > (limit - ud) / static_cast<std::uint64_t>(base)) overflow = true;
    if (!overflow) magnitude = magnitude * static_cast<std::uint64_t>(base) + ud;
  }
  if (overflow) return fail(kRange);
  // Negating in unsigned arithmetic reaches the smallest int64 too.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

Result<bool> ParseBoolean(std::string_view text) {
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (text == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (text == f) return false;
  }
  return ConversionError("boolean", text, kSyntax);
}

std::string Flag::DisplayName() const {
  std::string display = "-";
  display += shorthand;
  display += ", --";
  display += name;
  return display;
}

void FlagSet::Bool(std::string name, char shorthand, bool value, std::string usage) {
  // The type of the default fixes the option's kind, which IsBool later reads back from the value.
  flags_.push_back({std::move(name), shorthand, std::move(usage), value});
}

void FlagSet::Int64(std::string name, char shorthand, std::int64_t value, std::string usage) {
  flags_.push_back({std::move(name), shorthand, std::move(usage), value});
}

Flag* FlagSet::FindLong(std::string_view name) {
  for (Flag& flag : flags_) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

Flag* FlagSet::FindShort(char letter) {
  for (Flag& flag : flags_) {
    if (flag.shorthand == letter) return &flag;
  }
  return nullptr;
}

Error FlagSet::Help() {
  // The handler may end the process. If it returns, or none is installed, the error below still
  // stops the parse.
  if (help_) help_();
  return Error("help requested");
}

// A rejected value leaves both the option's value and its given mark as they were; a repeated
// option keeps the last accepted value.
Error FlagSet::Set(Flag& flag, std::string_view value) {
  Error cause;
  if (flag.IsBool()) {
    const Result<bool> parsed = ParseBoolean(value);
    if (parsed.ok()) flag.value = *parsed;
    if (!parsed.ok()) cause = parsed.error();
  } else {
    const Result<std::int64_t> parsed = ParseInteger(value);
    if (parsed.ok()) flag.value = *parsed;
    if (!parsed.ok()) cause = parsed.error();
  }
  if (cause) {
    return Error("invalid argument " + Quote(value) + " for " + Quote(flag.DisplayName()) +
                 " flag: " + cause.Text());
  }
  flag.given = true;
  return {};
}

Error FlagSet::Parse(const std::vector<std::string>& args) {
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') {  // also "" and "-"
      positional_.push_back(arg);
      ++i;
      continue;
    }
    // Reached only when no option before it took "--" as its value. Everything after it is
    // positional, a second "--" included.
    if (arg == "--") {
      positional_.insert(positional_.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         args.end());
      return {};
    }
    const Result<std::size_t> next = arg[1] == '-' ? ParseLong(args, i) : ParseShorts(args, i);
    if (!next.ok()) return next.error();
    i = *next;
  }
  return {};
}

Result<std::size_t> FlagSet::ParseLong(const std::vector<std::string>& args, std::size_t i) {
  // Steps past the option word, so that args[i] below is the following argument.
  const std::string& arg = args[i++];
  const std::string_view text = std::string_view(arg).substr(2);  // not empty: arg is not "--"
  if (text[0] == '-' || text[0] == '=') return Error("bad flag syntax: " + arg);
  const std::size_t eq = text.find('=');
  const std::string_view name = text.substr(0, eq);
  Flag* flag = FindLong(name);
  if (flag == nullptr) {
    // Looked up after the defined options, so an option named help would win. A value attached
    // with "=" is ignored here.
    if (name == "help") return Help();
    return Error("unknown flag: --" + std::string(name));
  }
  std::string_view value;
  if (eq != std::string_view::npos) {
    value = text.substr(eq + 1);
  } else if (flag->IsBool()) {
    // A boolean never takes the next argument: in "--list false" the word false becomes
    // positional.
    value = "true";
  } else if (i < args.size()) {
    value = args[i++];  // whatever it is, "-5" and "-h" included
  } else {
    return Error("flag needs an argument: " + arg);
  }
  if (Error err = Set(*flag, value)) return err;
  return i;
}

Result<std::size_t> FlagSet::ParseShorts(const std::vector<std::string>& args, std::size_t i) {
  const std::string_view word = std::string_view(args[i++]).substr(1);
  std::size_t k = 0;
  while (k < word.size()) {
    const std::string_view rest = word.substr(k);
    // Test-runner arguments such as -test.v pass through silently.
    if (rest.starts_with("test.")) break;
    const char letter = rest[0];
    Flag* flag = FindShort(letter);
    if (flag == nullptr) {
      if (letter == 'h') return Help();
      return Error("unknown shorthand flag: " + QuoteLetter(letter) + " in -" + std::string(rest));
    }
    std::string_view value;
    // Needs text after the "=". "-c=5" gives 5, but "-c=" falls through and passes "=" as the
    // value, and "-l=" sets l and then fails on "=" as an unknown letter.
    if (rest.size() > 2 && rest[1] == '=') {
      value = rest.substr(2);
      k = word.size();
    } else if (flag->IsBool()) {
      value = "true";
      // Only a bare boolean lets the word go on: "-lc5" sets l, then c takes the 5. The other
      // branches move k to the end, which ends the loop.
      ++k;
    } else if (rest.size() > 1) {
      value = rest.substr(1);  // "-c5", and also "-cl" and "-c="
      k = word.size();
    } else if (i < args.size()) {
      value = args[i++];
      k = word.size();
    } else {
      return Error("flag needs an argument: " + QuoteLetter(letter) + " in -" + std::string(rest));
    }
    if (Error err = Set(*flag, value)) return err;
  }
  return i;
}

}  // namespace skelwy::app
