// Every wrapper kind against what it declares in kWrappers: the layout
// leaves wrappers out, and skips checking texts, on the strength of those
// declarations alone, and the promise of linear draws rests on its Nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/wrappers/wrapper.h"
#include "skelwy/options.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"
#include "skelwy/syntax.h"
#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy {
namespace {

using internal::Idle;
using internal::KindOf;
using internal::kWrappers;
using internal::Nesting;
using internal::WrapperKind;

// Texts of every kind the wrappers meet: ASCII words, case-stable
// non-ASCII letters, letters whose casing does not compose, combining
// marks, ideographs and bytes that are not UTF-8.
const std::vector<std::string> kTexts = {
    "",
    "a",
    "abc",
    "hello world",
    "o'neil-smith dr.",
    "\xC3\xA9t\xC3\xA9",         // été
    "\xC3\xB1u",                 // ñu
    "\xC3\x9F",                  // ß, which title-cases to "Ss"
    "\xEF\xAC\x80",              // ﬀ
    "\xCE\xA3\xCE\x91\xCE\xA3",  // ΣΑΣ
    "\xC4\xB1",                  // ı
    "e\xCC\x81",                 // e and a combining acute accent
    "\xE4\xB8\xAD\xE6\x96\x87",  // 中文
    "\xF0\x9F\x98\x80 ok",       // an emoji
    "a\xFF"
    "b",         // a byte that is not UTF-8
    "\xE2\x82",  // a cut-off sequence
};

std::string Applied(const WrapperKind& kind, std::string_view text) {
  std::string out;
  kind.apply(text, out);
  return out;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Valid UTF-8 whose code points are all case stable.
bool IsCaseStableText(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const internal::Rune r = internal::DecodeRune(text, pos);
    if (!r.valid || !internal::IsCaseStable(r.r)) return false;
    pos += static_cast<std::size_t>(r.len);
  }
  return true;
}

TEST(WrapperKindsTest, EachSyntaxRoleIsAGroupMarkOrFilesOneKind) {
  // The roles that are no wrapper; every other one must file a kind, and
  // every kind must be filed by a syntax character.
  const SyntaxRole groups[] = {SyntaxRole::kOpenLiteral, SyntaxRole::kOpenSymbols,
                               SyntaxRole::kCloseLiteral, SyntaxRole::kCloseSymbols,
                               SyntaxRole::kSplit};
  std::size_t filed = 0;
  for (const SyntaxCharacter& s : Syntax()) {
    const bool group = std::find(std::begin(groups), std::end(groups), s.role) != std::end(groups);
    const WrapperKind* kind = internal::WrapperFor(s.role);
    EXPECT_NE(group, kind != nullptr) << s.character;
    if (kind == nullptr) continue;
    ++filed;
    // The character wraps what follows it: a pattern of it alone compiles.
    const std::string pattern = std::string(1, s.character) + "(ab)";
    EXPECT_TRUE(Pattern::Compile(pattern).ok()) << pattern;
  }
  EXPECT_EQ(filed, std::size(kWrappers));
}

TEST(WrapperKindsTest, KeepWhatTheyDeclare) {
  for (const WrapperKind& kind : kWrappers) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(&KindOf(kind.wrapper), &kind);
    for (const std::string& text : kTexts) {
      const std::string out = Applied(kind, text);
      if (kind.keeps_ascii && IsAscii(text)) {
        EXPECT_TRUE(IsAscii(out)) << text;
      }
      if (kind.keeps_valid && internal::IsValidUtf8(text)) {
        EXPECT_TRUE(internal::IsValidUtf8(out)) << text;
      }
      if (kind.keeps_case_stable && IsCaseStableText(text)) {
        EXPECT_TRUE(IsCaseStableText(out)) << text;
      }
    }
  }
}

