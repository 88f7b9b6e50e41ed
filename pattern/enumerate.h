// Counting and listing every text a generator tree can yield, so that a
// batch of draws can stop once it holds them all.
#ifndef SKELWY_PATTERN_ENUMERATE_H_
#define SKELWY_PATTERN_ENUMERATE_H_

#include <cstdint>
#include <functional>
#include <string_view>

#include "skelwy/stringer.h"

namespace skelwy::internal {

/// The number of ways through `root`: one for a Literal or an Empty, the
/// product of the children's for a Sequence, their sum for a Random (one
/// when it has none), the child's for a wrapper. Returns 0 when that number
/// exceeds `limit`, or when the tree holds a foreign generator, whose texts
/// cannot be foreseen. Walks without recursion and gives up as soon as a
/// part exceeds `limit`, so the work stays within about `limit` walks of
/// the tree.
std::uint64_t CountPaths(const Stringer& root, std::uint64_t limit);

/// Calls `each` once for every way through `root` with the text a draw
/// taking that way yields, wrappers applied as in a draw; equal texts of
/// different ways come once each. Returns false without calling `each` when
/// CountPaths(root, limit) is 0. The texts given to `each` live until it
/// returns.
bool EnumerateTexts(const Stringer& root, std::uint64_t limit,
                    const std::function<void(std::string_view)>& each);

/// The same, also giving each way's odds: the product of the child counts
/// of the Randoms it passes, one in which a uniform draw takes that way
/// (UINT64_MAX when that overflows). Stops, and returns false, when `each`
/// does.
bool EnumerateWays(const Stringer& root, std::uint64_t limit,
                   const std::function<bool(std::string_view, std::uint64_t odds)>& each);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_ENUMERATE_H_
