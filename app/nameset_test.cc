#include "app/nameset.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "skelwy/random.h"

namespace skelwy::app {
namespace {

TEST(NameSetTest, AgreesWithAReferenceSet) {
  RandomSource rng(1);
  NameSet set;
  std::unordered_set<std::string> ref;
  std::vector<std::string> order;
  for (int i = 0; i < 200000; ++i) {
    // Lengths 0 to 20 over a small alphabet: many repeats, many hash-chunk
    // boundaries, and the empty name.
    std::string name(static_cast<std::size_t>(rng.IntN(21)), 'a');
    for (char& c : name) c = static_cast<char>('a' + rng.IntN(3));
    const bool fresh = ref.insert(name).second;
    ASSERT_EQ(set.Insert(name), fresh) << name;
    if (fresh) order.push_back(name);
  }
  ASSERT_EQ(set.size(), ref.size());
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(set[i], order[i]);
  // Bytes are compared exactly: case and embedded zero bytes count.
  EXPECT_TRUE(set.Insert(std::string("a\0b", 3)));
  EXPECT_FALSE(set.Insert(std::string("a\0b", 3)));
  EXPECT_TRUE(set.Insert("A"));
}

}  // namespace
}  // namespace skelwy::app
