// The names a seed gives, pinned: testing/golden/names.tsv holds the first
// names of every template and of a table of edge patterns for a few seeds,
// and every build must draw exactly those, whatever the table budget, as
// every binding must. The file's format is in testing/golden/README.md.
//
// To rewrite the file after a deliberate change of the stream (a new major
// version), or after adding a case below:
//   SKELWY_REWRITE_GOLDEN=1 build/test/skelwy_tests --gtest_filter='GoldenNamesTest.*'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skelwy/learn.h"
#include "skelwy/pattern.h"
#include "skelwy/templates.h"
#include "unicode/utf8.h"

namespace skelwy {
namespace {

const std::string kPath = std::string(SKELWY_SOURCE_DIR) + "/testing/golden/names.tsv";
constexpr std::uint64_t kSeeds[] = {0, 2024, UINT64_MAX};
constexpr int kNames = 5;
// Budgets that lay out no table, the default's few, and every one.
const std::size_t kBudgets[] = {0, Options{}.table_budget, std::size_t{1} << 20};

// Ten names and what Learn makes of them: the pattern and letters of a
// row, so every binding draws a learned pattern's names as the library
// does, and a change of what Learn gives shows here.
const std::string_view kLearnedNames[] = {"Aino",  "Eero",  "Helmi", "Ilmari", "Kaarina",
                                          "Lauri", "Marja", "Onni",  "Päivi",  "Toivo"};
constexpr const char* kLearnedPattern = "<AKE|AKE|AKE|ONKE|ONKE|ONKE|ONKE|ONKE|AKNKE|ONKNKE>";
const Dictionary kLearnedLetters = {
    {U'A', {"Ai", "Ee", "I", "O"}},
    {U'E', {"a", "i", "o"}},
    {U'K', {"lm", "n", "nn", "r", "rj", "v"}},
    {U'N', {"a", "aa", "au", "e", "i", "oi", "äi"}},
    {U'O', {"H", "K", "L", "M", "P", "T"}},
};

// The custom dictionary of the rows that ask for it: a text listed twice,
// an empty one, a run the collapser shortens and non-ASCII letters; and
// the learned letters, which no other row uses.
Dictionary CustomDictionary() {
  Dictionary d = {
      {U's', {"ka", "kaa", "Ärn", "ka"}},
      {U'v', {"a", "", "ee"}},
      {U'ж', {"жу", "ZZ"}},
  };
  d.insert(kLearnedLetters.begin(), kLearnedLetters.end());
  return d;
}
const Dictionary kDictionary = CustomDictionary();

struct Case {
  const char* options;  // "-", or "collapse", "dictionary" joined by ","
  const char* pattern;
};

// Edge patterns beside the templates: non-ASCII text, each wrapper alone
// and nested, collapsing on and off, groups of groups (one pick, with and
// without a table, inside runs and alone), choices too large for one pick,
// runs longer than one word takes, long texts and empty names.
const Case kEdgeCases[] = {
    {"-", "(é|ö|ñ)(ßa|ǅb)s"},
    {"collapse", "!(ǆemal|éva|ij)<v|(øø)>"},
    {"-", "~(añb|ç€)v"},
    {"-", "!s"},
    {"-", "~(ab|cd)v"},
    {"-", "!~<s|v>(x|yz)"},
    {"-", "(!(ab|c)|~v)(q|)"},
    {"-", "!(a~(bc|de)s)"},
    {"-", "BV!"},
    {"-", "(aa|bb)(a|b)vvhh"},
    {"collapse", "(aa|bb)(a|b)vvhh"},
    {"-", "(a|(b|(c|d)))(x|y)"},
    {"collapse", "<s|v><c|(ab|cd|)>"},
    {"collapse", "(|X|X(|X))(ka|ki)s"},
    {"-", "<s|v|c|B|C|i|m|M|D|d>"},
    {"-", "ssssssssssss"},
    {"-", "(|a)"},
    {"-", "(abcdefghijklmnopqrstuvwxyz|b)s(0123456789abcdefghij|)"},
    {"collapse", "<i|(x|y)>~<s|(pq|r)>v"},
    {"dictionary", "sv!s"},
    {"dictionary", "<s|v>(x|)ж"},
    {"collapse,dictionary", "(s|v)svжж"},
    {"dictionary", kLearnedPattern},
    {"dictionary", "svжvs"},  // one run of picks, each a letter of the dictionary
};

struct Row {
  std::string options;
  std::uint64_t seed = 0;
  std::string pattern;
  std::uint64_t next = 0;  // the generator's next word after the names
  std::vector<std::string> names;
};

// With `shared`, the letters come as a CompiledDictionary, which the
// pattern shares rather than copies (the built-in one for rows without a
// dictionary): the names must be the same.
Options OptionsOf(std::string_view options, std::size_t budget, bool shared = false) {
  static const CompiledDictionary compiled = CompiledDictionary::Compile(kDictionary).value();
  Options o;
  o.table_budget = budget;
  if (shared) o.compiled_dictionary = CompiledDictionary::Builtin();
  std::istringstream words{std::string(options)};
  for (std::string w; std::getline(words, w, ',');) {
    if (w == "collapse") o.collapse = true;
    if (w == "dictionary") o.dictionary = &kDictionary;
    if (w == "dictionary" && shared) o.compiled_dictionary = compiled;
  }
  return o;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  return fields;
}

// The names of a row, drawn one at a time, and the generator's next word.
Row Drawn(std::string_view options, std::uint64_t seed, std::string_view pattern,
          std::size_t budget, bool shared = false) {
  Row row{std::string(options), seed, std::string(pattern), 0, {}};
  const Result<Pattern> p = Pattern::Compile(pattern, OptionsOf(options, budget, shared));
  if (!p.ok()) {
    ADD_FAILURE() << pattern << ": " << p.error().Text();
    return row;
  }
  RandomSource gen(seed);
  for (int i = 0; i < kNames; ++i) row.names.push_back(p->Draw(gen));
  row.next = gen();
  return row;
}

std::string Hex(std::uint64_t x) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, x);
  return text;
}

