// Embeds the skelwy engine: compiles a pattern and draws names from it with a
// seeded generator, so the same seed gives the same names on every run.
//
//   embed [PATTERN [SEED [COUNT]]]
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "skelwy/skelwy.h"

namespace {

// Parses a whole decimal argument, or returns false.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pattern = argc > 1 ? argv[1] : "!BVs<v|(dim)>";
  std::uint64_t seed = 42;
  int count = 10;
  if ((argc > 2 && !ParseNumber(argv[2], seed)) || (argc > 3 && !ParseNumber(argv[3], count))) {
    std::cerr << "usage: embed [PATTERN [SEED [COUNT]]]\n";
    return 2;
  }

  skelwy::Options options;
  options.collapse = true;  // shorten runs of letters, as the skelwy program does
  const skelwy::Result<skelwy::Pattern> compiled = skelwy::Pattern::Compile(pattern, options);
  if (!compiled.ok()) {
    // The text says where; the code tells the cause apart.
    std::cerr << "embed: " << compiled.error().Text() << '\n';
    if (compiled.error().code() == skelwy::ErrorCode::kUnbalancedGroup) {
      std::cerr << "embed: every ( needs its ) and every < its >\n";
    }
    return 1;
  }

  // The compiled pattern is immutable; the randomness comes from the
  // generator handed to each draw, here one seeded for the same names on
  // every run. Any standard generator, such as std::mt19937_64, serves too.
  skelwy::RandomSource gen(seed);
  std::string line;
  for (int i = 0; i < count; ++i) {
    line.clear();
    compiled->AppendTo(line, gen);
    line += '\n';
    std::cout << line;
  }
  return 0;
}
