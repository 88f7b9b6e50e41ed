#include "unicode/unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef SKELWY_HAVE_ICU
#include <unicode/stringoptions.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utypes.h>
#include <unicode/uversion.h>
#endif

namespace skelwy::internal {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

std::string Hex(char32_t r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(r));
  return buf;
}

std::string Hex(std::u32string_view s) {
  std::string out;
  for (char32_t r : s) {
    if (!out.empty()) out += ' ';
    out += Hex(r);
  }
  return out;
}

// Collects the code points where a check fails and reports the first few,
// so that a broken table gives one readable failure, not a million.
class Mismatches {
 public:
  void Add(char32_t r, const std::string& what) {
    if (count_++ < 20) report_ += "\n  " + Hex(r) + ": " + what;
  }
  void Expect(const char* property) const {
    EXPECT_EQ(count_, 0) << property << " differs at " << count_ << " code points:" << report_;
  }

 private:
  int count_ = 0;
  std::string report_;
};

// Checks that hold without an oracle.

TEST(UnicodeTest, AsciiWordClasses) {
  int cased = 0, mid = 0, neutral = 0, breaks = 0;
  std::string mid_chars, neutral_chars;
  for (char32_t r = 0; r < 0x80; ++r) {
    switch (WordClassOf(r)) {
      case WordClass::kCased:
        ++cased;
        EXPECT_TRUE((r >= 'A' && r <= 'Z') || (r >= 'a' && r <= 'z')) << Hex(r);
        break;
      case WordClass::kMidWord:
        ++mid;
        mid_chars += static_cast<char>(r);
        break;
      case WordClass::kNeutral:
        ++neutral;
        neutral_chars += static_cast<char>(r);
        break;
      case WordClass::kWordBreak:
        ++breaks;
        break;
    }
  }
  EXPECT_EQ(cased, 52);
  EXPECT_EQ(mid_chars, "'.:");
  EXPECT_EQ(neutral_chars, "0123456789_");
  EXPECT_EQ(breaks, 32 + 1 + 28 + 1);  // controls and DEL, space, other marks
}

TEST(UnicodeTest, MidWordPunctuationIsExactlySeventeenCodePoints) {
  const std::u32string want =
      U"\u0027\u002E\u003A\u00B7\u0387\u055F\u05F4\u2018\u2019\u2024"
      U"\u2027\uFE13\uFE52\uFE55\uFF07\uFF0E\uFF1A";
  std::u32string got;
  for (char32_t r = 0; r <= kMaxCodePoint; ++r) {
    if (WordClassOf(r) == WordClass::kMidWord) got += r;
  }
  EXPECT_EQ(Hex(got), Hex(want));
}

TEST(UnicodeTest, ValuesBeyondUnicodeHaveNoProperties) {
  for (char32_t r : {char32_t{0x110000}, char32_t{0x7FFFFFFF}, char32_t{0xFFFFFFFF}}) {
    EXPECT_EQ(WordClassOf(r), WordClass::kWordBreak) << Hex(r);
    EXPECT_FALSE(IsCaseIgnorable(r)) << Hex(r);
    EXPECT_FALSE(IsPrintable(r)) << Hex(r);
    EXPECT_EQ(Hex(FullLowercase(r).view()), Hex(r));
    EXPECT_EQ(Hex(FullTitlecase(r).view()), Hex(r));
  }
}

// The stable set, derived again from the mappings and properties it is made
// of: a cased code point's two images must each be one cased code point
// with the same two mappings and the same Case_Ignorable, never the capital
// sigma, and a case-ignorable one must be its own image.
TEST(UnicodeTest, CaseStableIsWhereTitleCasingComposes) {
  const auto derived = [](char32_t r) {
    if (WordClassOf(r) != WordClass::kCased) return true;
    const CaseMapping lower = FullLowercase(r), title = FullTitlecase(r);
    if (lower.size != 1 || title.size != 1 || r == 0x03A3) return false;
    for (const char32_t image : {lower.cp[0], title.cp[0]}) {
      if (image == 0x03A3 || WordClassOf(image) != WordClass::kCased) return false;
      if (IsCaseIgnorable(image) != IsCaseIgnorable(r)) return false;
      if (IsCaseIgnorable(r) && image != r) return false;
      if (FullLowercase(image).view() != lower.view()) return false;
      if (FullTitlecase(image).view() != title.view()) return false;
    }
    return true;
  };
  Mismatches m;
  for (char32_t r = 0; r <= kMaxCodePoint; ++r) {
    if (IsCaseStable(r) != derived(r)) m.Add(r, IsCaseStable(r) ? "stable" : "not stable");
  }
  m.Expect("IsCaseStable");
  // Letters, digraphs, uncased scripts and marks; then expansions, the
  // sigmas, dotless i and the Kelvin sign (whose lower form titles to K),
  // and U+0345, which titles to a letter that is not case-ignorable.
  for (const char32_t r : {U'a', U'Z', U'\u00E9', U'\u01C4', U'\u01C5', U'\u01C6', U'\u4E2D',
                           U'\u0301', U'\uFFFD', U'\u02B0'}) {
    EXPECT_TRUE(IsCaseStable(r)) << Hex(r);
  }
  for (const char32_t r : {U'\u00DF', U'\uFB00', U'\u0149', U'\u03A3', U'\u03C3', U'\u03C2',
                           U'\u0131', U'\u212A', U'\u0345', U'\u0130'}) {
    EXPECT_FALSE(IsCaseStable(r)) << Hex(r);
  }
}

