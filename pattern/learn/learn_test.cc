// Learn as a library user meets it: every sample comes back out of the
// learned pattern, the result is readable, the same for the same names,
// bounded on hostile lists, and bad lists are refused with a code.
#include "skelwy/learn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/pattern.h"
#include "skelwy/syntax.h"
#include "testing/learned.h"
#include "unicode/utf8.h"

namespace skelwy {
namespace {

Learned LearnOk(const std::vector<std::string>& names, const LearnOptions& options = {}) {
  Result<Learned> learned = Learn(std::span<const std::string>(names), options);
  EXPECT_TRUE(learned.ok()) << learned.error().Text();
  return std::move(learned).value();
}

Pattern CompileLearned(const Learned& learned) {
  Options options;
  options.dictionary = &learned.dictionary;
  Result<Pattern> p = Pattern::Compile(learned.pattern, options);
  EXPECT_TRUE(p.ok()) << learned.pattern << ": " << p.error().Text();
  return std::move(p).value();
}

std::vector<std::string> Draws(const Pattern& p, std::uint64_t seed, int n) {
  RandomSource gen(seed);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(p.Draw(gen));
  return out;
}

// A list of names of bench/learn/, written for the evaluation.
std::vector<std::string> ReadList(const std::string& file) {
  std::ifstream in(std::string(SKELWY_SOURCE_DIR) + "/bench/learn/" + file);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line);
  return names;
}

std::vector<std::string> FromTemplate(std::string_view name, int count) {
  RandomSource gen(7);
  return Pattern::FromTemplate(name)->DistinctNames(count, gen);
}

// Lists that stress what a name may hold: capitals inside, hyphens,
// apostrophes, blanks, the language's syntax characters, runs the
// collapser would shorten, decomposed and precomposed diacritics, other
// scripts, no vowel, one letter, duplicates and more syllables than a shape
// takes.
const std::vector<std::vector<std::string>> kLists = {
    {"Marta", "Anna", "Jan", "Hawaii", "Aaron", "Llewellyn", "McDonald", "DeShawn", "O'Brien",
     "Jean-Luc", "Ana María", "Mary", "Maya", "Yolanda", "Lynn"},
    {"Zsófia", "Łukasz", "Ödön", "Rene\u0301e", "Nuñez", "Ελένη", "Ирина", "İpek", "Trần", "中文",
     "Brrr", "e", "Y", "x", "Äijä", "Gyöngyi"},
    {"<s|v>", "!Bob", "~(ab)", "a|b", "Ka(r)l", ">", "((", "|", " lead", "trail ", "a  b",
     "Ünïcödé", "😀ok😀", "Marta", "Marta", "Kalamalamalamalamalamalamalamala"},
    {"aeiouaeiouaeiou", "bcdfghjklm", "ab", "ba", "aba", "bab", "abab", "baba"},
};

TEST(LearnTest, EveryNameIsMadeExactly) {
  std::vector<std::vector<std::string>> lists = kLists;
  for (const char* file :
       {"english.txt", "spanish.txt", "italian.txt", "finnish.txt", "german.txt", "polish.txt",
        "portuguese.txt", "hungarian.txt", "swahili.txt", "creatures.txt"}) {
    lists.push_back(ReadList(file));
    ASSERT_GE(lists.back().size(), 80u) << file;
  }
  for (const LearnUnits units : {LearnUnits::kAuto, LearnUnits::kRuns, LearnUnits::kSyllables,
                                 LearnUnits::kSyllablesAndEndings}) {
    for (const std::vector<std::string>& names : lists) {
      const Learned learned = LearnOk(names, {.units = units});
      const Pattern p = CompileLearned(learned);
      const testing::Oracle oracle(learned);
      for (const std::string& name : names) {
        EXPECT_TRUE(p.CanMake(name).yes()) << name << " from " << learned.pattern;
        EXPECT_TRUE(oracle.Makes(name)) << name;
      }
      // The engine and the oracle agree on names near the samples, which
      // the pattern may or may not make.
      for (std::size_t i = 0; i < names.size(); i += 7) {
        for (const std::string& near : {names[i] + "a", names[i].substr(1), names[i] + names[i]})
          EXPECT_EQ(p.CanMake(near).yes(), oracle.Makes(near)) << near;
      }
    }
  }
}

TEST(LearnTest, TheEngineMakesEverySample) {
  // The engine itself, not only the oracle: every name the compiled
  // pattern can make is walked, and each sample is among them.
  std::vector<std::vector<std::string>> chunks;
  for (const std::vector<std::string>& list : kLists)
    for (std::size_t i = 0; i < list.size(); i += 4)
      chunks.emplace_back(list.begin() + static_cast<long>(i),
                          list.begin() + static_cast<long>(std::min(i + 4, list.size())));
  for (const LearnUnits units :
       {LearnUnits::kRuns, LearnUnits::kSyllables, LearnUnits::kSyllablesAndEndings})
    for (const std::vector<std::string>& names : chunks) {
      const Learned learned = LearnOk(names, {.units = units});
      const Pattern p = CompileLearned(learned);
      std::set<std::string> made;
      CountOptions limits;
      limits.max_work = std::uint64_t{1} << 30;
      const NameCount count = p.ForEachName(limits, [&](std::string_view name) {
        made.emplace(name);
        return true;
      });
      ASSERT_EQ(count.bound, NameCount::Bound::kExact) << learned.pattern;
      for (const std::string& name : names) EXPECT_TRUE(made.contains(name)) << name;
      // And the oracle agrees with the engine on every name it makes.
      for (const std::string& name : made) EXPECT_TRUE(testing::Makes(learned, name)) << name;
    }
}

TEST(LearnTest, AReadableShapeAndSortedLetters) {
  const std::vector<std::string> names = {"Marta", "Anna", "Jan", "Tom", "Petra",
                                          "Ida",   "Brrr", "Ed",  "Olga"};
  // Shapes shortest first, each listed about once per tenth of the names
  // that take it: here 2, 2, 3 and 2 of 9 names.
  Learned learned = LearnOk(names);
  EXPECT_EQ(learned.pattern, "<W|W|OE|OE|AKE|AKE|AKE|ONKE|ONKE>");
  EXPECT_EQ(learned.dictionary, (Dictionary{
                                    {U'A', {"A", "I", "O"}},
                                    {U'E', {"a", "an", "om"}},
                                    {U'K', {"d", "lg", "nn", "rt", "tr"}},
                                    {U'N', {"a", "e"}},
                                    {U'O', {"J", "M", "P", "T"}},
                                    {U'W', {"Brrr", "Ed"}},
                                }));
  learned = LearnOk(names, {.units = LearnUnits::kSyllables});
  EXPECT_EQ(learned.pattern, "<W|FS|FS|FS|FS|FS|FS|FT|FT|FT>");
  EXPECT_EQ(learned.dictionary, (Dictionary{
                                    {U'F', {"A", "E", "I", "Ja", "Ma", "O", "Pe", "To"}},
                                    {U'S', {"da", "lga", "nna", "rta", "tra"}},
                                    {U'T', {"d", "m", "n"}},
                                    {U'W', {"Brrr"}},
                                }));
  // Equal shares list each shape once.
  EXPECT_EQ(LearnOk({"Marta", "Jan"}).pattern, "<OE|ONKE>");
  EXPECT_EQ(LearnOk({"Marta", "Petra"}).pattern, "ONKE");
  // The letters are none of the language's syntax characters nor built-in
  // letters, so a learned dictionary merges into the built-in one.
  const Dictionary builtin = BuiltinDictionary();
  for (const Symbol& s : LearnedSymbols()) {
    EXPECT_FALSE(IsSyntaxCharacter(s.letter));
    EXPECT_FALSE(builtin.contains(s.letter)) << static_cast<char>(s.letter);
    EXPECT_FALSE(s.meaning.empty());
  }
}

// The kind of units a learned result was made of, from its letters.
LearnUnits UnitsOf(const Learned& learned) {
  if (learned.dictionary.contains(U'L')) return LearnUnits::kSyllablesAndEndings;
  if (learned.dictionary.contains(U'F')) return LearnUnits::kSyllables;
  return LearnUnits::kRuns;
}

TEST(LearnTest, AutoTakesRunsForRealNamesAndSyllablesForRegularOnes) {
  struct Case {
    std::vector<std::string> names;
    bool runs;  // whether runs are the choice
  };
  const Case cases[] = {
      {ReadList("english.txt"), true},
      {ReadList("german.txt"), true},
      {ReadList("creatures.txt"), true},
      {FromTemplate("FantasyR", 150), false},
      {FromTemplate("MiddleEarth", 150), false},
      {FromTemplate("Pokemon", 150), false},
      // Too few to measure.
      {FromTemplate("MiddleEarth", 20), true},
  };
  for (const Case& c : cases) {
    ASSERT_GE(c.names.size(), 20u);
    const Learned automatic = LearnOk(c.names);
    const LearnUnits units = UnitsOf(automatic);
    EXPECT_EQ(units == LearnUnits::kRuns, c.runs) << c.names[0];
    // What it chose, exactly as asked for by name.
    const Learned chosen = LearnOk(c.names, {.units = units});
    EXPECT_EQ(automatic.pattern, chosen.pattern);
    EXPECT_EQ(automatic.dictionary, chosen.dictionary);
    // The list's order does not change the choice.
    const std::vector<std::string> reversed(c.names.rbegin(), c.names.rend());
    EXPECT_EQ(LearnOk(reversed).dictionary, chosen.dictionary);
  }
}

TEST(LearnTest, ScriptsWithoutVowelsAreCutIntoCharacters) {
  // Lists in scripts whose letters runs know no vowels of: each character
  // a piece (a small kana stays with the one before), so new names come
  // out rather than the list again.
  const std::vector<std::vector<std::string>> lists = {
      {"王伟", "李娜", "张敏", "刘洋", "陈静", "杨磊", "黄勇", "赵丽", "周杰", "吴霞",
       "徐明", "孙浩", "马超", "朱婷", "胡军", "郭涛", "何平", "林芳", "高翔", "罗兰"},
      {"さくら", "はるか", "ゆうき", "ひろし", "たかし", "けんじ", "みさき", "あやか", "りょうた",
       "しょうこ", "まさお", "ゆみこ", "なおき", "かずや", "ちひろ", "ゆうこ"},
      {"김민준", "이서연", "박지훈", "최수빈", "정하은", "강도윤", "조서준", "윤지우", "장민서",
       "임예준", "한지민", "오승현"},
  };
  for (const std::vector<std::string>& names : lists) {
    const Learned learned = LearnOk(names);
    std::set<char32_t> letters;
    for (const auto& [letter, texts] : learned.dictionary) letters.insert(letter);
    EXPECT_EQ(letters, (std::set<char32_t>{U'F', U'S'})) << names[0];
    const Pattern p = CompileLearned(learned);
    for (const std::string& name : names) EXPECT_TRUE(p.CanMake(name).yes()) << name;
    const std::set<std::string> samples(names.begin(), names.end());
    const std::vector<std::string> drawn = Draws(p, 9, 200);
    const std::set<std::string> distinct(drawn.begin(), drawn.end());
    std::size_t fresh = 0;
    for (const std::string& name : distinct) fresh += !samples.contains(name);
    EXPECT_GE(2 * fresh, distinct.size()) << names[0];
  }
  const Learned kana = LearnOk(lists[1]);
  EXPECT_TRUE(
      std::count(kana.dictionary.at(U'F').begin(), kana.dictionary.at(U'F').end(), "りょ") == 1);
  EXPECT_TRUE(std::count(kana.dictionary.at(U'S').begin(), kana.dictionary.at(U'S').end(), "ょ") ==
              0);
  // A list of Latin names with a few such among them is cut as before.
  std::vector<std::string> mixed = kLists[0];
  mixed.insert(mixed.end(), {"王伟", "李娜"});
  EXPECT_FALSE(LearnOk(mixed).dictionary.contains(U'F'));
}

TEST(LearnTest, SameNamesSamePatternInAnyOrder) {
  std::vector<std::string> names = kLists[0];
  const Learned first = LearnOk(names);
  const Learned again = LearnOk(names);
  std::reverse(names.begin(), names.end());
  const Learned reversed = LearnOk(names);
  for (const Learned* other : {&again, &reversed}) {
    EXPECT_EQ(other->pattern, first.pattern);
    EXPECT_EQ(other->dictionary, first.dictionary);
  }
}

TEST(LearnTest, BadListsAreRefused) {
  struct Case {
    std::vector<std::string> names;
    ErrorCode code;
    std::size_t position;
  };
  const Case cases[] = {
      {{}, ErrorCode::kNoNames, Error::kNoPosition},
      {{"Anna", ""}, ErrorCode::kInvalidText, 1},
      {{"Anna", "Ma\xffrta"}, ErrorCode::kInvalidText, 1},
      {{"\xc0\xaf"}, ErrorCode::kInvalidText, 0},       // overlong
      {{"a\xed\xa0\x80"}, ErrorCode::kInvalidText, 0},  // a surrogate
      {{"Jan", "Jo", "Ma\tria"}, ErrorCode::kInvalidText, 2},
      {{"Eva\n"}, ErrorCode::kInvalidText, 0},
      {{std::string("Ev\0a", 4)}, ErrorCode::kInvalidText, 0},
      {{"Ev\x7f"}, ErrorCode::kInvalidText, 0},
      {{"Ev\xc2\x85"}, ErrorCode::kInvalidText, 0},  // U+0085, a C1 control
      // The first bad name is named, not a later one.
      {{"ok", "b\x01", "\xff"}, ErrorCode::kInvalidText, 1},
  };
  for (const Case& c : cases) {
    const Result<Learned> got = Learn(std::span<const std::string>(c.names));
    ASSERT_FALSE(got.ok()) << ::testing::PrintToString(c.names);
    EXPECT_EQ(got.error().code(), c.code);
    EXPECT_EQ(got.error().position(), c.position);
  }
  EXPECT_EQ(Learn(std::span<const std::string_view>()).error().Text(), "no names");
  // What is not a control character is learned: other format and space
  // characters, private use, noncharacters.
  const std::vector<std::string> odd = {"a\u200bb", "\u2028", "\ue000", "\uffff", "\u00a0"};
  const Learned learned = LearnOk(odd);
  for (const std::string& name : odd) EXPECT_TRUE(testing::Makes(learned, name));
}

TEST(LearnTest, HostileListsStayBounded) {
  // 10,000 names: some very long, some of one letter repeated, of syntax
  // characters, marks and many scripts.
  const char32_t alphabet[] = {U'a', U'e', U'k', U'r',   U'y',   U'<',   U'|',   U'>',    U'(',
                               U'!', U' ', U'-', 0x0301, 0x00E9, 0x0416, 0x4E2D, 0x1F600, 0x0130};
  RandomSource gen(5);
  std::vector<std::string> names;
  std::size_t bytes = 0;
  for (int i = 0; i < 10000; ++i) {
    std::string name;
    const std::uint64_t length = i % 500 == 0 ? 5000 : 1 + gen() % 30;
    const char32_t only = i % 7 == 0 ? alphabet[gen() % std::size(alphabet)] : 0;
    for (std::uint64_t k = 0; k < length; ++k)
      internal::AppendRune(only != 0 ? only : alphabet[gen() % std::size(alphabet)], name);
    bytes += name.size();
    names.push_back(std::move(name));
  }
  const Learned learned = LearnOk(names);
  // Each run is kept once, so the dictionary holds no more than the names;
  // the shapes are few and short whatever the names are.
  std::size_t kept = 0;
  for (const auto& [letter, texts] : learned.dictionary)
    for (const std::string& t : texts) kept += t.size();
  EXPECT_LE(kept, bytes);
  const std::size_t max_shape = 2 * LearnOptions{}.max_syllables + 1;
  const std::size_t max_alternatives = 2 * LearnOptions{}.max_syllables + 1 + 10;
  EXPECT_LE(learned.pattern.size(), max_alternatives * (max_shape + 1) + 2);
  const testing::Oracle oracle(learned);
  for (const std::string& name : names) ASSERT_TRUE(oracle.Makes(name)) << name;
  const Pattern p = CompileLearned(learned);
  // The engine agrees on some long names and as many short ones, given the
  // work a pattern of some 20,000 texts takes (the default runs out on
  // some).
  CountOptions limits;
  limits.max_work = std::uint64_t{1} << 28;
  for (std::size_t i = 0; i < names.size(); i += 1000) {
    for (const std::size_t k : {i, i + 1}) {
      const MatchResult m = p.CanMake(names[k], limits);
      EXPECT_TRUE(m.yes()) << k << " answer " << static_cast<int>(m.answer) << " work " << m.work;
    }
  }
  for (const std::string& name : Draws(p, 1, 100)) EXPECT_TRUE(oracle.Makes(name));
}

TEST(LearnTest, LongNamesAreKeptWhole) {
  const std::vector<std::string> names = {"Kalamalamala", "Kalama", "Maka"};
  LearnOptions options;
  options.max_syllables = 3;
  const Learned learned = LearnOk(names, options);
  EXPECT_EQ(learned.dictionary.at(U'W'), std::vector<std::string>{"Kalamalamala"});
  options.max_syllables = 0;
  const Learned whole = LearnOk(names, options);
  EXPECT_EQ(whole.pattern, "W");
  EXPECT_EQ(whole.dictionary.at(U'W'),
            (std::vector<std::string>{"Kalama", "Kalamalamala", "Maka"}));
}

// The dictionary as a person might save it: a line per letter, its texts
// after it, all separated by tabs (no name holds a tab).
std::string Save(const Dictionary& d) {
  std::string out;
  for (const auto& [letter, texts] : d) {
    internal::AppendRune(letter, out);
    for (const std::string& t : texts) out += '\t' + t;
    out += '\n';
  }
  return out;
}

Dictionary Load(const std::string& text) {
  Dictionary d;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    const internal::Rune key = internal::DecodeRune(fields[0], 0);
    d[key.r].assign(fields.begin() + 1, fields.end());
  }
  return d;
}

TEST(LearnTest, SavedAndLoadedItDrawsTheSameNames) {
  const Learned learned = LearnOk(kLists[1]);
  const Learned loaded{learned.pattern, Load(Save(learned.dictionary))};
  ASSERT_EQ(loaded.dictionary, learned.dictionary);
  const std::vector<std::string> names = Draws(CompileLearned(learned), 2024, 300);
  EXPECT_EQ(Draws(CompileLearned(loaded), 2024, 300), names);
  // Its draws are names the pattern makes, and most are new.
  const std::set<std::string> samples(kLists[1].begin(), kLists[1].end());
  const std::set<std::string> distinct(names.begin(), names.end());
  std::size_t fresh = 0;
  for (const std::string& name : distinct) {
    EXPECT_TRUE(testing::Makes(learned, name)) << name;
    fresh += !samples.contains(name);
  }
  EXPECT_GE(2 * fresh, distinct.size());
}

}  // namespace
}  // namespace skelwy
