#include "app/nameset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "skelwy/random.h"
#include "testing/fixtures.h"

namespace skelwy::app {
namespace {

using skelwy::testing::InOrder;

TEST(NameSetTest, AgreesWithAReferenceSet) {
  RandomSource rng(1);
  NameSet set;
  std::unordered_set<std::string> ref;
  std::vector<std::string> order;
  for (int i = 0; i < 200000; ++i) {
    // Mostly lengths 0 to 20 over a small alphabet: many repeats, many
    // hash-chunk boundaries, and the empty name. Now and then a long one,
    // whose length takes two bytes in the arena.
    const std::int64_t len = static_cast<std::int64_t>(rng() % 50) == 0
                                 ? 100 + static_cast<std::int64_t>(rng() % 200)
                                 : static_cast<std::int64_t>(rng() % 21);
    std::string name(static_cast<std::size_t>(len), 'a');
    for (char& c : name) c = static_cast<char>('a' + static_cast<std::int64_t>(rng() % 3));
    const bool fresh = ref.insert(name).second;
    ASSERT_EQ(set.Insert(name), fresh) << name;
    if (fresh) order.push_back(name);
  }
  ASSERT_EQ(set.size(), ref.size());
  EXPECT_EQ(InOrder(set), order);
  // Every name is still found after all the table's growth.
  for (const std::string& name : order) ASSERT_FALSE(set.Insert(name)) << name;
  // Bytes are compared exactly: case and embedded zero bytes count.
  EXPECT_TRUE(set.Insert(std::string("a\0b", 3)));
  EXPECT_FALSE(set.Insert(std::string("a\0b", 3)));
  EXPECT_TRUE(set.Insert(std::string("a\0c", 3)));
  EXPECT_TRUE(set.Insert("A"));
  // Sealed, the table's memory lists the names in the order added; the set
  // still answers from its names alone, building its table anew.
  order.insert(order.end(), {std::string("a\0b", 3), std::string("a\0c", 3), "A"});
  set.Seal();
  ASSERT_EQ(set.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(set.At(set.OffsetOf(i)), order[i]) << i;
  EXPECT_FALSE(set.Insert(order.back()));
  EXPECT_TRUE(set.Insert("not drawn"));
}

TEST(NameSetTest, PaddedKeyAgreesWithTheCopyingOne) {
  // Names as a batch lies them out: back to back, each padded by the next
  // one's bytes (or the buffer's zeroed end), which the key must ignore.
  RandomSource rng(2);
  std::string buf;
  std::vector<std::size_t> ends{0};
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t len = static_cast<std::int64_t>(rng() % 40);
    for (std::int64_t k = 0; k < len; ++k) buf += static_cast<char>(rng());
    ends.push_back(buf.size());
  }
  buf.append(NameSet::kPadding, '\0');
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    const std::string_view name = std::string_view(buf).substr(ends[i], ends[i + 1] - ends[i]);
    const NameSet::Key padded = NameSet::KeyOfPadded(name), copied = NameSet::KeyOf(name);
    ASSERT_EQ(padded.lo, copied.lo) << i;
    ASSERT_EQ(padded.hi, copied.hi) << i;
    ASSERT_EQ(padded.hash, copied.hash) << i;
  }
}

}  // namespace
}  // namespace skelwy::app
