#include "app/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "skelwy/dictionary.h"

namespace skelwy::app {
namespace {

// InitConfig puts this context in front of what FlagSet::Parse reports. Rows leave it out, so the
// table loop can check the joined text and the bare cause against the same string.
constexpr char kPrefix[] = "failed to parse program arguments: ";

// InitConfig may write only for a help request, which also ends the
// process. Ending the process with status 0 in the middle of a test would
// look like a pass, so this writer turns any write into a failing exit.
class NoHelpWriter final : public Writer {
 public:
  Error Write(std::string_view) override {
    std::fputs("unexpected help output\n", stderr);
    // _Exit ends the process at once, without running exit handlers or static destructors, so
    // nothing can replace the status 1.
    std::_Exit(1);
  }
};

// Writes to standard error, where a death test can see it.
class StderrWriter final : public Writer {
 public:
  Error Write(std::string_view data) override {
    // The length is passed because a string_view need not end in a null byte.
    std::fwrite(data.data(), 1, data.size(), stderr);
    std::fflush(stderr);
    return {};
  }
};

class FailingWriter final : public Writer {
 public:
  // The error sends InitConfig's help handler to Die instead of on to its exit with status 0.
  Error Write(std::string_view) override { return Error("disk full"); }
};

// Brackets keep empty arguments and spaces visible in a failure trace: the arguments "" and "foo"
// give [][foo].
std::string Join(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += "[" + arg + "]";
  return joined;
}

// The rejection of a count value that needs no escaping in quotes.
std::string BadCount(const std::string& value, const std::string& reason) {
  // The value appears twice because FlagSet::Set quotes it and then appends the conversion's own
  // message, which quotes it again. For 08 the result ends in: integer: parsing "08": invalid
  // syntax.
  return "invalid argument \"" + value + "\" for \"-c, --count\" flag: integer: parsing \"" +
         value + "\": " + reason;
}

// One row of the table. Rows that expect an error pass {} as the record, because the loop then
// compares the result with an empty Config and does not read `want`.
struct Case {
  // Built through a constructor: aggregate-initialising a hundred of these
  // with `{}` for `want` makes g++ 12 at -O3 warn that the strings may be
  // used uninitialized when the table is torn down.
  Case(std::vector<std::string> a, Config w, std::string e)
      : args(std::move(a)), want(std::move(w)), error(std::move(e)) {}

  std::vector<std::string> args;
  Config want;        // compared when `error` is empty
  std::string error;  // the parser's message, without kPrefix
};

// Builds an expected record: Want().List().Count(5).
struct Want {
  // Each setter returns the object itself, so calls chain in any order and a row names only what
  // its arguments change.
  Want& Version() {
    config.Showversion = true;
    return *this;
  }
  Want& List() {
    config.Listshortcuts = true;
    return *this;
  }
  Want& Code(std::string code) {
    config.Code = std::move(code);
    return *this;
  }
  Want& Count(std::int64_t count) {
    config.Count = count;
    return *this;
  }
  // Implicit on purpose: rows pass a Want chain where Case's constructor takes a Config, and Count
  // below returns one as a Config.
  operator Config() const { return config; }  // NOLINT(google-explicit-constructor)

