/*
 * Checks Compile from the outside, by the texts its generators draw and the errors it returns.
 * Yields gathers the distinct texts of many draws from a fixed seed, for sets that must match in
 * full or share some property. Script puts listed answers in place of the random source and
 * records each count asked for, which pins down the order of draws and the choice behind each
 * text.
 */
#include "skelwy/compile.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "skelwy/random.h"

namespace skelwy {
namespace {

// Every distinct text the pattern yields over many seeded draws.
std::set<std::string> Yields(std::string_view pattern, int draws = 2000) {
  // The lambda shares ownership of the source, so it lives as long as the function that draws from
  // it. The seed is the same on each call, so patterns that make the same choices get the same
  // draws.
  auto rng = std::make_shared<RandomSource>(42);
  Result<StringerPtr> g = Compile(pattern, {RandIntN([rng](std::int64_t n) { return rng->IntN(n); })});
  EXPECT_TRUE(g.ok()) << pattern << ": " << g.error.Text();
  std::set<std::string> out;
  // A failed EXPECT does not end the function, so this return keeps the loop from using a null
  // value.
  if (!g.ok()) return out;
  for (int i = 0; i < draws; ++i) out.insert(g.value->String());
  return out;
}

TEST(CompileTest, YieldsExactlyTheseTexts) {
  struct Case {
    const char* pattern;
    std::set<std::string> want;
  };
  // Inside a group a wrapper acts on the whole group: "(a~(bc)d)" reverses abcd to dcba, while
  // "(a(!b)c)" changes only the inner group. Outside groups it acts on the next component, or on
  // the text before it when none follows, as in "a!". Of two wrappers the left one runs first:
  // "!~(ab)" makes Ab, then bA.
  const Case cases[] = {
      {"(s)", {"s"}},
      {"<(i)>", {"i"}},
      {"(foo|bar)", {"foo", "bar"}},
      {"()", {""}},
      {"<>", {""}},
      {"(|)", {""}},
      {"((a))", {"a"}},
      {"(a|a|b)", {"a", "b"}},
      {"!", {""}},
      {"~", {""}},
      {"a!b", {"aB"}},
      {"<a!b>", {"Ab"}},
      {"(a!b)", {"Ab"}},
      {"<a|!b>", {"A", "B"}},
      {"!<a|b>", {"A", "B"}},
      {"(ab|!cd)", {"Ab", "Cd"}},
      {"(a~(bc)d)", {"dcba"}},
      {"(a(!b)c)", {"aBc"}},
      {"!~(ab)", {"bA"}},
      {"~!(ab)", {"Ba"}},
      {"a!", {"A"}},
      {"  (ab)  ", {"ab"}},
      {"x", {"x"}},
      {"S", {"S"}},
      {"7", {"7"}},
      {"\xE2\x80\x8B", {"\xE2\x80\x8B"}},  // zero-width space is not white space
      {"(\xFF)", {"\xEF\xBF\xBD"}},        // an invalid byte reads as U+FFFD
      {"a\\b", {"a\\b"}},                  // no escape character
      {"(a)(b|c)", {"ab", "ac"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Yields(c.pattern), c.want) << c.pattern;
}

TEST(CompileTest, SymbolsAndLiteralGroups) {
  EXPECT_EQ(Yields("c", 5000).size(), 21u);
  // The size matches only if every text turns up at least once, so the number of draws rises with
  // the number of texts: 20000 for these 132.
  EXPECT_EQ(Yields("Vv", 20000).size(), 132u);
  // 21 consonants and 6 vowels share "y"; the empty text is one more.
  EXPECT_EQ(Yields("<c|v|>", 5000).size(), 21u + 6u - 1u + 1u);
  for (const std::string& name : Yields("s(dim)")) {
    ASSERT_GE(name.size(), 5u);
    EXPECT_EQ(name.substr(name.size() - 3), "dim");
  }
  for (const std::string& name : Yields("(a<v>b)")) {
    ASSERT_EQ(name.size(), 3u);
    EXPECT_EQ(name.front(), 'a');
    EXPECT_NE(std::string("aeiouy").find(name[1]), std::string::npos);
    EXPECT_EQ(name.back(), 'b');
  }
  // White space inside a pattern is literal; only the ends are trimmed.
  for (const std::string& name : Yields("s s")) EXPECT_NE(name.find(' '), std::string::npos);
  // "!" applies to the next component only: the blank, not the syllable.
  for (const std::string& name : Yields("! s")) {
    EXPECT_EQ(name[0], ' ');
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(name[1]))) << name;
  }
  for (const std::string& name : Yields("v!s")) {
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(name[0]))) << name;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[1]))) << name;
  }
  // Capitalizing again changes nothing, and reversing twice restores the text.
  EXPECT_EQ(Yields("!!s"), Yields("!s"));
  EXPECT_EQ(Yields("~~s"), Yields("s"));
}

