#include "pattern/names/name_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "skelwy/random.h"
#include "testing/fixtures.h"

namespace skelwy::internal {
namespace {

using skelwy::testing::InOrder;

TEST(NameSetTest, AgreesWithAReferenceSet) {
  RandomSource rng(1);
  NameSet set(7);
  std::unordered_set<std::string> ref;
  std::size_t longest = 0;
  for (int i = 0; i < 200000; ++i) {
    // Mostly lengths 0 to 20 over a small alphabet: many repeats, both
    // sides of the slot's 15 bytes, and the empty name. Now and then a long
    // one, whose length takes two bytes in the arena.
    const std::int64_t len = static_cast<std::int64_t>(rng() % 50) == 0
                                 ? 100 + static_cast<std::int64_t>(rng() % 200)
                                 : static_cast<std::int64_t>(rng() % 21);
    std::string name(static_cast<std::size_t>(len), 'a');
    for (char& c : name) c = static_cast<char>('a' + static_cast<std::int64_t>(rng() % 3));
    const bool fresh = ref.insert(name).second;
    ASSERT_EQ(set.Insert(name), fresh) << name;
    longest = std::max(longest, name.size());
  }
  // Bytes are compared exactly: case and embedded zero bytes count.
  EXPECT_TRUE(set.Insert(std::string("a\0b", 3)));
  EXPECT_FALSE(set.Insert(std::string("a\0b", 3)));
  EXPECT_TRUE(set.Insert(std::string("a\0c", 3)));
  EXPECT_TRUE(set.Insert("A"));
  ref.insert({std::string("a\0b", 3), std::string("a\0c", 3), "A"});
  // Every name is still found after all the table's growth, and walked once.
  for (const std::string& name : ref) ASSERT_FALSE(set.Insert(name)) << name;
  ASSERT_EQ(set.size(), ref.size());
  const std::vector<std::string> walked = InOrder(set);
  EXPECT_EQ(std::unordered_set<std::string>(walked.begin(), walked.end()), ref);
  ASSERT_EQ(walked.size(), ref.size());
  // Sealed, the names can be looked up by place, in the same order.
  set.Seal();
  ASSERT_EQ(set.size(), walked.size());
  for (std::size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(set[i], walked[i]) << i;
  EXPECT_EQ(InOrder(set), walked);
  EXPECT_EQ(set.longest(), longest);
}

TEST(NameSetTest, TheSeedDecidesTheOrder) {
  // The same names, added in the same order: one order per seed, and
  // different seeds order them differently.
  std::vector<std::string> names;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) names.push_back(std::string{a, b});
  }
  const auto order = [&](std::uint64_t seed) {
    NameSet set(seed);
    for (const std::string& n : names) set.Insert(n);
    return InOrder(set);
  };
  EXPECT_EQ(order(1), order(1));
  EXPECT_NE(order(1), order(2));
  EXPECT_NE(order(2), order(3));
}

TEST(NameSetTest, PutsOffDoublingOnlyWhenTheNamesLeftCannotFillIt) {
  // A fresh table of 256 slots doubles past 128 names; told that few more
  // will come, it fills to three quarters instead, and past that it
  // doubles whatever it was told.
  const auto name = [](int i) {
    std::string s(1, 'n');
    s += std::to_string(i);
    return s;
  };
  NameSet plain(3), told(3);
  ASSERT_EQ(plain.slots(), 256u);
  for (int i = 0; i < 129; ++i) ASSERT_TRUE(plain.Insert(name(i)));
  EXPECT_EQ(plain.slots(), 512u);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(told.Insert(name(i)));
  told.WillOfferAtMost(92);  // 100 + 92 = 192: three quarters exactly
  for (int i = 100; i < 192; ++i) ASSERT_TRUE(told.Insert(name(i)));
  EXPECT_EQ(told.slots(), 256u);
  for (int i = 0; i < 192; ++i) ASSERT_FALSE(told.Insert(name(i))) << i;
  ASSERT_TRUE(told.Insert(name(192)));
  EXPECT_EQ(told.slots(), 512u);
  // One too many promised: it doubles at half full as before.
  NameSet over(4);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(over.Insert(name(i)));
  over.WillOfferAtMost(93);
  for (int i = 100; i < 129; ++i) ASSERT_TRUE(over.Insert(name(i)));
  EXPECT_EQ(over.slots(), 512u);
  for (int i = 0; i < 193; ++i) over.Insert(name(i));
  EXPECT_EQ(over.size(), 193u);
}

TEST(NameSetTest, GrowsOnceToTheSizeExpected) {
  // Names of every length class, long ones too, in a table at about half
  // full, so that runs wrap round its end; widened by various factors, or
  // asked for no more room than it has.
  struct Case {
    int before;
    std::size_t expected;
    std::size_t slots;  // after GrowFor
  };
  for (const Case& c : {Case{100, 1000, 2048}, Case{120, 100000, 262144}, Case{128, 10, 256},
                        Case{1000, 1500, 4096}, Case{0, 5000, 16384}}) {
    RandomSource rng(static_cast<std::uint64_t>(c.before) + 5);
    NameSet set(static_cast<std::uint64_t>(c.expected));
    std::unordered_set<std::string> ref;
    const auto add = [&] {
      std::string name(rng() % 8 == 0 ? 20 + rng() % 20 : rng() % 16, 'x');
      for (char& ch : name) ch = static_cast<char>('a' + rng() % 26);
      ASSERT_EQ(set.Insert(name), ref.insert(name).second) << name;
    };
    while (ref.size() < static_cast<std::size_t>(c.before)) add();
    const std::size_t slots_before = set.slots();
    set.GrowFor(c.expected);
    EXPECT_EQ(set.slots(), std::max(slots_before, c.slots)) << c.before << " " << c.expected;
    for (const std::string& name : ref) ASSERT_FALSE(set.Insert(name)) << name;
    // The names expected fit without another doubling.
    const std::size_t slots = set.slots();
    while (ref.size() < c.expected) add();
    if (c.slots > slots_before) {
      EXPECT_EQ(set.slots(), slots) << c.before << " " << c.expected;
    }
    for (const std::string& name : ref) ASSERT_FALSE(set.Insert(name)) << name;
    const std::vector<std::string> walked = InOrder(set);
    EXPECT_EQ(walked.size(), ref.size());
    EXPECT_EQ(std::unordered_set<std::string>(walked.begin(), walked.end()), ref);
  }
}

TEST(NameSetTest, PaddedKeyAgreesWithTheCopyingOne) {
  // Names followed by other bytes, as in a padded batch: here each by the
  // next one's (or the buffer's zeroed end), which the key must ignore.
  RandomSource rng(2);
  std::string buf;
  std::vector<std::size_t> ends{0};
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t len = static_cast<std::int64_t>(rng() % 40);
    for (std::int64_t k = 0; k < len; ++k) buf += static_cast<char>(rng());
    ends.push_back(buf.size());
  }
  buf.append(NameSet::kPadding, '\0');
  const NameSet set(11);
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    const std::string_view name = std::string_view(buf).substr(ends[i], ends[i + 1] - ends[i]);
    const NameSet::Key padded = set.KeyOfPadded(name), copied = set.KeyOf(name);
    ASSERT_EQ(padded.lo, copied.lo) << i;
    ASSERT_EQ(padded.hi, copied.hi) << i;
    ASSERT_EQ(padded.hash, copied.hash) << i;
  }
}

}  // namespace
}  // namespace skelwy::internal
