// Benchmarks of the engine: single draws and batches through the public
// interface, per template and for patterns heavy in symbols or in wrappers;
// a draw through a caller's index function; Draw() with the thread's own
// generator; compiling; enumerating; the distinct-name set.
//
//   cmake --preset bench && cmake --build --preset bench && ./build/bench/bench/skelwy_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/generate.h"
#include "pattern/names/name_set.h"
#include "skelwy/skelwy.h"

namespace skelwy {
namespace {

// Patterns beyond the templates: every component a symbol, and wrappers on
// most of them (title casing and reversing on every draw).
const std::pair<const char*, const char*> kExtraPatterns[] = {
    {"SymbolHeavy", "BVCsBVCsvCd"},
    {"WrapperHeavy", "!s~(ab|cd)!~v!<BV|Cs>~!i"},
};

// As the command line compiles for a batch of 10 M names.
Pattern Compiled(std::string_view pattern, std::size_t table_budget = std::size_t{1} << 20) {
  Options o;
  o.collapse = true;
  o.table_budget = table_budget;
  Result<Pattern> p = Pattern::Compile(pattern, o);
  if (!p.ok()) std::abort();
  return *p;
}

// One draw appended to a reused string: what a program embedding the
// engine gets.
void BM_Draw(benchmark::State& state, const std::string& pattern) {
  const Pattern p = Compiled(pattern);
  RandomSource gen(1);
  std::string name;
  for (auto _ : state) {
    name.clear();
    p.AppendTo(name, gen);
    benchmark::DoNotOptimize(name.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// Draw() without a generator, from the thread's own, against Draw(gen): the
// two should cost about the same.
void BM_DrawOwnGenerator(benchmark::State& state, bool own) {
  const Pattern p = Compiled(FindTemplate("MiddleEarth")->pattern);
  RandomSource gen(1);
  for (auto _ : state) {
    std::string name = own ? p.Draw() : p.Draw(gen);
    benchmark::DoNotOptimize(name.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_DrawOwnGenerator, ThreadGenerator, true);
BENCHMARK_CAPTURE(BM_DrawOwnGenerator, GivenGenerator, false);

// Draws in batches of 32, as the command line makes them; counted per draw.
void DrawBatches(benchmark::State& state, const Pattern& p) {
  RandomSource gen(1);
  Batch batch;
  for (auto _ : state) {
    batch.clear();
    p.DrawBatch(32, gen, batch);
    benchmark::DoNotOptimize(batch[0].data());
  }
  state.SetItemsProcessed(state.iterations() * 32);
}
void BM_BatchDraw(benchmark::State& state, const std::string& pattern) {
  DrawBatches(state, Compiled(pattern));
}

// What the tables pay: JapaneseNamesDiverse's batches at a budget that lays
// no table out, so that each group of groups is walked on its pick's digits,
// and at one that lays them all out. The names are the same.
void BM_BatchDrawTables(benchmark::State& state) {
  DrawBatches(state, Compiled(FindTemplate("JapaneseNamesDiverse")->pattern,
                              static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_BatchDrawTables)->Arg(0)->Arg(1 << 20);

// Every choice asked of a caller's index function: no tables, no fused picks.
void BM_IndexFunctionDraw(benchmark::State& state, const std::string& pattern) {
  RandomSource source(1);
  Options o;
  o.collapse = true;
  o.index_function = [&source](std::int64_t n) {
    return static_cast<std::int64_t>(source() % static_cast<std::uint64_t>(n));
  };
  const Pattern p = *Pattern::Compile(pattern, o);
  RandomSource unused;
  std::string name;
  for (auto _ : state) {
    name.clear();
    p.AppendTo(name, unused);
    benchmark::DoNotOptimize(name.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// A whole batch without the printing: draws and the distinct-name set.
void BM_DrawDistinct(benchmark::State& state, const std::string& pattern) {
  const Pattern p = Compiled(pattern);
  RandomSource gen(1);
  std::size_t names = 0;
  for (auto _ : state) {
    const app::NameSet set = app::DrawDistinct(p, gen, state.range(0));
    names = set.size();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["names"] = static_cast<double>(names);
}

// Compiling the longest template for one name, and for a large batch, whose
// table budget lays small groups of groups out as tables.
void BM_CompileLongestTemplate(benchmark::State& state) {
  const std::string_view pattern = FindTemplate("JapaneseNamesDiverse")->pattern;
  for (auto _ : state) {
    Result<Pattern> p = Compiled(pattern, static_cast<std::size_t>(state.range(0)));
    benchmark::DoNotOptimize(&p);
  }
  state.SetLabel(std::to_string(pattern.size()) + " bytes");
}
BENCHMARK(BM_CompileLongestTemplate)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Every name of a template, one walk of the interpreter per way.
void BM_CountNames(benchmark::State& state) {
  const Pattern p = Compiled(FindTemplate("MiddleEarth")->pattern);
  for (auto _ : state) benchmark::DoNotOptimize(p.CountNames(1 << 20).count);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(p.CountWays(1 << 20)));
}
BENCHMARK(BM_CountNames)->Unit(benchmark::kMillisecond);

// The set alone, on names of 4 to 15 letters: mostly new names (a large
// alphabet) and mostly repeats (a small one).
void BM_NameSetInsert(benchmark::State& state) {
  const auto letters = static_cast<std::uint64_t>(state.range(0));
  RandomSource rng(5);
  std::vector<std::string> names(1 << 20);
  for (std::string& n : names) {
    n.resize(static_cast<std::size_t>(4 + rng() % 12));
    for (char& c : n) c = static_cast<char>('a' + rng() % letters);
  }
  for (auto _ : state) {
    internal::NameSet set;
    for (const std::string& n : names) set.Insert(n);
    benchmark::DoNotOptimize(set.size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_NameSetInsert)->Arg(26)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skelwy

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> patterns;
  for (const skelwy::Template& t : skelwy::Templates()) patterns.emplace_back(t.name, t.pattern);
  for (const auto& [name, pattern] : skelwy::kExtraPatterns) patterns.emplace_back(name, pattern);
  for (const auto& [name, pattern] : patterns) {
    benchmark::RegisterBenchmark(("BM_Draw/" + name).c_str(), skelwy::BM_Draw, pattern);
  }
  for (const auto& [name, pattern] : patterns) {
    benchmark::RegisterBenchmark(("BM_BatchDraw/" + name).c_str(), skelwy::BM_BatchDraw, pattern);
  }
  for (const char* name : {"MiddleEarth", "JapaneseNamesDiverse", "WrapperHeavy"}) {
    std::string pattern = name;
    for (const auto& [n, p] : patterns) {
      if (n == name) pattern = p;
    }
    benchmark::RegisterBenchmark((std::string("BM_IndexFunctionDraw/") + name).c_str(),
                                 skelwy::BM_IndexFunctionDraw, pattern);
  }
  for (const char* name : {"MiddleEarth", "Pokemon", "JapaneseNamesDiverse"}) {
    benchmark::RegisterBenchmark((std::string("BM_DrawDistinct/") + name).c_str(),
                                 skelwy::BM_DrawDistinct,
                                 std::string(skelwy::FindTemplate(name)->pattern))
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_DrawDistinct/BVCs", skelwy::BM_DrawDistinct, std::string("BVCs"))
      ->Arg(1000000)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
