#include "pattern/names/first_drawn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skelwy/random.h"

namespace skelwy::internal {
namespace {

TEST(FirstDrawnTest, GivesBackEveryNameInOrder) {
  // Names of every length around a string's own room and the padding,
  // with zero bytes and bytes past 0x7F, added with and without padding,
  // enough of them to grow the block several times: the strings are the
  // names, whatever bytes follow each where it was kept.
  RandomSource rng(3);
  std::vector<std::string> names;
  for (int i = 0; i < 200000; ++i) {
    std::string name(rng() % 8 == 0 ? rng() % 300 : rng() % 20, '\0');
    for (char& c : name) c = static_cast<char>(rng() % 4 == 0 ? rng() : 'a' + rng() % 26);
    names.push_back(name);
  }
  names.push_back("");
  names.push_back(std::string("\0\0", 2));
  for (const bool padded : {false, true}) {
    FirstDrawn order;
    std::string buffer;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (padded && i % 3 != 0) {
        // Followed by bytes that are not part of it.
        buffer = names[i] + std::string(FirstDrawn::kPadded, '#');
        order.AddPadded(std::string_view(buffer).substr(0, names[i].size()));
      } else {
        order.Add(names[i]);
      }
    }
    EXPECT_EQ(order.Take(names.size()), names) << padded;
  }
}

}  // namespace
}  // namespace skelwy::internal
