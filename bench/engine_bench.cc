// Benchmarks of the engine: draws per second through the public interface
// and through the batch plan, per template and for patterns heavy in symbols
// or in wrappers; compiling the longest template; the distinct-name set.
//
//   cmake --preset bench && cmake --build --preset bench && ./build/bench/skelwy_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/generate.h"
#include "app/nameset.h"
#include "pattern/stringers/walker.h"
#include "skelwy/compile.h"
#include "skelwy/random.h"

namespace skelwy {
namespace {

// Patterns beyond the templates: every component a symbol, and wrappers on
// most of them (title casing and reversing on every draw).
const std::pair<const char*, const char*> kExtraPatterns[] = {
    {"SymbolHeavy", "BVCsBVCsvCd"},
    {"WrapperHeavy", "!s~(ab|cd)!~v!<BV|Cs>~!i"},
};

StringerPtr Tree(const std::string& pattern) {
  Result<StringerPtr> g = Compile(pattern, {Collapse(true)});
  if (!g.ok()) std::abort();
  return g.value;
}

// One draw through Stringer::AppendTo into a reused string: what a program
// embedding the engine gets.
void BM_Draw(benchmark::State& state, const std::string& pattern) {
  const StringerPtr tree = Tree(pattern);
  DefaultSource().Seed(1);
  std::string name;
  for (auto _ : state) {
    name.clear();
    tree->AppendTo(name);
    benchmark::DoNotOptimize(name.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// Draws through the plan that a batch lays out, 32 to a call as the batch
// makes them; counted per draw.
void BM_PlanDraw(benchmark::State& state, const std::string& pattern) {
  const StringerPtr tree = Tree(pattern);
  const internal::Plan plan(*tree, 10000000);
  DefaultSource().Seed(1);
  internal::TextBuffer buf;
  std::size_t ends[32];
  for (auto _ : state) {
    buf.clear();
    plan.Draw(buf, 32, ends);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetItemsProcessed(state.iterations() * 32);
}

// A whole batch without the printing: draws and the distinct-name set.
void BM_DrawDistinct(benchmark::State& state, const std::string& pattern) {
  const StringerPtr tree = Tree(pattern);
  DefaultSource().Seed(1);
  std::size_t names = 0;
  for (auto _ : state) {
    const app::NameSet set = app::DrawDistinct(*tree, state.range(0));
    names = set.size();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["names"] = static_cast<double>(names);
}

void BM_CompileLongestTemplate(benchmark::State& state) {
  const std::string_view pattern = app::TemplatePattern("JapaneseNamesDiverse").value();
  for (auto _ : state) {
    Result<StringerPtr> g = Compile(pattern, {Collapse(true)});
    benchmark::DoNotOptimize(g.value.get());
  }
  state.SetLabel(std::to_string(pattern.size()) + " bytes");
}
BENCHMARK(BM_CompileLongestTemplate);

// Laying out the plan for a large batch: the tables of the longest template.
void BM_PlanLongestTemplate(benchmark::State& state) {
  const StringerPtr tree = Tree(std::string(app::TemplatePattern("JapaneseNamesDiverse").value()));
  for (auto _ : state) {
    const internal::Plan plan(*tree, 10000000);
    benchmark::DoNotOptimize(&plan);
  }
}
BENCHMARK(BM_PlanLongestTemplate);

// The set alone, on names of 4 to 15 letters: mostly new names (a large
// alphabet) and mostly repeats (a small one).
void BM_NameSetInsert(benchmark::State& state) {
  const auto letters = static_cast<std::int64_t>(state.range(0));
  RandomSource rng(5);
  std::vector<std::string> names(1 << 20);
  for (std::string& n : names) {
    n.resize(static_cast<std::size_t>(4 + rng.IntN(12)));
    for (char& c : n) c = static_cast<char>('a' + rng.IntN(letters));
  }
  for (auto _ : state) {
    app::NameSet set;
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
  for (const auto& [name, pattern] : skelwy::app::Templates()) patterns.emplace_back(name, pattern);
  for (const auto& [name, pattern] : skelwy::kExtraPatterns) patterns.emplace_back(name, pattern);
  for (const auto& [name, pattern] : patterns) {
    benchmark::RegisterBenchmark(("BM_Draw/" + name).c_str(), skelwy::BM_Draw, pattern);
  }
  for (const auto& [name, pattern] : patterns) {
    benchmark::RegisterBenchmark(("BM_PlanDraw/" + name).c_str(), skelwy::BM_PlanDraw, pattern);
  }
  for (const char* name : {"MiddleEarth", "Pokemon", "JapaneseNamesDiverse"}) {
    benchmark::RegisterBenchmark((std::string("BM_DrawDistinct/") + name).c_str(),
                                 skelwy::BM_DrawDistinct,
                                 std::string(skelwy::app::TemplatePattern(name).value()))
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