std::vector<Row> ReadGolden() {
  std::ifstream in(kPath);
  EXPECT_TRUE(in) << "cannot read " << kPath;
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("letter\t", 0) == 0) continue;
    const std::vector<std::string> f = Split(line);
    if (f.size() != 4 + kNames) {
      ADD_FAILURE() << "a row of " << f.size() << " fields: " << line;
      continue;
    }
    Row r{f[0], std::stoull(f[1]), f[2], std::stoull(f[3], nullptr, 16), {}};
    r.names.assign(f.begin() + 4, f.end());
    rows.push_back(std::move(r));
  }
  return rows;
}

void Rewrite() {
  std::ofstream out(kPath);
  out << "# The first " << kNames
      << " names skelwy draws from RandomSource(seed), one Draw each, for every template and\n"
         "# a table of edge patterns: every build and binding of this major version draws "
         "exactly these.\n"
         "# Format: testing/golden/README.md. Rewritten by pattern/golden_test.cc "
         "(SKELWY_REWRITE_GOLDEN=1).\n"
         "# options\tseed\tpattern\tnext\tname 1\t...\tname "
      << kNames << "\n";
  for (const auto& [letter, texts] : kDictionary) {
    std::string key;
    internal::AppendRune(letter, key);
    out << "letter\t" << key;
    for (const std::string& t : texts) out << '\t' << t;
    out << '\n';
  }
  const auto rows = [&](const char* options, std::string_view pattern) {
    for (const std::uint64_t seed : kSeeds) {
      const Row r = Drawn(options, seed, pattern, Options{}.table_budget);
      out << r.options << '\t' << r.seed << '\t' << r.pattern << '\t' << Hex(r.next);
      for (const std::string& n : r.names) out << '\t' << n;
      out << '\n';
    }
  };
  for (const Template& t : Templates()) {
    out << "# " << t.name << '\n';
    rows("collapse", t.pattern);
  }
  out << "# Edge patterns\n";
  for (const Case& c : kEdgeCases) rows(c.options, c.pattern);
}

