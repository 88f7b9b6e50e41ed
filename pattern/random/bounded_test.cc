// The picks below a bound that a random draw makes from its words, checked
// on narrow words, where every word can be tried: the arithmetic is the
// same at every width, and an 8-bit word shows each bias a 64-bit one
// would, only 2^56 times as often.
#include "pattern/random/bounded.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace skelwy::internal {
namespace {

template <typename Word>
constexpr std::uint64_t kWords = std::uint64_t{1} << std::numeric_limits<Word>::digits;

TEST(BoundedTest, RejectBelowIsTheWordCountModuloTheBound) {
  for (std::uint64_t n = 1; n < kWords<std::uint8_t>; ++n) {
    EXPECT_EQ(RejectBelow<std::uint8_t>(static_cast<std::uint8_t>(n)), kWords<std::uint8_t> % n);
  }
  for (std::uint64_t n = 1; n < kWords<std::uint16_t>; ++n) {
    EXPECT_EQ(RejectBelow<std::uint16_t>(static_cast<std::uint16_t>(n)), kWords<std::uint16_t> % n);
  }
  const Uint128 words64 = Uint128{1} << 64;
  for (const std::uint64_t n :
       {std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{1} << 32, (std::uint64_t{1} << 48) - 1,
        std::uint64_t{6'103'515'625}, (std::uint64_t{1} << 63) + 1, UINT64_MAX}) {
    EXPECT_EQ(RejectBelow<std::uint64_t>(n), static_cast<std::uint64_t>(words64 % n)) << n;
  }
}

// Splits every word into picks below `bounds`: the words kept must give
// every combination of picks equally often, and the rest must be exactly
// as many as make the bias.
template <typename Word, typename Wide>
void ExpectEvenSplits(const std::vector<Word>& bounds) {
  testing::Message list;
  std::uint64_t product = 1;
  for (const Word b : bounds) {
    list << " " << +b;
    product *= b;
  }
  SCOPED_TRACE(testing::Message() << "bounds" << list);
  const Word threshold = RejectBelow<Word>(static_cast<Word>(product));
  std::vector<std::uint64_t> hits(product);
  std::uint64_t rejected = 0;
  for (std::uint64_t x = 0; x < kWords<Word>; ++x) {
    std::uint64_t combination = 0;
    std::size_t picks = 0;
    const Word low = SplitWord<Word, Wide>(
        static_cast<Word>(x), bounds.begin(), bounds.end(), [](Word b) { return b; },
        [&](Word b, Word pick) {
          ASSERT_LT(pick, b) << "word " << x;
          ++picks;
          combination = combination * b + pick;
        });
    ASSERT_EQ(picks, bounds.size());
    if (low >= threshold) {
      ++hits[combination];
    } else {
      ++rejected;
    }
  }
  EXPECT_EQ(rejected, kWords<Word> % product);
  for (std::uint64_t c = 0; c < product; ++c) {
    ASSERT_EQ(hits[c], kWords<Word> / product) << "combination " << c << " of " << product;
  }
}

TEST(BoundedTest, SplitWordIsExactOnEveryEightBitWord) {
  // Every list of one to three bounds up to 16 whose product fits the word.
  for (std::uint8_t a = 1; a <= 16; ++a) {
    ExpectEvenSplits<std::uint8_t, std::uint16_t>({a});
    for (std::uint8_t b = 1; b <= 16 && a * b < 256; ++b) {
      ExpectEvenSplits<std::uint8_t, std::uint16_t>({a, b});
      for (std::uint8_t c = 1; c <= 16 && a * b * c < 256; ++c) {
        ExpectEvenSplits<std::uint8_t, std::uint16_t>({a, b, c});
      }
    }
  }
}

TEST(BoundedTest, SplitWordIsExactOnEverySixteenBitWord) {
  const std::vector<std::vector<std::uint16_t>> lists = {
      {65535},
      {1, 65535},
      {255, 257},
      {3, 5, 7, 11, 13},
      {2, 2, 2, 2, 2, 2, 2, 2},
      {6, 6, 6, 6, 6, 6},
      {100, 655},
      {7, 7, 7, 7, 7},
  };
  for (const auto& bounds : lists) ExpectEvenSplits<std::uint16_t, std::uint32_t>(bounds);
}

// Gives the scripted words, then counts up from zero, which reaches a word
// that any bound accepts.
template <typename Word>
class Script {
 public:
  explicit Script(Word first) : words_{first}, size_(1) {}
  Script(Word first, Word second) : words_{first, second}, size_(2) {}
  Word operator()() {
    const Word w = next_ < size_ ? words_[next_] : static_cast<Word>(next_ - size_);
    ++next_;
    return w;
  }
  std::size_t read() const { return next_; }

 private:
  std::array<Word, 2> words_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// Every first word: those taken at once give every pick equally often, the
// others are exactly as many as make the bias, and a word passed over
// leaves no trace, so the next words decide as if they came first. The
// traces of the first `traced` words passed over are checked against every
// second word.
template <typename Word, typename Wide>
void ExpectEvenPicks(Word n, std::uint64_t traced) {
  std::vector<std::uint64_t> hits(n);
  std::uint64_t rejected = 0;
  for (std::uint64_t first = 0; first < kWords<Word>; ++first) {
    Script<Word> once(static_cast<Word>(first));
    const Word pick = PickBelow<Word, Wide>(once, n);
    ASSERT_LT(pick, n) << "word " << first;
    if (once.read() == 1) {
      ++hits[pick];
      continue;
    }
    if (rejected++ >= traced) continue;
    for (std::uint64_t second = 0; second < kWords<Word>; ++second) {
      Script<Word> after(static_cast<Word>(first), static_cast<Word>(second));
      Script<Word> alone(static_cast<Word>(second));
      const Word later = PickBelow<Word, Wide>(after, n);
      ASSERT_EQ(later, (PickBelow<Word, Wide>(alone, n))) << "words " << first << " " << second;
      ASSERT_EQ(after.read(), alone.read() + 1);
    }
  }
  EXPECT_EQ(rejected, kWords<Word> % n);
  for (Word i = 0; i < n; ++i) ASSERT_EQ(hits[i], kWords<Word> / n) << "pick " << i;
}

TEST(BoundedTest, PickBelowIsExactOnEveryEightBitWord) {
  for (unsigned n = 1; n < 256; ++n) {
    SCOPED_TRACE(testing::Message() << "bound " << n);
    ExpectEvenPicks<std::uint8_t, std::uint16_t>(static_cast<std::uint8_t>(n), 256);
  }
}

TEST(BoundedTest, PickBelowIsExactOnEverySixteenBitWord) {
  for (const std::uint16_t n : {1, 2, 3, 255, 256, 257, 1000, 32768, 32769, 65535}) {
    SCOPED_TRACE(testing::Message() << "bound " << n);
    ExpectEvenPicks<std::uint16_t, std::uint32_t>(n, 4);
  }
}

}  // namespace
}  // namespace skelwy::internal
