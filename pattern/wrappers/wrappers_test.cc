#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pattern/wrappers/collapser.h"
#include "pattern/wrappers/reverser.h"
#include "skelwy/stringer.h"

namespace skelwy {
namespace {

// Counts how often the wrapped generator is asked.
class Counting final : public Stringer {
 public:
  explicit Counting(std::string text) : text_(std::move(text)) {}
  mutable int calls = 0;

 protected:
  void Produce(std::string& out) const override {
    ++calls;
    out += text_;
  }

 private:
  std::string text_;
};

std::string Through(StringerPtr (*wrap)(StringerPtr), const std::string& text) {
  auto src = std::make_shared<Counting>(text);
  const std::string out = wrap(src)->String();
  EXPECT_EQ(src->calls, 1) << text;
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
      {"\xC3\xB1u", "u\xC3\xB1"},                  // ñu: a two-byte code point stays whole
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},    // one code point comes back unchanged
      {"e\xCC\x81", "\xCC\x81" "e"},               // the combining accent moves in front
      {"a\xFF" "b", "b\xEF\xBF\xBD" "a"},          // an invalid byte becomes U+FFFD
      {"\xE2\x82" "a", "a\xEF\xBF\xBD\xEF\xBF\xBD"},  // a cut-off sequence: one U+FFFD a byte
      {"\xF0\x9F\x98\x80\x80", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Through(Reversed, c.in), c.want) << c.in;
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
      {"aa\xFF" "aa", "a\xEF\xBF\xBD" "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Through(Collapsed, c.in), c.want) << c.in;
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
  auto text = std::make_shared<Literal>("aaron");
  EXPECT_EQ(Collapsed(Capitalized(text))->String(), "Aaron");
  EXPECT_EQ(Capitalized(Collapsed(text))->String(), "Aron");
}

}  // namespace
}  // namespace skelwy
