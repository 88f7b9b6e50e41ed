// The README and the man page against the engine's own tables: every symbol
// letter, syntax character and template they must describe is described,
// so that one added to the engine without its documentation fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "skelwy/dictionary.h"
#include "skelwy/syntax.h"
#include "skelwy/templates.h"

namespace skelwy {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(std::string(SKELWY_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The man page's text of one character, as groff wants it written.
std::string Troff(char c) { return c == '~' ? "\\(ti" : std::string(1, c); }

// Whether a line of `text` that begins with `start` holds `part`.
bool AnyLine(const std::string& text, std::string_view start, std::string_view part) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos) return true;
  }
  return false;
}

class DocsTest : public ::testing::Test {
 protected:
  const std::string readme_ = Read("README.md");
  const std::string man_ = Read("docs/skelwy.1.in");
};

TEST_F(DocsTest, DescribeEverySymbolLetter) {
  ASSERT_FALSE(readme_.empty());
  ASSERT_FALSE(man_.empty());
  std::string all;  // the letters as the language table lists them
  for (const Symbol& s : Symbols()) {
    const char letter = static_cast<char>(s.letter);
    if (!all.empty()) all += ' ';
    all += letter;
    // A row of the README's table of letters, an entry of the man page's.
    EXPECT_NE(readme_.find("\n| " + std::string(1, letter) + " | "), std::string::npos) << letter;
    const std::string entry = "\n.B " + std::string(1, letter) + "\n";
    EXPECT_TRUE(man_.find(".TP 4" + entry) != std::string::npos ||
                man_.find(".TQ" + entry) != std::string::npos)
        << letter;
  }
  EXPECT_NE(readme_.find("\n| `" + all + "` | "), std::string::npos) << all;
}

TEST_F(DocsTest, DescribeEverySyntaxCharacter) {
  for (const SyntaxCharacter& s : Syntax()) {
    // A row of the README's language table shows it as code; a bar is
    // escaped there.
    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on a
    // literal plus a temporary string.
    std::string code = "`";
    code += s.character == '|' ? std::string("\\|") : std::string(1, s.character);
    code += '`';
    EXPECT_TRUE(AnyLine(readme_, "| `", code)) << s.character;
    // The man page shows it in bold, alone or in an example.
    EXPECT_TRUE(AnyLine(man_, ".B", Troff(s.character))) << s.character;
  }
}

TEST_F(DocsTest, DescribeEveryTemplate) {
  for (const Template& t : Templates()) {
    const std::string name(t.name);
    EXPECT_NE(readme_.find("\n| `" + name + "` | "), std::string::npos) << name;
    EXPECT_NE(man_.find("\n.B " + name + "\n"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace skelwy
