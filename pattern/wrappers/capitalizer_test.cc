#include "pattern/wrappers/capitalizer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace skelwy::internal {
namespace {

std::string Titled(std::string_view in) {
  std::string out;
  TitleCase(in, out);
  return out;
}

std::string Repeat(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

const std::string kAcute = "\u0301";  // combining, case-ignorable, word-neutral

struct Case {
  std::string in;
  std::string want;
};

TEST(TitleCaseTest, Cases) {
  const Case cases[] = {
      {"hello world", "Hello World"},
      {"MCDONALD", "Mcdonald"},
      {"o'neil", "O'neil"},
      {"rock'n'roll", "Rock'n'roll"},
      {"a''b", "A''B"},
      {"e.g.", "E.g."},
      {"a..b", "A..B"},
      {"a:b", "A:b"},
      {"a,b", "A,B"},
      {"jean-luc", "Jean-Luc"},
      {"(ab)", "(Ab)"},
      {"a_b", "A_b"},
      {"1st", "1St"},
      {"a1b", "A1b"},
      {"'tis", "'Tis"},
      {"  lead", "  Lead"},
      {"straße", "Straße"},
      {"ßa", "Ssa"},
      {"ǆemal", "ǅemal"},
      {"ǄEMAL", "ǅemal"},
      {"ﬁre", "Fire"},
      {"ΟΔΥΣΣΕΥΣ", "Οδυσσευς"},
      {"ΑΣ.Β", "Ασ.β"},
      {"ΑΣ-Β", "Ας-Β"},
      {"a1Σ", "A1ς"},
      {"ασ", "Ασ"},
      {"ijssel", "Ijssel"},
      {"ʰello", "ʰello"},
      {"アa", "アA"},

      {"", ""},
      // Lowering can lengthen a word; a later letter is still lowered.
      {"Aİb", "Ai\u0307b"},
      {"xǅ", "Xǆ"},
      // Invalid bytes (written in octal: 0xFF; 0xE0 0x80; a lone 0xC3) are
      // copied one by one and end the word.
      {"a\377b", "A\377B"},
      {"ab\340\200cd", "Ab\340\200Cd"},
      {"\303", "\303"},
      // An invalid byte after a sigma is neither case-ignorable nor cased.
      {"ΑΣ\377a", "Ας\377A"},
      // A sigma at the start of a word is titled like any letter.
      {"ΣΑΣ ΣΑΣ", "Σας Σας"},
      {"ΑΣΣ", "Ασς"},
      // The look-ahead decides final against medial, even across a word end.
      {"ΑΣ^a", "Ασ^A"},
      {"ΑΣ''b", "Ασ''B"},
      // A cased but case-ignorable U+0345 after the sigma is written as it is:
      // the sigma stays final and the U+0345 does not begin a new word.
      {"ΑΣ\u0345", "Ας\u0345"},
      {"ΑΣ^\u0345", "Ας^\u0345"},
      {"Α^\u0345", "Α^\u0399"},
      // At most 31 code points are looked at after the sigma.
      {"ΑΣ" + Repeat(kAcute, 30) + "a", "Ασ" + Repeat(kAcute, 30) + "a"},
      {"ΑΣ" + Repeat(kAcute, 31) + "a", "Ας" + Repeat(kAcute, 31) + "a"},
      // After a full look-ahead the walk goes on as if right after the sigma,
      // so the second apostrophe here does not pair with the first.
      {"ΑΣ" + Repeat(kAcute, 30) + "''b", "Ας" + Repeat(kAcute, 30) + "''b"},
      // Inside the look-ahead the pair ends the word; b is the 32nd.
      {"ΑΣ" + Repeat(kAcute, 29) + "''b", "Ας" + Repeat(kAcute, 29) + "''B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Titled(c.in), c.want) << "input: \"" << c.in << "\"";
  }
}

// ASCII text takes a path of its own; every short text over letters of both
// cases, the three mid-word marks, word-neutral digits and underscore, and
// word breaks must follow the walk: a word begins at its first letter, and
// a break or a second mid-word mark in a row ends it.
TEST(TitleCaseTest, AsciiFollowsTheWalk) {
  const std::string alphabet = "aZq'.:7_ -^";
  const auto walk = [](const std::string& in) {
    std::string out;
    bool in_word = false, prev_mid = false;
    for (const char c : in) {
      const bool mid = c == '\'' || c == '.' || c == ':';
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      const bool neutral = (c >= '0' && c <= '9') || c == '_';
      if (mid && prev_mid) in_word = false;
      prev_mid = mid;
      if (letter) {
        const char lower = c >= 'a' ? c : static_cast<char>(c - 'A' + 'a');
        out += in_word ? lower : static_cast<char>(lower - 'a' + 'A');
        in_word = true;
      } else {
        out += c;
        if (!mid && !neutral) in_word = false;
      }
    }
    return out;
  };
  std::string text;
  for (std::size_t n = 0; n < 100000; ++n) {
    text.clear();
    for (std::size_t k = n; k > 0; k /= alphabet.size() + 1) {
      if (k % (alphabet.size() + 1) != 0) text += alphabet[k % (alphabet.size() + 1) - 1];
    }
    ASSERT_EQ(Titled(text), walk(text)) << "input: \"" << text << "\"";
  }
}

TEST(TitleCaseTest, AppendsToWhatOutHolds) {
  std::string out = "Σ";
  TitleCase("σ b", out);
  EXPECT_EQ(out, "ΣΣ B");
}

}  // namespace
}  // namespace skelwy::internal
