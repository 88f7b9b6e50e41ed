// The syntax table is what the compiler reads: each of its characters acts
// as its role says, and every other character is text.
#include "skelwy/syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/wrappers/wrapper.h"
#include "skelwy/pattern.h"

namespace skelwy {
namespace {

TEST(SyntaxTest, EveryOtherAsciiCharacterIsTextInALiteralGroup) {
  for (char32_t c = 0x21; c < 0x7F; ++c) {
    const std::string pattern = std::string("(") + static_cast<char>(c) + ")";
    const Result<Pattern> p = Pattern::Compile(pattern);
    const bool text = p.ok() && p->Draw() == std::string(1, static_cast<char>(c));
    EXPECT_EQ(text, !IsSyntaxCharacter(c)) << pattern;
  }
  EXPECT_FALSE(IsSyntaxCharacter(U'\u00A1'));
  EXPECT_FALSE(IsSyntaxCharacter(0x100 + U'!'));  // no byte of a wider character
}

TEST(SyntaxTest, EachRoleActsAsItSays) {
  struct Case {
    SyntaxRole role;
    std::string pattern;  // with the role's character in place of '@'
    std::string name;     // drawn, or the error's text
  };
  std::vector<Case> cases = {
      {SyntaxRole::kOpenLiteral, "@s)", "s"},  {SyntaxRole::kOpenSymbols, "@(x)>", "x"},
      {SyntaxRole::kCloseLiteral, "(x@", "x"}, {SyntaxRole::kCloseSymbols, "<(x)@", "x"},
      {SyntaxRole::kSplit, "(x@x)", "x"},
  };
  // A wrapper's character applies its kind to what follows it.
  for (const internal::WrapperKind& kind : internal::kWrappers) {
    std::string wrapped;
    kind.apply("ab", wrapped);
    cases.push_back({kind.role, "@(ab)", wrapped});
  }
  ASSERT_EQ(Syntax().size(), cases.size());
  std::set<std::string_view> names;
  for (const Case& c : cases) {
    const SyntaxCharacter* found = nullptr;
    for (const SyntaxCharacter& s : Syntax()) {
      if (s.role == c.role) found = &s;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->meaning.empty());
    // The role's name is an identifier of its own for other languages.
    EXPECT_TRUE(!found->role_name.empty() &&
                std::all_of(found->role_name.begin(), found->role_name.end(),
                            [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }))
        << found->character;
    EXPECT_TRUE(names.insert(found->role_name).second) << found->role_name;
    std::string pattern = c.pattern;
    pattern[pattern.find('@')] = found->character;
    const Result<Pattern> p = Pattern::Compile(pattern);
    EXPECT_EQ(p.ok() ? p->Draw() : p.error().Text(), c.name) << pattern;
  }
}

}  // namespace
}  // namespace skelwy
