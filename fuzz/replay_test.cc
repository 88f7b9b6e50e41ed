// Replays the fuzz targets' corpora, seeds and regressions alike, through the
// targets' own bodies in every test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/targets.h"

namespace skelwy::fuzz {
namespace {

using Target = std::string (*)(std::string_view);

void Replay(const char* corpus, Target target) {
  const std::filesystem::path dir =
      std::filesystem::path(SKELWY_SOURCE_DIR) / "fuzz/corpus" / corpus;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // ASSERT_TRUE leaves this function, so an unreadable file ends the replay of its corpus, while
    // a mismatch from EXPECT_EQ is recorded and the loop goes on to the next file.
    ASSERT_TRUE(in) << entry.path();
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target(data), "") << entry.path();
    ++inputs;
  }
  // Without this check an empty corpus directory would pass, since the loop would have compared
  // nothing.
  EXPECT_GT(inputs, 0) << "no inputs in " << dir;
}

TEST(FuzzReplayTest, CompileAndDraw) { Replay("compile", CompileAndDraw); }
TEST(FuzzReplayTest, CommandLine) { Replay("cli", CommandLine); }
TEST(FuzzReplayTest, Capitalize) { Replay("titlecase", Capitalize); }
TEST(FuzzReplayTest, Agreement) { Replay("agreement", Agreement); }
TEST(FuzzReplayTest, Api) { Replay("api", Api); }
TEST(FuzzReplayTest, Learning) { Replay("learn", Learning); }

TEST(FuzzReplayTest, HelpRequestsAreSkipped) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL bytes, where a std::string made from a plain literal would
  // end at the first one.
  for (const std::string& help : {"-h"s, "--help"s, "-lh"s, "s\0--help=x"s, "-c\0-h"s}) {
    EXPECT_TRUE(MayRequestHelp(help)) << help;
  }
  // An octal escape takes at most three digits, so the second text splits into "-c", "5" and "sh",
  // whose h has no dash before it.
  for (const std::string& other : {"h"s, "-c\0005\0sh"s, "--\0h"s, "-lV"s}) {
    EXPECT_FALSE(MayRequestHelp(other)) << other;
  }
}

}  // namespace
}  // namespace skelwy::fuzz
