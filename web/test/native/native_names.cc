// What the C++ library draws, for the browser tests to compare the page
// with: the distinct names of COUNT draws from PATTERN with SEED, one per
// line, compiled as the command line compiles it.
//
//   native_names PATTERN COUNT SEED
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

}  // namespace

int main(int argc, char** argv) {
  std::int64_t count = 0;
  std::uint64_t seed = 0;
  if (argc != 4 || !Parse(argv[2], count) || !Parse(argv[3], seed)) {
    std::cerr << "usage: native_names PATTERN COUNT SEED\n";
    return 2;
  }
  skelwy::Options options;
  options.collapse = true;
  const auto pattern = skelwy::Pattern::Compile(argv[1], options);
  if (!pattern.ok()) {
    std::cerr << pattern.error().Text() << '\n';
    return 1;
  }
  skelwy::RandomSource gen(seed);
  for (const auto& name : pattern->DistinctNames(count, gen)) std::cout << name << '\n';
  return std::cout.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
