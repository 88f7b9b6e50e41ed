// Embeds the skelwy engine: compiles a pattern and draws names from it with a
// seeded random source, so the same seed gives the same names on every run.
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

  // Every random choice of the tree goes through this source. It must outlive
  // the compiled tree, which holds the function that draws from it.
  skelwy::RandomSource source(seed);
  const skelwy::Result<skelwy::StringerPtr> compiled = skelwy::Compile(
      pattern, {skelwy::Collapse(true),
                skelwy::RandIntN([&source](std::int64_t n) { return source.IntN(n); })});
  if (!compiled.ok()) {
    // The text says where; Is() tells the cause apart.
    std::cerr << "embed: " << compiled.error.Text() << '\n';
    if (compiled.error.Is(skelwy::ErrUnbalancedGroup)) {
      std::cerr << "embed: every ( needs its ) and every < its >\n";
    }
    return 1;
  }

  std::string line;
  for (int i = 0; i < count; ++i) {
    line.clear();
    compiled.value->AppendTo(line);
    line += '\n';
    std::cout << line;
  }
  return 0;
}
