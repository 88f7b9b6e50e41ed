// The library's distinct names of a batch, as a caller would take them,
// written one per line, for comparing with the command line's whole run:
// skelwy_distinct PATTERN COUNT [THREADS]. The pattern (or template) is
// compiled as the command line compiles it; without THREADS the names come
// from DistinctNames(count, gen), with it from the batch overload on that
// many threads (0: one per core). The seed is the clock's, as the
// command line's is.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "skelwy/skelwy.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: skelwy_distinct PATTERN COUNT [THREADS]\n");
    return 2;
  }
  const std::string text = argv[1];
  const std::int64_t count = std::stoll(argv[2]);
  const skelwy::Template* t = skelwy::FindTemplate(text);
  skelwy::Options options;
  options.collapse = true;
  options.table_budget = static_cast<std::size_t>(std::min<std::int64_t>(count / 8, 1 << 20));
  const skelwy::Result<skelwy::Pattern> p =
      skelwy::Pattern::Compile(t != nullptr ? std::string(t->pattern) : text, options);
  if (!p.ok()) {
    std::fprintf(stderr, "%s\n", p.error().Text().c_str());
    return 1;
  }
  const auto seed =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  skelwy::RandomSource gen(seed);
  const std::vector<std::string> names = p->DistinctNames(count, gen);
  // Written as the command line writes, a block at a time.
  std::string out;
  for (const std::string& name : names) {
    out += name;
    out += '\n';
    if (out.size() >= (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
