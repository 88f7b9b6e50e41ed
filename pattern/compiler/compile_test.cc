#include "pattern/compiler/compile.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "pattern/tree/tree.h"
#include "skelwy/pattern.h"

namespace skelwy {
namespace {

// Every distinct text the pattern can yield, found by enumerating its ways.
std::set<std::string> Yields(std::string_view pattern) {
  Result<Pattern> p = Pattern::Compile(pattern);
  EXPECT_TRUE(p.ok()) << pattern << ": " << (p.ok() ? "" : p.error().Text());
  std::set<std::string> out;
  if (!p.ok()) return out;
  EXPECT_TRUE(p->ForEachName(1 << 20, [&out](std::string_view t) { out.emplace(t); })) << pattern;
  return out;
}

TEST(CompileTest, YieldsExactlyTheseTexts) {
  struct Case {
    const char* pattern;
    std::set<std::string> want;
  };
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
  EXPECT_EQ(Yields("c").size(), 21u);
  EXPECT_EQ(Yields("Vv").size(), 132u);
  EXPECT_TRUE(Yields("Vv").count("aea"));
  // 21 consonants and 6 vowels share "y"; the empty text is one more.
  EXPECT_EQ(Yields("<c|v|>").size(), 21u + 6u - 1u + 1u);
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
  EXPECT_EQ(Yields("!!s"), Yields("!s"));
  EXPECT_EQ(Yields("~~s"), Yields("s"));
}

TEST(CompileTest, ErrorsAndPositions) {
  constexpr std::size_t kNone = Error::kNoPosition;
  struct Case {
    const char* pattern;
    const char* text;
    ErrorCode code;
    std::size_t position;
    bool left_open = false;
  };
  // A group left open is found at the end, and its text says no position;
  // the position a library user gets is its bracket's.
  const Case cases[] = {
      {"", "empty stack", ErrorCode::kEmptyStack, kNone},
      {"   ", "empty stack", ErrorCode::kEmptyStack, kNone},
      {"\xC2\xA0", "empty stack", ErrorCode::kEmptyStack, kNone},
      {"\xE3\x80\x80", "empty stack", ErrorCode::kEmptyStack, kNone},
      {"\t\n\v\f\r "
       "\xC2\x85\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F",
       "empty stack", ErrorCode::kEmptyStack, kNone},
      {"a|b", "pos: 1 error: invalid split", ErrorCode::kInvalidSplit, 1},
      {"|", "pos: 0 error: invalid split", ErrorCode::kInvalidSplit, 0},
      {"a)", "pos: 1 error: empty stack", ErrorCode::kEmptyStack, 1},
      {">", "pos: 0 error: empty stack", ErrorCode::kEmptyStack, 0},
      {"(a>", "pos: 2 error: unbalanced group", ErrorCode::kUnbalancedGroup, 2},
      {"<(a>)", "pos: 3 error: unbalanced group", ErrorCode::kUnbalancedGroup, 3},
      {"(ab", "unbalanced group", ErrorCode::kUnbalancedGroup, 0, true},
      {"<(", "unbalanced group", ErrorCode::kUnbalancedGroup, 1, true},
      {"  x(a)<b(c)", "unbalanced group", ErrorCode::kUnbalancedGroup, 4, true},
      {"\xC3\xA9(", "unbalanced group", ErrorCode::kUnbalancedGroup, 2, true},
      {"  )", "pos: 0 error: empty stack", ErrorCode::kEmptyStack, 0},
      {"\xC3\xA9)", "pos: 2 error: empty stack", ErrorCode::kEmptyStack, 2},
      {"\xE2\x82)", "pos: 2 error: empty stack", ErrorCode::kEmptyStack, 2},
      {"(a))", "pos: 3 error: empty stack", ErrorCode::kEmptyStack, 3},
  };
  for (const Case& c : cases) {
    Result<Pattern> p = Pattern::Compile(c.pattern);
    ASSERT_FALSE(p.ok()) << c.pattern;
    EXPECT_EQ(p.error().Text(), c.text) << c.pattern;
    EXPECT_EQ(p.error().code(), c.code) << c.pattern;
    EXPECT_EQ(p.error().position(), c.position) << c.pattern;
    EXPECT_EQ(p.error().has_position(), c.position != kNone) << c.pattern;
    EXPECT_EQ(p.error().left_open(), c.left_open) << c.pattern;
  }
  EXPECT_EQ(ToString(ErrorCode::kInvalidSplit), "invalid split");
  EXPECT_NE(Error::GroupLeftOpen(3), Error(ErrorCode::kUnbalancedGroup, 3));
}

// The tree under `id` written out: kinds, texts and children.
std::string Shape(const internal::Tree& tree, internal::NodeId id) {
  using internal::NodeKind;
  const internal::Node& n = tree.node(id);
  switch (n.kind) {
    case NodeKind::kEmpty:
      return "()";
    case NodeKind::kText: {
      // Appended rather than "'" + string: g++ 12 at -O3 warns falsely on
      // the prepending form.
      std::string s = "'";
      s += tree.text(n.first);
      return s + "'";
    }
    case NodeKind::kList:
      return "list";
    case NodeKind::kWrap: {
      std::string s = "wrap";
      return s += Shape(tree, n.first);
    }
    case NodeKind::kSequence:
    case NodeKind::kChoice: {
      std::string s = n.kind == NodeKind::kSequence ? "seq[" : "choice[";
      for (const internal::NodeId c : tree.children(n)) s += Shape(tree, c) + ",";
      return s + "]";
    }
  }
  return "?";
}

std::string ShapeOf(std::string_view pattern) {
  internal::Tree tree;
  const Result<internal::NodeId> root = internal::CompileTree(pattern, nullptr, tree);
  EXPECT_TRUE(root.ok()) << pattern;
  return root.ok() ? Shape(tree, *root) : "";
}

TEST(CompileTest, FixedTextsJoinUpTo64Bytes) {
  // Side by side, fixed texts join as they are read, a join at most 64
  // bytes long; the text that would make it longer stays alone, and a new
  // join starts after it. Whether an alternative ends up one text or a
  // sequence decides how a draw picks it, so the shapes must hold.
  const std::string a63(63, 'a'), a64(64, 'a');
  struct Case {
    std::string pattern, shape;
  };
  const Case cases[] = {
      {"(x|" + a63 + ")", "choice['x','" + a63 + "',]"},
      {"(x|" + a64 + ")", "choice['x','" + a64 + "',]"},
      {"(x|" + a64 + "bc)", "choice['x',seq['" + a64 + "','b','c',],]"},
      {"(" + a64 + "b" + a63 + "cd)", "seq['" + a64 + "','b','" + a63 + "c','d',]"},
      {"(a(b)c)", "'abc'"},
      {"((ab)(cd)|e)", "choice['abcd','e',]"},
      {"(|a)", "choice[(),'a',]"},
      {"ab!xyz", "seq['ab',wrap'x','yz',]"},
      {"(a!b)", "wrap'ab'"},
      {"a<v>b", "seq['a',list,'b',]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapeOf(c.pattern), c.shape) << c.pattern;
}

// The same pattern with the first letter of every alternative of every
// literal group put in a group of its own, which makes the same tree but
// reads each of those groups letter by letter.
std::string LetterByLetter(std::string_view pattern) {
  std::string out;
  bool first = false;
  for (const char c : pattern) {
    if (first && c != '|' && c != ')' && c != '(') {
      out += std::string("(") + c + ")";
    } else {
      out += c;
    }
    first = c == '(' || c == '|';
  }
  return out;
}

TEST(CompileTest, PlainGroupsMakeTheTreeOfLetterByLetter) {
  const std::string a64(64, 'a'), a65(65, 'a');
  const std::string cases[] = {
      "(bil|bal)(go|)(wen|dor)",
      "(|x|)",
      "()",
      "(ab)",
      "x(ab)y",
      "!(ab|c)d",
      "~!(ab|)",
      "<v(ab|c)s>",
      "<(ab|c)!(de)>",
      "((ab|c)d|e)",
      "(x|" + a64 + ")",
      "(x|" + a65 + ")",
      "(a b|1-2|\t)",
  };
  for (const std::string& c : cases) {
    EXPECT_EQ(ShapeOf(c), ShapeOf(LetterByLetter(c))) << c << " against " << LetterByLetter(c);
  }
  // Only ASCII letters and splits up to a close, no alternative past the
  // join's cap; anything else is read letter by letter.
  struct End {
    std::string pattern;
    std::size_t end;
  };
  const End ends[] = {
      {"(ab|c)", 5},        {"()", 1},         {"(|)x", 2},   {"(" + a64 + ")", 65},
      {"(" + a65 + ")", 0}, {"(ab", 0},        {"(a(b))", 0}, {"(a<b>)", 0},
      {"(a!b)", 0},         {"(\xC3\xA9)", 0}, {"(a>b)", 0},
  };
  for (const End& e : ends) EXPECT_EQ(internal::PlainGroupEnd(e.pattern, 0), e.end) << e.pattern;
}

// An index function that answers from a script and records every count.
struct Script {
  std::deque<std::int64_t> answers;
  std::vector<std::int64_t> counts;
  IndexFunction Func() {
    return [this](std::int64_t n) {
      counts.push_back(n);
      std::int64_t a = answers.empty() ? 0 : answers.front();
      if (!answers.empty()) answers.pop_front();
      return a;
    };
  }
};

TEST(CompileTest, DrawsOncePerRandomInPreOrder) {
  const auto with = [](Script& script) {
    Options o;
    o.index_function = script.Func();
    o.table_budget = 1 << 20;  // tables must not change the draws an index function sees
    return o;
  };
  Script script;
  Result<Pattern> one = Pattern::Compile("((a))", with(script));
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->Draw(), "a");
  EXPECT_TRUE(script.counts.empty());

  Script two;
  two.answers = {1, 8};
  Result<Pattern> p = Pattern::Compile("(a|b)s", with(two));
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->Draw(), "bar");  // the group first, then syllable 8, "ar"
  EXPECT_EQ(two.counts, (std::vector<std::int64_t>{2, 115}));

  // A chosen alternative draws after its group, before the next component.
  Script nested;
  nested.answers = {1, 1, 2, 0};
  p = Pattern::Compile("(x|<v|c>)(p|q)", with(nested));
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->Draw(), "dp");
  EXPECT_EQ(nested.counts, (std::vector<std::int64_t>{2, 2, 21, 2}));

