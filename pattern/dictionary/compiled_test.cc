#include "pattern/dictionary/compiled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_impl.h"
#include "pattern/program/program.h"
#include "skelwy/dictionary.h"
#include "skelwy/options.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"
#include "skelwy/syntax.h"
#include "testing/compiled.h"

namespace skelwy {
namespace {

using testing::Compiled;

TEST(CompiledDictionaryTest, RefusesBadKeysAndTextsNamingTheKey) {
  const struct {
    Dictionary dictionary;
    ErrorCode code;
    char32_t letter;
  } cases[] = {
      {{{U'<', {"x"}}}, ErrorCode::kInvalidLetter, U'<'},
      {{{U'|', {}}}, ErrorCode::kInvalidLetter, U'|'},  // refused with no texts too
      {{{U' ', {"x"}}}, ErrorCode::kInvalidLetter, U' '},
      {{{U'\t', {"x"}}}, ErrorCode::kInvalidLetter, U'\t'},
      {{{0x3000, {"x"}}}, ErrorCode::kInvalidLetter, 0x3000},  // ideographic space
      {{{0x2028, {"x"}}}, ErrorCode::kInvalidLetter, 0x2028},
      {{{0xD800, {"x"}}}, ErrorCode::kInvalidLetter, 0xD800},  // a surrogate
      {{{0x110000, {"x"}}}, ErrorCode::kInvalidLetter, 0x110000},
      {{{0xFFFFFFFF, {"x"}}}, ErrorCode::kInvalidLetter, 0xFFFFFFFF},
      {{{U's', {"ka", "\xC3"}}}, ErrorCode::kInvalidText, U's'},
      {{{U's', {"\xED\xA0\x80"}}}, ErrorCode::kInvalidText, U's'},  // an encoded surrogate
      {{{U's', {"\xC0\xAF"}}}, ErrorCode::kInvalidText, U's'},      // overlong
      // The first fault in the map's order: 'a' before 'b', whichever kind.
      {{{U'a', {"\xFF"}}, {U'b', {"ok"}}, {U'~', {"x"}}}, ErrorCode::kInvalidText, U'a'},
      {{{U'!', {"x"}}, {U'a', {"\xFF"}}}, ErrorCode::kInvalidLetter, U'!'},
  };
  for (const auto& c : cases) {
    const Result<CompiledDictionary> compiled = CompiledDictionary::Compile(c.dictionary);
    ASSERT_FALSE(compiled.ok()) << static_cast<std::uint32_t>(c.letter);
    EXPECT_EQ(compiled.error().code(), c.code);
    EXPECT_EQ(compiled.error().letter(), c.letter);
    // The map handed to Pattern::Compile is checked alike, before the
    // pattern's own errors.
    Options options;
    options.dictionary = &c.dictionary;
    const Result<Pattern> p = Pattern::Compile("s|", options);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error(), compiled.error());
  }
  // Every syntax character the language has is refused.
  for (const SyntaxCharacter& s : Syntax()) {
    const Result<CompiledDictionary> d =
        CompiledDictionary::Compile({{static_cast<char32_t>(s.character), {"x"}}});
    ASSERT_FALSE(d.ok()) << s.character;
    EXPECT_EQ(
        d.error().Text(),
        Error::ForLetter(ErrorCode::kInvalidLetter, static_cast<char32_t>(s.character)).Text());
  }
  // Any other scalar value is a letter: past ASCII, the last one, controls
  // that are not White_Space, and texts of any valid UTF-8, empty included.
  const Dictionary fine = {{U'é', {"é"}},        {U'中', {"中", ""}}, {0x10FFFF, {"x"}},
                           {0x1F, {"\x01"}},     {U'\0', {"nul"}},    {U'q', {}},
                           {U'\u200B', {"zwsp"}}};  // zero width space is no White_Space
  EXPECT_TRUE(CompiledDictionary::Compile(fine).ok());
}

TEST(CompiledDictionaryTest, GivesBackWhatItWasCompiledFrom) {
  const Dictionary own = {{U's', {"ka", "kaa", "ka", ""}}, {U'ж', {"жу"}}, {U'q', {}}};
  const CompiledDictionary d = CompiledDictionary::Compile(own).value();
  EXPECT_EQ(d.ToDictionary(), own);
  EXPECT_EQ(d.size(), 3u);
  EXPECT_EQ(CompiledDictionary().ToDictionary(), BuiltinDictionary());
  EXPECT_EQ(CompiledDictionary::Builtin().size(), Symbols().size());
  EXPECT_EQ(CompiledDictionary::Compile({}).value().size(), 0u);
  // Copies and moves are the same dictionary.
  CompiledDictionary copy = d;
  const CompiledDictionary moved = std::move(copy);
  EXPECT_EQ(copy.ToDictionary(), own);  // NOLINT: a moved-from one is still itself
  EXPECT_EQ(moved.ToDictionary(), own);
}

TEST(CompiledDictionaryTest, PatternsShareItsTextsAndKeepItAlive) {
  Dictionary big;
  std::vector<std::string>& syllables = big[U'q'];
  // Appended rather than "w" + std::to_string(i): g++ 12 at -O3 warns
  // falsely (-Wrestrict) on a literal plus a temporary string.
  for (int i = 0; i < 10'000; ++i) syllables.push_back(std::string("w").append(std::to_string(i)));
  big[U'z'] = {"a", "b"};

  std::vector<Pattern> patterns;
  {
    const CompiledDictionary d = CompiledDictionary::Compile(big).value();
    Options shared;
    shared.compiled_dictionary = d;
    Options copied;
    copied.dictionary = &big;
    for (const char* text : {"qz", "q", "<q|z>!q", "~qq"}) {
      const Pattern p = Compiled(text, shared);
      const Pattern c = Compiled(text, copied);
      const internal::Program& program = PatternAccess::ProgramOf(p);
      // The program holds the dictionary's texts by reference: none of
      // them is in its own pool or table.
      EXPECT_EQ(program.letters, &DictionaryAccess::LettersOf(d)) << text;
      EXPECT_LT(program.pool.size() + program.table.size(), 64u) << text;
      EXPECT_GE(PatternAccess::ProgramOf(c).table.size(), 10'000u) << text;
      // "qz" is one run of picks, each from the dictionary's table.
      if (std::string_view(text) == "qz") {
        EXPECT_TRUE(program.one_run);
      }
      RandomSource a(3), b(3);
      for (int i = 0; i < 200; ++i) ASSERT_EQ(p.Draw(a), c.Draw(b)) << text;
      patterns.push_back(p);
    }
  }
  // The dictionary outlives its last CompiledDictionary while a pattern
  // holds it.
  RandomSource gen(1);
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) names.insert(patterns[0].Draw(gen));
  EXPECT_GT(names.size(), 90u);
  for (const std::string& n : names) {
    EXPECT_EQ(n.front(), 'w');
    EXPECT_TRUE(n.back() == 'a' || n.back() == 'b');
  }
}

TEST(CompiledDictionaryTest, ExtendsTheBuiltinLettersInOneLine) {
  Dictionary d = BuiltinDictionary();
  d[U'q'] = {"quo", "qua"};
  const CompiledDictionary letters = CompiledDictionary::Compile(d).value();
  Options options;
  options.compiled_dictionary = letters;
  const Pattern p = Compiled("vq", options);
  RandomSource gen(5);
  std::set<std::string> ends;
  for (int i = 0; i < 100; ++i) {
    const std::string name = p.Draw(gen);
    ASSERT_EQ(name.size(), 4u) << name;
    ends.insert(name.substr(1));
  }
  EXPECT_EQ(ends, (std::set<std::string>{"quo", "qua"}));
  // And the built-in letters shared give the names they give copied.
  Options builtin;
  builtin.compiled_dictionary = CompiledDictionary::Builtin();
  const Pattern shared = Compiled("!BVCs", builtin);
  const Pattern plain = Compiled("!BVCs");
  RandomSource a(8), b(8);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(shared.Draw(a), plain.Draw(b));
}

}  // namespace
}  // namespace skelwy
