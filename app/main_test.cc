// End-to-end runs of the skelwy binary: exact output bytes, the error line
// and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/config.h"
#include "skelwy/templates.h"
#include "testing/fixtures.h"
#include "testing/run.h"

namespace skelwy::app {
namespace {

using skelwy::testing::Names;
using skelwy::testing::Outcome;
using skelwy::testing::RunSkelwy;

// The error line: local date and time, then the text.
void ExpectErrorLine(const Outcome& o, const std::string& text) {
  EXPECT_EQ(o.status, 1);
  static const std::regex line(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} Error: (.*)\n$)");
  std::smatch m;
  // The pattern must cover all of stderr, and its dot stops at a newline, so a second error line
  // fails here. The assertion returns from this helper only, before m[1] is read without a match;
  // the caller's loop goes on.
  ASSERT_TRUE(std::regex_match(o.err, m, line)) << o.err;
  EXPECT_EQ(m[1], text);
}

TEST(MainTest, Failures) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const std::string usage = std::string(UsageText) + "\n";
  // An empty pattern prints the usage and still goes on to Generate, so those runs have both
  // output and an error. Two spaces are not empty, hence no usage. With a count of 0 the pattern
  // is still compiled, so its error shows.
  const Case cases[] = {
      {{}, usage, "could not compile QX code: empty stack"},
      {{""}, usage, "could not compile QX code: empty stack"},
      {{"  "}, "", "could not compile QX code: empty stack"},
      {{"a|b"}, "", "could not compile QX code: pos: 1 error: invalid split"},
      {{"-c", "0", "(a"}, "", "could not compile QX code: unbalanced group"},
      {{"<(a>)"}, "", "could not compile QX code: pos: 3 error: unbalanced group"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunSkelwy(c.args);
    EXPECT_EQ(o.out, c.out);
    ExpectErrorLine(o, c.err);
  }
}

TEST(MainTest, ExactOutputs) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // One name fills a row of eight cells, each as wide as the longest name plus one: "abc" and a
  // space, then 7 empty cells of 4 spaces make the 28. For "()" the longest name has 0 bytes, so
  // the cells are 1 wide. The version is printed before listing or compiling, so "a|b" gives no
  // error there.
  const Case cases[] = {
      {{"-c", "1", "(abc)"}, "abc " + std::string(28, ' ') + "\n"},
      {{"-c", "5", "()"}, std::string(8, ' ') + "\n"},
      {{"-c", "0", "s"}, ""},
      {{"-c", "-5", "s"}, ""},
      {{"-V"}, "This is skelwy version 0.0.1\n"},
      {{"-V", "-l"}, "This is skelwy version 0.0.1\n"},
      {{"-V", "a|b"}, "This is skelwy version 0.0.1\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunSkelwy(c.args);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
  }
}

TEST(MainTest, DistinctNamesCollapsedAndGrid) {
  Outcome o = RunSkelwy({"-c", "50", "(a|A)"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(Names(o.out), (std::set<std::string>{"a", "A"}));
  EXPECT_EQ(o.out.size(), 8u * 2 + 1);  // one grid line of 2-character cells

  // Draws are random, so the count is far above the number of alternatives to make a missing one
  // improbable.
  o = RunSkelwy({"-c", "200", "(aaa|eee|Hawaii)"});
  EXPECT_EQ(Names(o.out), (std::set<std::string>{"a", "ee", "Hawai"}));

  o = RunSkelwy({"-c", "100", "(a|b)"});
  EXPECT_EQ(Names(o.out), (std::set<std::string>{"a", "b"}));
}

TEST(MainTest, OrderVariesFromRunToRun) {
  std::set<std::string> outputs;
  for (int i = 0; i < 12 && outputs.size() < 2; ++i) {
    // With 400 draws all six names should turn up, leaving their order as the difference between
    // outputs. The loop stops at the second distinct output.
    outputs.insert(RunSkelwy({"-c", "400", "(a|b|c|d|e|f)"}).out);
  }
  EXPECT_EQ(outputs.size(), 2u) << "twelve runs printed the six names in one order";
}

TEST(MainTest, ListsTemplatesAndUsesThem) {
  Outcome o = RunSkelwy({"-l"});
  EXPECT_EQ(o.status, 0);
  std::string want;
  for (const Template& t : Templates()) {
    want += t.name;
    want += '\n';
  }
  EXPECT_EQ(o.out, want);
  // The text above is built from the same table the program prints, so these checks pin its size
  // and order separately.
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), std::ssize(Templates()));
  EXPECT_EQ(o.out.substr(0, 13), "ChineseNames\n");
  EXPECT_LT(o.out.find("DragonRiders"), o.out.find("DragonsPern"));
  EXPECT_LT(o.out.find("FantasyKJY"), o.out.find("FantasyKN"));

  o = RunSkelwy({"-c", "20", "MiddleEarth"});
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(Names(o.out).empty());
  // Close to a template's name is still a pattern.
  o = RunSkelwy({"-c", "200", " Funny"});
  EXPECT_EQ(o.status, 0);
  for (const std::string& n : Names(o.out)) EXPECT_NE(n, "sdD");
  // In parentheses the word is literal text, and five equal draws leave one name.
  o = RunSkelwy({"-c", "5", "(Funny)"});
  EXPECT_EQ(Names(o.out), (std::set<std::string>{"Funny"}));
}

}  // namespace
}  // namespace skelwy::app