TEST(CompileTest, ErrorsAndPositions) {
  struct Case {
    const char* pattern;
    const char* text;
    const Error* cause;
  };
  // An error met at a code point carries its byte offset: "<(a>)" fails at 3, where ">" meets the
  // inner "(" still open. "(ab" and "<(" fail only when the input ends, so their texts have no
  // position.
  const Case cases[] = {
      {"", "empty stack", &ErrEmptyStack},
      {"   ", "empty stack", &ErrEmptyStack},
      {"\xC2\xA0", "empty stack", &ErrEmptyStack},
      {"\xE3\x80\x80", "empty stack", &ErrEmptyStack},
      {"\t\n\v\f\r \xC2\x85\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F",
       "empty stack", &ErrEmptyStack},
      {"a|b", "pos: 1 error: invalid split", &ErrInvalidSplit},
      {"|", "pos: 0 error: invalid split", &ErrInvalidSplit},
      {"a)", "pos: 1 error: empty stack", &ErrEmptyStack},
      {">", "pos: 0 error: empty stack", &ErrEmptyStack},
      {"(a>", "pos: 2 error: unbalanced group", &ErrUnbalancedGroup},
      {"<(a>)", "pos: 3 error: unbalanced group", &ErrUnbalancedGroup},
      {"(ab", "unbalanced group", &ErrUnbalancedGroup},
      {"<(", "unbalanced group", &ErrUnbalancedGroup},
      {"  )", "pos: 0 error: empty stack", &ErrEmptyStack},
      {"\xC3\xA9)", "pos: 2 error: empty stack", &ErrEmptyStack},
      {"\xE2\x82)", "pos: 2 error: empty stack", &ErrEmptyStack},
      {"(a))", "pos: 3 error: empty stack", &ErrEmptyStack},
  };
  for (const Case& c : cases) {
    Result<StringerPtr> g = Compile(c.pattern);
    ASSERT_FALSE(g.ok()) << c.pattern;
    EXPECT_EQ(g.value, nullptr);
    EXPECT_EQ(g.error.Text(), c.text) << c.pattern;
    EXPECT_TRUE(g.error.Is(*c.cause)) << c.pattern;
  }
  // Unpositioned failures are the cause itself.
  EXPECT_EQ(Compile("").error, ErrEmptyStack);
  EXPECT_EQ(Compile("(ab").error, ErrUnbalancedGroup);
  EXPECT_FALSE(Compile("a|b").error.Is(ErrEmptyStack));
}

// An index function that answers from a script and records every count.
struct Script {
  std::deque<std::int64_t> answers;
  std::vector<std::int64_t> counts;
  // The function captures this, so the Script must outlive each draw made through it. Once the
  // answers run out it returns 0, the first choice.
  RandFunc Func() {
    return [this](std::int64_t n) {
      counts.push_back(n);
      std::int64_t a = answers.empty() ? 0 : answers.front();
      if (!answers.empty()) answers.pop_front();
      return a;
    };
  }
};

TEST(CompileTest, DrawsOncePerRandomInPreOrder) {
  Script script;
  Result<StringerPtr> one = Compile("((a))", {RandIntN(script.Func())});
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one.value->String(), "a");
  // A group with one alternative asks for no number.
  EXPECT_TRUE(script.counts.empty());

  Script two;
  two.answers = {1, 8};
  Result<StringerPtr> g = Compile("(a|b)s", {RandIntN(two.Func())});
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value->String(), "bar");  // the group first, then syllable 8, "ar"
  EXPECT_EQ(two.counts, (std::vector<std::int64_t>{2, 115}));

  // A chosen alternative draws after its group, before the next component.
  Script nested;
  // In order: 1 of 2 takes the inner group, 1 of 2 takes c, 2 of 21 gives d, and 0 of 2 takes p.
  nested.answers = {1, 1, 2, 0};
  g = Compile("(x|<v|c>)(p|q)", {RandIntN(nested.Func())});
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value->String(), "dp");
  EXPECT_EQ(nested.counts, (std::vector<std::int64_t>{2, 2, 21, 2}));
}

TEST(CompileTest, CustomDictionaryAndCollapse) {
  auto dict = std::make_shared<SymbolDictionary>();
  (*dict)[U'X'] = std::make_shared<StringerList>(
      StringerList{std::make_shared<Literal>("aaa"), std::make_shared<Literal>("zzz")});
  Script script;
  // One answer for each String call: X is chosen anew at every draw, not when compiling, and the
  // literal s asks for nothing.
  script.answers = {0, 1};
  Result<StringerPtr> g = Compile("Xs", {Dictionary(dict), RandIntN(script.Func())});
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value->String(), "aaas");  // s is no symbol in this dictionary
  EXPECT_EQ(g.value->String(), "zzzs");

  // Answer 0 picks aaa, which collapsing shortens to a.
  script.answers = {0};
  g = Compile("X", {Dictionary(dict), RandIntN(script.Func()), Collapse(true)});
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value->String(), "a");
}

}  // namespace
}  // namespace skelwy
