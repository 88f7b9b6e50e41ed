// What the C++ library draws, for the browser and package tests to compare
// with: the distinct names of COUNT draws from PATTERN with SEED, one per
// line, or with --count what CountNames(CAP) and CountWays(CAP) give, as
// "count bound ways" ("exact", "more than" or "at least"); the pattern
// compiled as the command line compiles it.
//
//   native_names PATTERN COUNT SEED
//   native_names --count PATTERN CAP
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "skelwy/skelwy.h"

namespace {

template <typename T>
bool Parse(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string_view BoundText(skelwy::NameCount::Bound bound) {
  switch (bound) {
    case skelwy::NameCount::Bound::kExact:
      return "exact";
    case skelwy::NameCount::Bound::kMoreThan:
      return "more than";
    case skelwy::NameCount::Bound::kAtLeast:
      break;
  }
  return "at least";
}

}  // namespace

int main(int argc, char** argv) {
  const bool counting = argc == 4 && std::string_view(argv[1]) == "--count";
  std::int64_t count = 0;
  std::uint64_t seed = 0;
  std::uint64_t cap = 0;
  if (argc != 4 ||
      (counting ? !Parse(argv[3], cap) : !Parse(argv[2], count) || !Parse(argv[3], seed))) {
    std::cerr
        << "usage: native_names PATTERN COUNT SEED\n       native_names --count PATTERN CAP\n";
    return 2;
  }
  skelwy::Options options;
  options.collapse = true;
  const auto pattern = skelwy::Pattern::Compile(argv[counting ? 2 : 1], options);
  if (!pattern.ok()) {
    std::cerr << pattern.error().Text() << '\n';
    return 1;
  }
  if (counting) {
    const skelwy::NameCount n = pattern->CountNames(cap);
    std::cout << n.count << ' ' << BoundText(n.bound) << ' ' << pattern->CountWays(cap) << '\n';
  } else {
    skelwy::RandomSource gen(seed);
    for (const auto& name : pattern->DistinctNames(count, gen)) std::cout << name << '\n';
  }
  return std::cout.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