  // Starts from the default count rather than zero, since a successful run without -c yields 160.
  Config config{.Code = "", .Count = DefaultCount};
};

// Shorthand for rows in which only the count matters; the other fields keep their defaults.
Config Count(std::int64_t count) { return Want().Count(count); }

TEST(InitConfigTest, ArgumentsGiveRecordOrMessage) {
  const Config defaults = Count(DefaultCount);
  const std::string syntax = "invalid syntax";
  const std::string range = "value out of range";
  const std::vector<Case> cases = {
      {{}, defaults, ""},
      {{"-c", "1"}, Count(1), ""},
      {{"-c", "160"}, defaults, ""},
      {{"--count=5"}, Count(5), ""},
      {{"--count", "5"}, Count(5), ""},
      {{"-c", "5"}, Count(5), ""},
      {{"-c5"}, Count(5), ""},
      {{"-c=5"}, Count(5), ""},
      {{"-c", "0x1F"}, Count(31), ""},
      {{"-c", "017"}, Count(15), ""},
      {{"-c", "0o17"}, Count(15), ""},
      {{"-c", "0b101"}, Count(5), ""},
      {{"-c", "1_000"}, Count(1000), ""},
      {{"-c", "-5"}, Count(-5), ""},
      {{"--count", "-5"}, Count(-5), ""},
      {{"-c", "+5"}, Count(5), ""},
      {{"-c", "9223372036854775807"}, Count(INT64_MAX), ""},
      {{"-c", "-9223372036854775808"}, Count(INT64_MIN), ""},
      {{"-c", "9223372036854775808"}, {}, BadCount("9223372036854775808", range)},
      {{"-c", "08"}, {}, BadCount("08", syntax)},
      {{"-c", "1e3"}, {}, BadCount("1e3", syntax)},
      {{"-c", "1_"}, {}, BadCount("1_", syntax)},
      {{"-c", "_1"}, {}, BadCount("_1", syntax)},
      {{"-c", "1__0"}, {}, BadCount("1__0", syntax)},
      {{"-c", "0x"}, {}, BadCount("0x", syntax)},
      {{"-c", "abc"}, {}, BadCount("abc", syntax)},
      {{"-c="}, {}, BadCount("=", syntax)},
      {{"--count="}, {}, BadCount("", syntax)},
      {{"-cl"}, {}, BadCount("l", syntax)},
      {{"-c", "-h"}, {}, BadCount("-h", syntax)},
      {{"-lc5"}, Want().List().Count(5), ""},
      {{"-lc", "5"}, Want().List().Count(5), ""},
      {{"-lV"}, Want().Version().List(), ""},
      {{"-V"}, Want().Version(), ""},
      {{"-v"}, {}, "unknown shorthand flag: 'v' in -v"},
      {{"--list", "false"}, Want().List().Code("false"), ""},
      {{"--list=false"}, defaults, ""},
      {{"-l=false"}, defaults, ""},
      {{"-lfalse"}, {}, "unknown shorthand flag: 'f' in -false"},
      {{"-l="}, {}, "unknown shorthand flag: '=' in -="},
      {{"-c", "3", "-c", "4"}, Count(4), ""},
      {{"-l", "--list=false"}, defaults, ""},
      {{"foo", "-c", "3"}, Want().Code("foo").Count(3), ""},
      {{"foo", "bar"}, Want().Code("foo"), ""},
      {{"", "foo"}, defaults, ""},
      {{"--", "-c", "3"}, Want().Code("-c"), ""},
      {{"-"}, Want().Code("-"), ""},
      {{"-xh"}, {}, "unknown shorthand flag: 'x' in -xh"},
      {{"--", "-h"}, Want().Code("-h"), ""},
      {{"---x"}, {}, "bad flag syntax: ---x"},
      {{"--=1"}, {}, "bad flag syntax: --=1"},
      {{"-="}, {}, "unknown shorthand flag: '=' in -="},
      {{"--cou", "3"}, {}, "unknown flag: --cou"},
      {{"--COUNT", "3"}, {}, "unknown flag: --COUNT"},
      {{"-c"}, {}, "flag needs an argument: 'c' in -c"},
      {{"-lc"}, {}, "flag needs an argument: 'c' in -c"},
      {{"--count"}, {}, "flag needs an argument: --count"},
      {{"-test.v", "foo"}, Want().Code("foo"), ""},
      {{"-test"}, {}, "unknown shorthand flag: 't' in -test"},

      // Integer spellings around the prefixes, the underscores and the range.
      {{"-c", "0x_1F"}, Count(31), ""},
      {{"-c", "0X1f"}, Count(31), ""},
      {{"-c", "0O17"}, Count(15), ""},
      {{"-c", "0B11"}, Count(3), ""},
      {{"-c", "-0x10"}, Count(-16), ""},
      {{"-c", "0_7"}, Count(7), ""},
      {{"-c", "1_0_0"}, Count(100), ""},
      {{"-c", "0"}, Count(0), ""},
      {{"-c", "-0"}, Count(0), ""},
      {{"-c", "0x7fffffffffffffff"}, Count(INT64_MAX), ""},
      {{"-c", "-0x8000000000000000"}, Count(INT64_MIN), ""},
      {{"-c", "-01000000000000000000000"}, Count(INT64_MIN), ""},
      {{"-c", "0x8000000000000000"}, {}, BadCount("0x8000000000000000", range)},
      {{"-c", "-9223372036854775809"}, {}, BadCount("-9223372036854775809", range)},
      {{"-c", "99999999999999999999"}, {}, BadCount("99999999999999999999", range)},
      {{"-c", "99999999999999999999x"}, {}, BadCount("99999999999999999999x", syntax)},
      {{"-c", "0b"}, {}, BadCount("0b", syntax)},
      {{"-c", "0o"}, {}, BadCount("0o", syntax)},
      {{"-c", "0b102"}, {}, BadCount("0b102", syntax)},
      {{"-c", "0x1G"}, {}, BadCount("0x1G", syntax)},
      {{"-c", "0x__1"}, {}, BadCount("0x__1", syntax)},
      {{"-c", "0x1_"}, {}, BadCount("0x1_", syntax)},
      {{"-c", "0_x1"}, {}, BadCount("0_x1", syntax)},
      {{"-c", "+-5"}, {}, BadCount("+-5", syntax)},
      {{"-c", "-"}, {}, BadCount("-", syntax)},
      {{"-c", " 5"}, {}, BadCount(" 5", syntax)},
      {{"-c", "1.5"}, {}, BadCount("1.5", syntax)},
      {{"-c", "١"}, {}, BadCount("١", syntax)},        // an Arabic-Indic digit
      {{"-c", "--"}, {}, BadCount("--", syntax)},      // consumed, not the end of options
      {{"-ch", "--help"}, {}, BadCount("h", syntax)},  // the h is the value, so no help

      // Boolean values, attached with "=".
      {{"--list=T"}, Want().List(), ""},
      {{"--version=True"}, Want().Version(), ""},
      {{"-V=1"}, Want().Version(), ""},
      {{"-V", "-V=0"}, defaults, ""},
      {{"--list=yes"},
       {},
       R"(invalid argument "yes" for "-l, --list" flag: boolean: parsing "yes": invalid syntax)"},
      {{"--version="},
       {},
       R"(invalid argument "" for "-V, --version" flag: boolean: parsing "": invalid syntax)"},
      {{"-l=ja"},
       {},
       R"(invalid argument "ja" for "-l, --list" flag: boolean: parsing "ja": invalid syntax)"},

      // Escapes in quoted values and letters; the rest of the word stays raw.
      {{"-c", "a\x01\"\\\x7f\xff\n"},
       {},
       R"(invalid argument "a\x01\"\\\x7f\xff\n" for "-c, --count" flag: integer: parsing )"
       R"("a\x01\"\\\x7f\xff\n": invalid syntax)"},
      {{"-\t"}, {}, "unknown shorthand flag: '\\t' in -\t"},
      {{"-'"}, {}, "unknown shorthand flag: '\\'' in -'"},
      {{"-\xe9t"}, {}, "unknown shorthand flag: 'é' in -\xe9t"},

      // More about words, "--" and the first error.
      {{"--"}, defaults, ""},
      {{"--", "--"}, Want().Code("--"), ""},
      {{"-ltest.v"}, Want().List(), ""},
      {{"-c", "5", "-x", "-c", "6"}, {}, "unknown shorthand flag: 'x' in -x"},
      {{"--list", "--count", "-1", "p", "-lV"}, Want().Version().List().Code("p").Count(-1), ""},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(Join(c.args));
    NoHelpWriter output;
    const Result<Config> got = InitConfig(output, c.args);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().Text();
      EXPECT_TRUE(*got == c.want) << "got Showversion=" << got->Showversion
                                  << " Listshortcuts=" << got->Listshortcuts << " Code=["
                                  << got->Code << "] Count=" << got->Count;
    } else {
      // An error holds no record at all.
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Text(), kPrefix + c.error);
      EXPECT_EQ(got.error().Cause().Text(), c.error);  // the message stays attached
    }
  }
}

