// Counts the distinct names of one pattern (or template) with the library's
// CountNames, as a caller would, and prints what came back and the time it
// took: skelwy_count PATTERN [MAX_NAMES [MAX_WORK]]. bench/count.sh runs it
// on the worst shapes under /usr/bin/time for the peak memory.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "skelwy/skelwy.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skelwy_count PATTERN [MAX_NAMES [MAX_WORK]]\n");
    return 2;
  }
  const std::string text = argv[1];
  const skelwy::Template* t = skelwy::FindTemplate(text);
  skelwy::Options options;
  options.collapse = true;
  const skelwy::Result<skelwy::Pattern> p =
      skelwy::Pattern::Compile(t != nullptr ? std::string(t->pattern) : text, options);
  if (!p.ok()) {
    std::fprintf(stderr, "%s\n", p.error().Text().c_str());
    return 1;
  }
  skelwy::CountOptions limits;
  if (argc > 2) limits.max_names = std::stoull(argv[2]);
  if (argc > 3) limits.max_work = std::stoull(argv[3]);
  const auto start = std::chrono::steady_clock::now();
  const skelwy::NameCount n = p->CountNames(limits);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  const char* const bound = n.bound == skelwy::NameCount::Bound::kExact      ? "exactly"
                            : n.bound == skelwy::NameCount::Bound::kMoreThan ? "more than"
                                                                             : "at least";
  std::printf("%s %llu, work %llu, %.1f ms\n", bound, static_cast<unsigned long long>(n.count),
              static_cast<unsigned long long>(n.work), took.count());
}