TEST(WrapperKindsTest, LeftOutOnlyWhereTheyChangeNoText) {
  for (const WrapperKind& kind : kWrappers) {
    SCOPED_TRACE(kind.name);
    for (const std::string& x : kTexts) {
      switch (kind.idle) {
        case Idle::kNever:
          break;
        case Idle::kInsideItself:
          // Below one of its kind, with any text around it and any other
          // kind between, the inner one changes nothing over stable text.
          if (!IsCaseStableText(x)) break;
          for (const std::string& around : kTexts) {
            EXPECT_EQ(Applied(kind, around + Applied(kind, x) + around),
                      Applied(kind, around + x + around))
                << x << " in " << around;
            for (const WrapperKind& between : kWrappers) {
              EXPECT_EQ(Applied(kind, around + Applied(between, Applied(kind, x))),
                        Applied(kind, around + Applied(between, x)))
                  << x << " under " << between.name;
            }
          }
          break;
        case Idle::kInPairs:
          if (internal::IsValidUtf8(x)) {
            EXPECT_EQ(Applied(kind, Applied(kind, x)), x) << x;
          }
          break;
      }
    }
  }
}

TEST(WrapperKindsTest, NestsStayLinearAsDeclared) {
  for (const WrapperKind& kind : kWrappers) {
    SCOPED_TRACE(kind.name);
    switch (kind.nesting) {
      case Nesting::kQuadratic:
        ADD_FAILURE() << "a nest of it would cost time quadratic in its depth";
        break;
      case Nesting::kLeftOutInsideItself:
        EXPECT_EQ(kind.idle, Idle::kInsideItself);
        break;
      case Nesting::kOrientations:
        // Written out as pieces turned: W(x + y) is W(y) + W(x).
        for (const std::string& x : kTexts) {
          for (const std::string& y : kTexts) {
            if (!internal::IsValidUtf8(x) || !internal::IsValidUtf8(y)) continue;
            EXPECT_EQ(Applied(kind, x + y), Applied(kind, y) + Applied(kind, x)) << x << y;
          }
        }
        break;
    }
  }
}

TEST(WrapperKindsTest, DeepNestsAndStacksDrawWithinLinearWork) {
  // Each kind nested 20,000 deep with a letter between its levels, over
  // text it keeps stable, and stacked 20,000 high with no text between
  // over any text: a draw must take work linear in the pattern. One that
  // went over all the text again at each level would take hundreds of
  // millions of bytes.
  constexpr std::size_t kDepth = 20'000;
  struct Shape {
    const char* what;
    std::string_view letter;
    bool stacked;
  };
  const Shape shapes[] = {
      {"nested over a", "a", false},
      {"nested over \xC3\xA9", "\xC3\xA9", false},  // é
      {"stacked over a", "a", true},
      {"stacked over \xC3\x9F", "\xC3\x9F", true},  // ß, whose casing does not compose
  };
  for (const SyntaxCharacter& s : Syntax()) {
    const WrapperKind* kind = internal::WrapperFor(s.role);
    if (kind == nullptr) continue;
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(kind->name) + " " + shape.what);
      std::string pattern;
      if (shape.stacked) {
        // Over a long text: each level that went over it again would cost
        // the whole text.
        pattern.assign(kDepth, s.character);
        pattern += '(';
        for (int i = 0; i < 1000; ++i) pattern += shape.letter;
        pattern += ')';
      } else {
        for (std::size_t i = 0; i < kDepth; ++i) {
          pattern += '(';
          pattern += s.character;
          pattern += shape.letter;
        }
        pattern.append(kDepth, ')');
      }
      Options options;
      options.draw_work_limit = 64 * pattern.size();
      const Result<Pattern> p = Pattern::Compile(pattern, options);
      ASSERT_TRUE(p.ok()) << p.error().Text();
      RandomSource gen(7);
      const Result<std::string> name = p->TryDraw(gen);
      ASSERT_TRUE(name.ok()) << name.error().Text();
      EXPECT_FALSE(name->empty());
    }
  }
}

}  // namespace
}  // namespace skelwy