  // A batch asks the same questions in the same order, draw after draw.
  Script batch;
  batch.answers = {1, 1, 2, 0, 0, 0};
  p = Pattern::Compile("(x|<v|c>)(p|q)", with(batch));
  ASSERT_TRUE(p.ok());
  Batch names;
  RandomSource unused;
  p->DrawBatch(2, unused, names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "dp");
  EXPECT_EQ(names[1], "xp");
  EXPECT_EQ(batch.counts, (std::vector<std::int64_t>{2, 2, 21, 2, 2, 2}));
}

TEST(CompileTest, CustomDictionaryAndCollapse) {
  Dictionary dict;
  dict[U'X'] = {"aaa", "zzz"};
  dict[U'Y'] = {};  // no texts: the letter stands for itself
  Script script;
  script.answers = {0, 1};
  Options o;
  o.dictionary = &dict;
  o.index_function = script.Func();
  Result<Pattern> p = Pattern::Compile("XsY", o);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->Draw(), "aaasY");  // s is no symbol in this dictionary
  EXPECT_EQ(p->Draw(), "zzzsY");

  script.answers = {0};
  o.collapse = true;
  p = Pattern::Compile("X", o);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->Draw(), "a");
  // The pattern keeps its own copy of the texts.
  dict[U'X'] = {"bbb"};
  EXPECT_EQ(p->Draw(), "a");
}

}  // namespace
}  // namespace skelwy
