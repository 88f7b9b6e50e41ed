// One libFuzzer target; SKELWY_FUZZ_ENTRY names its body in fuzz/targets.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      skelwy::fuzz::SKELWY_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!failure.empty()) {
    std::fprintf(stderr, "fuzz check failed: %s\n", failure.c_str());
    // Under libFuzzer a return value of 0 just means the input was run, so a failed check has to
    // kill the process, after its message is out on stderr.
    std::abort();
  }
  return 0;
}
