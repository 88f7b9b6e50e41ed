// What patterns cost that share one large dictionary of one's own letters:
// the memory of 20,000 patterns compiled with one 10,000-text dictionary,
// shared (Options::compiled_dictionary) and, for 2,000 of them, copied
// (Options::dictionary), and the time of a draw from many live patterns in
// turn against the same draws from one. skelwy_letters [PATTERNS]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "skelwy/skelwy.h"

namespace {

// The process's resident memory, in MiB.
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Ten letters of a thousand syllables each.
constexpr char32_t kLetters[] = {U'K', U'L', U'N', U'P', U'R', U'S', U'T', U'W', U'X', U'Z'};

skelwy::Dictionary World() {
  skelwy::Dictionary d;
  skelwy::RandomSource gen(42);
  const char* const onsets[] = {"b", "d", "k", "l", "m", "n", "r", "s", "t", "th", "v", "z"};
  const char* const vowels[] = {"a", "e", "i", "o", "u", "ae", "ia", "ou"};
  const char* const codas[] = {"", "n", "r", "s", "th", "l", "nd"};
  for (const char32_t letter : kLetters) {
    std::vector<std::string>& texts = d[letter];
    for (int i = 0; i < 1000; ++i) {
      texts.push_back(std::string(onsets[gen() % std::size(onsets)]) +
                      vowels[gen() % std::size(vowels)] + codas[gen() % std::size(codas)] +
                      std::to_string(i % 10));
    }
  }
  return d;
}

// Pattern i: four of the letters, by i's digits, with a group every other.
std::string PatternOf(int i) {
  std::string p;
  for (int k = 0, n = i; k < 4; ++k, n /= 10) {
    p += static_cast<char>(kLetters[n % 10]);
    if (k == 1 && i % 2 == 1) p += "<a|e|K>";
  }
  return p + "(" + std::to_string(i / 10000) + ")";
}

std::vector<skelwy::Pattern> CompileAll(int count, const skelwy::Options& options) {
  std::vector<skelwy::Pattern> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out.push_back(skelwy::Pattern::Compile(PatternOf(i), options).value());
  return out;
}

// Nanoseconds a draw, drawing `draws` names from `patterns` in turn.
double NsPerDraw(const std::vector<skelwy::Pattern>& patterns, std::size_t draws) {
  skelwy::RandomSource gen(7);
  std::string out;
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < draws; ++i) {
    out.clear();
    patterns[i % patterns.size()].AppendTo(out, gen);
    bytes += out.size();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  if (bytes == 0) std::printf("(no text drawn)\n");
  return took.count() / static_cast<double>(draws);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::stoi(argv[1]) : 20000;
  const int copied_count = count / 10;
  const skelwy::Dictionary world = World();
  const double before = ResidentMiB();
  const skelwy::CompiledDictionary letters = skelwy::CompiledDictionary::Compile(world).value();
  const double dictionary = ResidentMiB() - before;

  skelwy::Options shared_options;
  shared_options.compiled_dictionary = letters;
  auto start = std::chrono::steady_clock::now();
  const double at_shared = ResidentMiB();
  const std::vector<skelwy::Pattern> shared = CompileAll(count, shared_options);
  const double shared_mib = ResidentMiB() - at_shared;
  const std::chrono::duration<double, std::micro> shared_compile =
      std::chrono::steady_clock::now() - start;

  skelwy::Options copied_options;
  copied_options.dictionary = &world;
  start = std::chrono::steady_clock::now();
  const double at_copied = ResidentMiB();
  const std::vector<skelwy::Pattern> copied = CompileAll(copied_count, copied_options);
  const double copied_mib = ResidentMiB() - at_copied;
  const std::chrono::duration<double, std::micro> copied_compile =
      std::chrono::steady_clock::now() - start;

  std::printf("dictionary: %zu letters, 10,000 texts, compiled once: %.1f MiB\n", letters.size(),
              dictionary);
  std::printf("shared: %d patterns: +%.1f MiB (%.2f KiB a pattern), %.1f us a compile\n", count,
              shared_mib, shared_mib * 1024 / count, shared_compile.count() / count);
  std::printf("copied: %d patterns: +%.1f MiB (%.2f KiB a pattern), %.1f us a compile\n",
              copied_count, copied_mib, copied_mib * 1024 / copied_count,
              copied_compile.count() / copied_count);

  const std::size_t draws = 4'000'000;
  // Pattern 0 is letters alone; pattern 1 has a group of groups over a
  // letter, which a copied dictionary lays out as a table and a shared one
  // walks.
  for (const int i : {0, 1}) {
    const std::size_t at = static_cast<std::size_t>(i);
    std::printf("draw, pattern %d (%s), shared: %.1f ns, copied: %.1f ns\n", i,
                PatternOf(i).c_str(), NsPerDraw({shared[at]}, draws),
                NsPerDraw({copied[at]}, draws));
  }
  std::printf("draw, %d shared patterns in turn: %.1f ns\n", count, NsPerDraw(shared, draws));
  std::printf("draw, %d copied patterns in turn: %.1f ns\n", copied_count,
              NsPerDraw(copied, draws));
}