// Exhaustive comparison with ICU, whose data for ICU 72 is Unicode 15.0.0.

#ifdef SKELWY_HAVE_ICU

class UnicodeIcuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    ASSERT_STREQ(text, "15.0") << "the ICU found is for another Unicode version";
  }
};

WordClass IcuWordClass(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_CASED)) return WordClass::kCased;
  switch (u_getIntPropertyValue(c, UCHAR_WORD_BREAK)) {
    case U_WB_MIDLETTER:
    case U_WB_MIDNUMLET:
    case U_WB_SINGLE_QUOTE:
      return WordClass::kMidWord;
    case U_WB_ALETTER:
    case U_WB_HEBREW_LETTER:
    case U_WB_NUMERIC:
    case U_WB_EXTENDNUMLET:
    case U_WB_EXTEND:
    case U_WB_FORMAT:
    case U_WB_ZWJ:
      return WordClass::kNeutral;
    default:
      return WordClass::kWordBreak;
  }
}

// Maps the one code point c with `map`, which takes the arguments of
// u_strToLower without the locale.
template <typename Map>
std::u32string IcuMap(UChar32 c, Map map) {
  UChar src[2];
  int32_t src_len = 0;
  U16_APPEND_UNSAFE(src, src_len, c);
  UChar dest[16];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t len = map(dest, 16, src, src_len, &err);
  std::u32string out;
  if (U_FAILURE(err)) {
    ADD_FAILURE() << "ICU fails on " << Hex(static_cast<char32_t>(c)) << ": " << u_errorName(err);
    return out;
  }
  for (int32_t i = 0; i < len;) {
    UChar32 r;
    U16_NEXT(dest, i, len, r);
    out += static_cast<char32_t>(r);
  }
  return out;
}

TEST_F(UnicodeIcuTest, WordClassMatchesCasedAndWordBreak) {
  Mismatches bad;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const WordClass want = IcuWordClass(c);
    const WordClass got = WordClassOf(static_cast<char32_t>(c));
    if (got != want) {
      bad.Add(c, "class " + std::to_string(static_cast<int>(got)) + ", ICU " +
                     std::to_string(static_cast<int>(want)));
    }
  }
  bad.Expect("word class");
}

TEST_F(UnicodeIcuTest, CaseIgnorableMatches) {
  Mismatches bad;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const bool want = u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE);
    if (IsCaseIgnorable(static_cast<char32_t>(c)) != want) {
      bad.Add(c, want ? "ICU has it case-ignorable" : "ICU has it not case-ignorable");
    }
  }
  bad.Expect("Case_Ignorable");
}

TEST_F(UnicodeIcuTest, PrintableMatchesGeneralCategory) {
  constexpr uint32_t kPrintableCategories =
      U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  Mismatches bad;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const bool want = (U_GET_GC_MASK(c) & kPrintableCategories) != 0 || c == 0x20;
    if (IsPrintable(static_cast<char32_t>(c)) != want) {
      bad.Add(c, "general category " + std::to_string(u_charType(c)));
    }
  }
  bad.Expect("printable");
}

// A lone code point gives ICU's context-dependent rules nothing to act on:
// U+03A3 has no cased letter before it, so ICU lowers it to U+03C3 like the
// unconditional mapping, and the root locale applies no language rules.
TEST_F(UnicodeIcuTest, FullLowercaseMatches) {
  auto lower = [](UChar* dest, int32_t cap, const UChar* src, int32_t len, UErrorCode* err) {
    return u_strToLower(dest, cap, src, len, "", err);
  };
  Mismatches bad;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const std::u32string want = IcuMap(c, lower);
    const CaseMapping got = FullLowercase(static_cast<char32_t>(c));
    if (got.view() != want) bad.Add(c, Hex(got.view()) + ", ICU " + Hex(want));
  }
  bad.Expect("full lowercase mapping");
}

// The whole one-code-point string is the segment, and its first code point
// is titled whether or not it is cased: no break iterator, no adjustment.
TEST_F(UnicodeIcuTest, FullTitlecaseMatches) {
  UErrorCode err = U_ZERO_ERROR;
  UCaseMap* csm = ucasemap_open(
      "", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT | U_TITLECASE_NO_LOWERCASE,
      &err);
  ASSERT_TRUE(U_SUCCESS(err)) << u_errorName(err);
  auto title = [csm](UChar* dest, int32_t cap, const UChar* src, int32_t len, UErrorCode* e) {
    return ucasemap_toTitle(csm, dest, cap, src, len, e);
  };
  Mismatches bad;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const std::u32string want = IcuMap(c, title);
    const CaseMapping got = FullTitlecase(static_cast<char32_t>(c));
    if (got.view() != want) bad.Add(c, Hex(got.view()) + ", ICU " + Hex(want));
  }
  ucasemap_close(csm);
  bad.Expect("full titlecase mapping");
}

#else

TEST(UnicodeIcuTest, NeedsIcu) { GTEST_SKIP() << "built without ICU (SKELWY_HAVE_ICU unset)"; }

#endif

}  // namespace
}  // namespace skelwy::internal
