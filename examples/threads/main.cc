// Draws from one compiled pattern on eight threads at once, each with a
// generator of its own, and checks that every thread got the names its seed
// gives on one thread alone. Built under ThreadSanitizer by CI.
//
//   threads [PATTERN]
#include <cstdint>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "skelwy/skelwy.h"

namespace {

std::vector<std::string> Draw(const skelwy::Pattern& p, std::uint64_t seed) {
  skelwy::RandomSource gen(seed);
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back(p.Draw(gen));
  skelwy::Batch batch;
  p.DrawBatch(2000, gen, batch);
  for (std::size_t i = 0; i < batch.size(); ++i) names.emplace_back(batch[i]);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string code = argc > 1 ? argv[1] : "JapaneseNamesDiverse";
  const skelwy::Template* t = skelwy::FindTemplate(code);
  skelwy::Options options;
  options.collapse = true;
  options.table_budget = 1 << 20;
  const auto compiled = skelwy::Pattern::Compile(t != nullptr ? t->pattern : code, options);
  if (!compiled.ok()) {
    std::cerr << "threads: " << compiled.error().Text() << '\n';
    return 1;
  }
  const skelwy::Pattern& pattern = *compiled;

  constexpr int kThreads = 8;
  std::vector<std::vector<std::string>> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      got[i] = Draw(pattern, static_cast<std::uint64_t>(i));
      // Counting and enumerating share the pattern too.
      if (pattern.CountNames(100).count == 0) got[i].clear();
    });
  }
  for (std::thread& th : threads) th.join();
  for (int i = 0; i < kThreads; ++i) {
    if (got[i] != Draw(pattern, static_cast<std::uint64_t>(i))) {
      std::cerr << "threads: thread " << i << " drew other names\n";
      return 1;
    }
  }
  std::cout << kThreads << " threads drew " << got[0].size()
            << " names each, as one thread would\n";
  return 0;
}
