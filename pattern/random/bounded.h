// Uniform picks below a bound from random words, without modulo bias.
//
// Lemire's multiply-and-reject: the high half of word * n is the pick, and
// the pick is exactly uniform when the low half is at least 2^bits mod n.
// Several picks can share one word: each multiplies the low half left by
// the one before. word * (n1 * n2 * ...) then has the picks' mixed-radix
// number as its high part and the last low half as its low part, so
// the picks are exactly uniform together when that last low half is at
// least 2^bits mod the product.
//
// How the words are split is part of the names a seed gives (see
// program/program.h): a change here is a change of the stream.
#ifndef SKELWY_PATTERN_RANDOM_BOUNDED_H_
#define SKELWY_PATTERN_RANDOM_BOUNDED_H_

#include <cstdint>
#include <limits>

namespace skelwy::internal {

__extension__ typedef unsigned __int128 Uint128;

/// The high half of x * n; the low half goes to `low`.
template <typename Word, typename Wide>
constexpr Word MulHigh(Word x, Word n, Word& low) {
  const Wide m = static_cast<Wide>(static_cast<Wide>(x) * n);
  low = static_cast<Word>(m);
  return static_cast<Word>(m >> std::numeric_limits<Word>::digits);
}

/// 2^bits mod n, for n > 0: the low halves below it are rejected.
template <typename Word>
constexpr Word RejectBelow(Word n) {
  return static_cast<Word>(static_cast<Word>(0 - n) % n);
}

/// Words rejected in a row after which a pick stands as it is. Every bound
/// the engine draws below is at most 2^48, so a real generator's word is
/// rejected with a chance below 2^-16 and reaches this with one below
/// 2^-256: its picks stay exactly uniform. A broken generator, one that
/// always gives 0 say, would otherwise be rejected for ever.
inline constexpr int kMostRejections = 16;

/// A uniform pick in [0, n), n > 0, from the words that `next` gives.
template <typename Word, typename Wide, typename Next>
[[gnu::always_inline]] inline Word PickBelow(Next& next, Word n) {
  Word low;
  Word pick = MulHigh<Word, Wide>(static_cast<Word>(next()), n, low);
  if (low < n) [[unlikely]] {
    const Word threshold = RejectBelow(n);
    for (int rejected = 0; low < threshold && rejected < kMostRejections; ++rejected)
      pick = MulHigh<Word, Wide>(static_cast<Word>(next()), n, low);
  }
  return pick;
}

/// Splits `x` into one pick per bound of [first, last), calling
/// each(bound, pick) in order, and returns the last low half: the picks
/// stand when it is at least RejectBelow(product of the bounds), and else
/// must be drawn again from a new word.
template <typename Word, typename Wide, typename It, typename Bound, typename Each>
[[gnu::always_inline]] inline Word SplitWord(Word x, It first, It last, Bound bound, Each&& each) {
  for (It it = first; it != last; ++it) each(*it, MulHigh<Word, Wide>(x, bound(*it), x));
  return x;
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_RANDOM_BOUNDED_H_
