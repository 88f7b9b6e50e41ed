// The capitalizer: English title casing of what its generator yields.
#ifndef SKELWY_PATTERN_WRAPPERS_CAPITALIZER_H_
#define SKELWY_PATTERN_WRAPPERS_CAPITALIZER_H_

#include <string>
#include <string_view>

namespace skelwy::internal {

/// Appends the English title casing of `in` to `out`. `in` must not point
/// into `out`. Bytes that are not valid UTF-8 are copied and end a word.
void TitleCase(std::string_view in, std::string& out);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_WRAPPERS_CAPITALIZER_H_