TEST(InitConfigDeathTest, HelpWritesUsageAndExitsZero) {
  const std::string usage = std::string(UsageText) + "\n";
  const std::vector<std::vector<std::string>> requests = {
      {"-h"},
      {"--help"},
      {"--help=x"},
      {"-lh"},
      {"-help"},
      {"-h", "-x"},
      {"-c", "5", "--help"},
      {"--help", "--count"},
      {"-hc=x"},
      {"-ltest.x", "--help"},
  };
  for (const auto& args : requests) {
    SCOPED_TRACE(Join(args));
    EXPECT_EXIT(
        {
          StderrWriter output;
          (void)InitConfig(output, args);
          std::fputs("InitConfig returned\n", stderr);
        },
        ::testing::ExitedWithCode(0), ::testing::Eq(usage));
  }
}

TEST(InitConfigDeathTest, HelpFailsWhenTheUsageCannotBeWritten) {
  EXPECT_EXIT(
      {
        FailingWriter output;
        (void)InitConfig(output, {"--help"});
        std::fputs("InitConfig returned\n", stderr);
      },
      ::testing::ExitedWithCode(1),
      ::testing::MatchesRegex("^[0-9/]+ [0-9:]+ Error: disk full\n$"));
}

TEST(UsageTextTest, EndsWithoutNewline) {
  // The size is in bytes and changes with any edit to the usage text, so a deliberate edit must
  // update it here. The help handler adds the final newline, so one in the text itself would be
  // printed twice.
  EXPECT_EQ(UsageText.size(), 1445u);
  EXPECT_TRUE(UsageText.ends_with("vowel followed by a capitalized syllable, like eRod."));
}

TEST(UsageTextTest, ListsEverySymbolLetterInTheEnginesOrder) {
  // Each letter of the engine's table has its line, "s - generic syllable",
  // in the table's order; the text's own words are kept as users know them.
  std::size_t at = 0;
  for (const Symbol& s : Symbols()) {
    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on a
    // literal plus a temporary string.
    std::string line = "\n";
    line += static_cast<char>(s.letter);
    line += " - ";
    const std::size_t found = UsageText.find(line, at);
    ASSERT_NE(found, std::string_view::npos) << static_cast<char>(s.letter);
    at = found + line.size();
  }
}

}  // namespace
}  // namespace skelwy::app
