// The reverser: what its generator yields, code points in reverse order.
#ifndef SKELWY_PATTERN_WRAPPERS_REVERSER_H_
#define SKELWY_PATTERN_WRAPPERS_REVERSER_H_

#include <string>
#include <string_view>

namespace skelwy::internal {

/// Appends `in` with its code points reversed to `out`; each invalid byte
/// becomes one U+FFFD. `in` must not point into `out`.
void reverse(std::string_view in, std::string& out);

/// The same for `in` known to be valid UTF-8, with no check.
void AppendReversedValid(std::string_view in, std::string& out);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_WRAPPERS_REVERSER_H_
