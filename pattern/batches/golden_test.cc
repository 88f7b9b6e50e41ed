// The seeded batches' names, pinned: testing/golden/batches.tsv holds, for a
// few patterns, seeds and counts that cross chunks, how many names the
// seeded DrawBatch and DistinctNames give, a hash of them all and the first
// ones; every build, and every binding that offers seeded batches, must give
// exactly those, on any number of threads. The format is in
// testing/golden/README.md.
//
// To rewrite the file after a deliberate change of the stream, or after
// adding a case below:
//   SKELWY_REWRITE_GOLDEN=1 build/test/skelwy_tests --gtest_filter='GoldenBatchesTest.*'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/pattern.h"
#include "skelwy/templates.h"

namespace skelwy {
namespace {

const std::string kPath = std::string(SKELWY_SOURCE_DIR) + "/testing/golden/batches.tsv";
constexpr int kFirst = 3;  // names listed in full
constexpr std::size_t kChunk = BatchOptions::kChunkDraws;

struct Case {
  const char* options;  // "-" or "collapse"
  std::uint64_t seed;
  const char* pattern;  // or a template's name
  std::size_t count;
};

// Counts within one chunk, at its end and past it; templates of one run and
// of several steps, wrappers and text outside ASCII.
const Case kCases[] = {
    {"collapse", 0, "BVCs", 5},
    {"collapse", 2024, "BVCs", kChunk},
    {"collapse", 2024, "BVCs", 3 * kChunk + 17},
    {"collapse", UINT64_MAX, "MiddleEarth", 2 * kChunk + 1},
    {"collapse", 7, "JapaneseNamesDiverse", 2 * kChunk + 5},
    {"-", 1, "!<s|v>~(ab|\u00DF)", kChunk + 3},
    {"-", 3, "(a|b)(c|d)", 40},
};

struct Row {
  std::string options;
  std::uint64_t seed = 0;
  std::string pattern;
  std::string call;  // "batch" or "distinct"
  std::size_t count = 0;
  std::size_t names = 0;
  std::uint64_t hash = 0;
  std::vector<std::string> first;
};

// FNV-1a over each name's bytes followed by a line feed: a hash any
// language can compute.
std::uint64_t Hash(const std::vector<std::string>& names) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  const auto add = [&h](unsigned char c) {
    h ^= c;
    h *= 0x100000001B3ULL;
  };
  for (const std::string& n : names) {
    for (const char c : n) add(static_cast<unsigned char>(c));
    add('\n');
  }
  return h;
}

std::string Hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

Pattern Compiled(std::string_view options, std::string_view pattern) {
  Options o;
  o.collapse = options == "collapse";
  const Template* t = FindTemplate(pattern);
  Result<Pattern> p = Pattern::Compile(t != nullptr ? t->pattern : pattern, o);
  EXPECT_TRUE(p.ok()) << pattern;
  return *p;
}

BatchOptions OnThreads(unsigned threads) {
  BatchOptions o;
  o.threads = threads;
  return o;
}

Row Drawn(std::string_view options, std::uint64_t seed, std::string_view pattern,
          std::string_view call, std::size_t count, unsigned threads) {
  const Pattern p = Compiled(options, pattern);
  std::vector<std::string> names;
  if (call == "batch") {
    Batch b;
    p.DrawBatch(count, seed, b, OnThreads(threads));
    for (const std::string_view n : b) names.emplace_back(n);
  } else {
    names = p.DistinctNames(static_cast<std::int64_t>(count), seed, OnThreads(threads));
  }
  Row r{std::string(options), seed, std::string(pattern), std::string(call), count, names.size(),
        Hash(names),          {}};
  for (std::size_t i = 0; i < names.size() && i < kFirst; ++i) r.first.push_back(names[i]);
  return r;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    f.push_back(line.substr(start, tab - start));
  f.push_back(line.substr(start));
  return f;
}

std::vector<Row> Read() {
  std::ifstream in(kPath);
  EXPECT_TRUE(in) << "cannot read " << kPath;
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line);
    if (f.size() < 7) {
      ADD_FAILURE() << "a row of " << f.size() << " fields: " << line;
      continue;
    }
    Row r{f[0],
          std::stoull(f[1]),
          f[2],
          f[3],
          std::stoull(f[4]),
          std::stoull(f[5]),
          std::stoull(f[6], nullptr, 16),
          {}};
    r.first.assign(f.begin() + 7, f.end());
    rows.push_back(std::move(r));
  }
  return rows;
}

void Rewrite() {
  std::ofstream out(kPath);
  out << "# The names of skelwy's seeded batches: DrawBatch(count, seed, batch, options) and\n"
         "# DistinctNames(count, seed, options), the same on any number of threads.\n"
         "# Format: testing/golden/README.md. Rewritten by pattern/batches/golden_test.cc "
         "(SKELWY_REWRITE_GOLDEN=1).\n"
         "# options\tseed\tpattern\tcall\tcount\tnames\thash\tname 1\t...\tname "
      << kFirst << "\n";
  for (const Case& c : kCases) {
    for (const char* call : {"batch", "distinct"}) {
      const Row r = Drawn(c.options, c.seed, c.pattern, call, c.count, 1);
      out << r.options << '\t' << r.seed << '\t' << r.pattern << '\t' << r.call << '\t' << r.count
          << '\t' << r.names << '\t' << Hex(r.hash);
      for (const std::string& n : r.first) out << '\t' << n;
      out << '\n';
    }
  }
}

TEST(GoldenBatchesTest, EveryNumberOfThreadsGivesTheFilesNames) {
  if (std::getenv("SKELWY_REWRITE_GOLDEN") != nullptr) Rewrite();
  const std::vector<Row> rows = Read();
  ASSERT_EQ(rows.size(), 2 * std::size(kCases));
  for (const Row& want : rows) {
    for (const unsigned threads : {1u, 2u, 3u, 8u, 15u}) {
      const Row got = Drawn(want.options, want.seed, want.pattern, want.call, want.count, threads);
      EXPECT_EQ(got.names, want.names) << want.pattern << " " << want.call << " " << threads;
      EXPECT_EQ(Hex(got.hash), Hex(want.hash))
          << want.pattern << " " << want.call << " " << threads;
      EXPECT_EQ(got.first, want.first) << want.pattern << " " << want.call << " " << threads;
    }
  }
}

}  // namespace
}  // namespace skelwy