TEST(GoldenNamesTest, EveryBudgetDrawsTheFilesNames) {
  if (std::getenv("SKELWY_REWRITE_GOLDEN") != nullptr) Rewrite();
  const std::vector<Row> rows = ReadGolden();
  ASSERT_GE(rows.size(), (Templates().size() + std::size(kEdgeCases)) * std::size(kSeeds));
  for (const Row& want : rows) {
    for (const bool shared : {false, true}) {
      for (const std::size_t budget : kBudgets) {
        const char* const how = shared ? " shared letters" : "";
        const Row got = Drawn(want.options, want.seed, want.pattern, budget, shared);
        EXPECT_EQ(got.names, want.names)
            << want.pattern << " seed " << want.seed << " budget " << budget << how;
        EXPECT_EQ(Hex(got.next), Hex(want.next))
            << want.pattern << " seed " << want.seed << " budget " << budget << how;
        // A batch draws what single draws do.
        const Result<Pattern> p =
            Pattern::Compile(want.pattern, OptionsOf(want.options, budget, shared));
        ASSERT_TRUE(p.ok());
        RandomSource gen(want.seed);
        Batch batch;
        p->DrawBatch(kNames, gen, batch);
        ASSERT_EQ(batch.size(), want.names.size());
        for (std::size_t i = 0; i < batch.size(); ++i) EXPECT_EQ(batch[i], want.names[i]);
        EXPECT_EQ(Hex(gen()), Hex(want.next)) << want.pattern << " batch, budget " << budget << how;
      }
    }
  }
  // Every template and edge case is pinned, for every seed.
  const auto pinned = [&](std::string_view options, std::string_view pattern) {
    std::size_t seeds = 0;
    for (const Row& r : rows) seeds += r.options == options && r.pattern == pattern;
    return seeds;
  };
  for (const Template& t : Templates())
    EXPECT_EQ(pinned("collapse", t.pattern), std::size(kSeeds)) << t.name;
  for (const Case& c : kEdgeCases)
    EXPECT_EQ(pinned(c.options, c.pattern), std::size(kSeeds)) << c.pattern;
}

TEST(GoldenNamesTest, TheLearnedRowIsWhatLearnGives) {
  const Result<Learned> learned = Learn(kLearnedNames);
  ASSERT_TRUE(learned.ok());
  EXPECT_EQ(learned->pattern, kLearnedPattern);
  EXPECT_EQ(learned->dictionary, kLearnedLetters);
}

// Each budget with the letters copied and shared.
template <std::size_t N>
std::vector<std::pair<std::size_t, bool>> Combinations(const std::size_t (&budgets)[N]) {
  std::vector<std::pair<std::size_t, bool>> out;
  for (const std::size_t b : budgets) {
    out.emplace_back(b, false);
    out.emplace_back(b, true);
  }
  return out;
}

TEST(GoldenNamesTest, TheBudgetNeverChangesTheStream) {
  // Many draws, beyond the file's few, at budgets that lay out none, some
  // and all of the tables (a table too large for the budget is walked
  // instead), through RandomSource and through any standard generator.
  const std::size_t budgets[] = {64, 300, 5000, Options{}.table_budget, std::size_t{1} << 20};
  std::vector<Case> cases(std::begin(kEdgeCases), std::end(kEdgeCases));
  for (const Template& t : Templates()) cases.push_back({"collapse", t.pattern.data()});
  for (const Case& c : cases) {
    const Result<Pattern> plain = Pattern::Compile(c.pattern, OptionsOf(c.options, 0));
    ASSERT_TRUE(plain.ok()) << c.pattern;
    RandomSource gen(77);
    Batch want;
    plain->DrawBatch(2000, gen, want);
    const std::uint64_t next = gen();
    std::mt19937 mt(5);
    std::vector<std::string> want_mt;
    for (int i = 0; i < 300; ++i) want_mt.push_back(plain->Draw(mt));
    // Shared letters change no draw either.
    for (const auto& [budget, shared] : Combinations(budgets)) {
      const Result<Pattern> p = Pattern::Compile(c.pattern, OptionsOf(c.options, budget, shared));
      ASSERT_TRUE(p.ok()) << c.pattern;
      RandomSource again(77);
      Batch got;
      p->DrawBatch(2000, again, got);
      ASSERT_EQ(got.size(), want.size());
      std::size_t differ = 0;
      for (std::size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
      EXPECT_EQ(differ, 0u) << c.pattern << " budget " << budget << " shared " << shared;
      EXPECT_EQ(again(), next) << c.pattern << " budget " << budget << " shared " << shared;
      std::mt19937 mt_again(5);
      for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(p->Draw(mt_again), want_mt[static_cast<std::size_t>(i)])
            << c.pattern << " budget " << budget;
      }
    }
  }
}

}  // namespace
}  // namespace skelwy
