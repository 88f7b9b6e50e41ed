#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pattern/wrappers/collapser.h"
#include "pattern/wrappers/reverser.h"
#include "skelwy/pattern.h"

namespace skelwy {
namespace {

std::string Reversed(const std::string& text) {
  std::string out;
  internal::reverse(text, out);
  return out;
}

std::string Collapsed(const std::string& text) {
  std::string out = text;
  internal::CollapseTail(out, 0);
  return out;
}

TEST(ReverserTest, ReversesCodePoints) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {"Ana", "anA"},
      {"\xC3\xB1u", "u\xC3\xB1"},                // ñu: a two-byte code point stays whole
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // one code point comes back unchanged
      {"e\xCC\x81",
       "\xCC\x81"
       "e"},  // the combining accent moves in front
      {"a\xFF"
       "b",
       "b\xEF\xBF\xBD"
       "a"},  // an invalid byte becomes U+FFFD
      {"\xE2\x82"
       "a",
       "a\xEF\xBF\xBD\xEF\xBF\xBD"},  // a cut-off sequence: one U+FFFD a byte
      {"\xF0\x9F\x98\x80\x80", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Reversed(c.in), c.want) << c.in;
}

TEST(CollapserTest, ShortensRuns) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {"aaa", "a"},
      {"Hawaii", "Hawai"},
      {"aaron", "aron"},
      {"hhhh", "h"},
      {"aabaa", "aba"},
      {"eee", "ee"},
      {"ooo", "oo"},
      {"zzz", "zz"},
      {"AAA", "AA"},
      {"\xC3\xAB\xC3\xAB\xC3\xAB", "\xC3\xAB\xC3\xAB"},
      {"   ", "  "},
      {"Aaron", "Aaron"},
      {"Ooo", "Ooo"},
      {"abab", "abab"},
      {"jjqquuvvwwxxyyii", "jquvwxyi"},
      {"bbbcccddd111", "bbccdd11"},
      {"x\xFF\xFF\xFFy", "x\xEF\xBF\xBD\xEF\xBF\xBDy"},  // invalid bytes run as U+FFFD
      {"aa\xFF"
       "aa",
       "a\xEF\xBF\xBD"
       "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Collapsed(c.in), c.want) << c.in;
}

TEST(CollapserTest, NeedCollapseIsTheTenLowerCaseLetters) {
  std::string set;
  for (char32_t r = 0; r < 0x300; ++r) {
    if (internal::needCollapse(r)) set += static_cast<char>(r);
  }
  EXPECT_EQ(set, "ahijquvwxy");
}

TEST(WrapperTest, CollapserComesLastOverCapitals) {
  // "Aaron" survives once capitalised; the uncapitalised name loses an a.
  Options o;
  o.collapse = true;
  RandomSource gen;
  EXPECT_EQ(Pattern::Compile("!(aaron)", o)->Draw(gen), "Aaron");
  EXPECT_EQ(Pattern::Compile("(aaron)", o)->Draw(gen), "aron");
}

TEST(CollapseAsciiTest, AgreesWithTheCodePointCollapser) {
  // Texts thick with repeats, of every length around the word and vector
  // sizes, a leading NUL now and then (the code point before the first
  // counts as U+0000). The letters whose runs shrink to one, and their
  // neighbours in the alphabet, which do not.
  RandomSource rng(9);
  const auto below = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::string alphabet = "aahhiijjqquuvvwwxxyyggkkppttzz``{{eeoobbAA  11";
  for (int i = 0; i < 20000; ++i) {
    std::string text(below(41), 'a');
    for (char& c : text) {
      c = alphabet[below(alphabet.size())];
    }
    if (!text.empty() && below(20) == 0) text[0] = '\0';
    if (text.size() > 1 && below(20) == 0) text[1] = '\0';
    std::string want = text;
    internal::CollapseTail(want, 0);
    std::string buf = text + std::string(32, 'a');  // room that may be read, never written
    const std::size_t n = internal::CollapseAscii(buf.data(), text.size());
    ASSERT_NE(n, internal::kNotAscii);
    ASSERT_EQ(buf.substr(0, n), want) << text;
    ASSERT_EQ(buf.substr(text.size()), std::string(32, 'a'));
  }
  std::string accented = "e\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(32, '\0');
  EXPECT_EQ(internal::CollapseAscii(accented.data(), 7), internal::kNotAscii);
  EXPECT_EQ(accented.substr(0, 7), "e\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace skelwy
