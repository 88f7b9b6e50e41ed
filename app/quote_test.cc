#include "app/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skelwy::app {
namespace {

struct Case {
  std::string in;
  std::string want;
};

TEST(QuoteTest, EscapesWhatWouldNotShow) {
  const std::vector<Case> cases = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a b", R"("a b")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"it's", R"("it's")"},
      {"\a\b\t\n\v\f\r", R"("\a\b\t\n\v\f\r")"},
      {std::string("\x00\x06\x0e\x1b\x1f\x7f", 6), R"("\x00\x06\x0e\x1b\x1f\x7f")"},
      // Bytes that do not begin a valid sequence, one escape each.
      {"\xff", R"("\xff")"},
      {"\xc3", R"("\xc3")"},
      {"\xe9x", R"("\xe9x")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},                  // overlong
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},          // surrogate
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // above U+10FFFF
      // Printable: letters, marks, symbols beyond ASCII.
      {"é", R"("é")"},
      {"e\xcc\x81", "\"e\xcc\x81\""},                // combining acute accent
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // U+1F600
      // Non-printable: separators other than the ASCII space, formats,
      // private use, unassigned.
      {"\xc2\x85", R"("\u0085")"},
      {"\xc2\xa0", R"("\u00a0")"},
      {"\xe3\x80\x80", R"("\u3000")"},
      {"\xe2\x80\x8b", R"("\u200b")"},
      {"\xee\x80\x80", R"("\ue000")"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},
      {"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quote(c.in), c.want) << "input bytes: " << c.in.size();
  }
}

TEST(QuoteTest, LetterIsOneByteAsACharacter) {
  const std::vector<std::pair<char, std::string>> cases = {
      {'v', "'v'"},
      {'=', "'='"},
      {'\'', R"('\'')"},
      {'"', R"('"')"},
      {'\\', R"('\\')"},
      {'\n', R"('\n')"},
      {'\0', R"('\x00')"},
      {'\x7f', R"('\x7f')"},
      {'\xe9', "'é'"},          // U+00E9
      {'\xff', "'\xc3\xbf'"},   // U+00FF
      {'\x85', R"('\u0085')"},  // a C1 control
      {'\xa0', R"('\u00a0')"},  // no-break space
      {'\xad', R"('\u00ad')"},  // soft hyphen, a format character
  };
  for (const auto& [letter, want] : cases) {
    EXPECT_EQ(QuoteLetter(letter), want) << "byte " << int(static_cast<unsigned char>(letter));
  }
}

}  // namespace
}  // namespace skelwy::app
