// The library's distinct names of a batch, as a caller would take them,
// written one per line, for comparing with the command line's whole run:
// skelwy_distinct PATTERN COUNT [THREADS [batch]]. The pattern (or
// template) is compiled as the command line compiles it; without THREADS
// the names come from DistinctNames(count, gen), with it from the seeded
// overload on that many threads (0: one per core), and with "batch" the
// seeded DrawBatch is drawn and only its number of bytes written. The seed is the
// clock's, as the command line's is.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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
  std::string out;
  const auto write = [&out](std::string_view name) {
    out += name;
    out += '\n';
    if (out.size() >= (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  };
  if (argc > 4) {
    skelwy::BatchOptions batch;
    batch.threads = static_cast<unsigned>(std::stoul(argv[3]));
    skelwy::Batch names;
    p->DrawBatch(static_cast<std::size_t>(count), seed, names, batch);
    std::size_t bytes = 0;
    for (const std::string_view name : names) bytes += name.size();
    std::printf("%zu names, %zu bytes\n", names.size(), bytes);
    return 0;
  }
  std::vector<std::string> names;
  if (argc > 3) {
    skelwy::BatchOptions batch;
    batch.threads = static_cast<unsigned>(std::stoul(argv[3]));
    names = p->DistinctNames(count, seed, batch);
  } else {
    skelwy::RandomSource gen(seed);
    names = p->DistinctNames(count, gen);
  }
  // Written as the command line writes, a block at a time.
  for (const std::string& name : names) {
    write(name);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
