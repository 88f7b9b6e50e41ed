// Compiling a pattern's text into its generator tree.
#ifndef SKELWY_PATTERN_COMPILER_COMPILE_H_
#define SKELWY_PATTERN_COMPILER_COMPILE_H_

#include <cstddef>
#include <string_view>

#include "pattern/tree/tree.h"
#include "skelwy/dictionary.h"
#include "skelwy/error.h"

namespace skelwy::internal {

/// Whether `r` is in the Unicode White_Space set.
bool IsWhiteSpace(char32_t r);

/// The pattern with its leading and trailing Unicode White_Space removed.
std::string_view TrimWhiteSpace(std::string_view s);

/// Where the literal group opened at byte `open` of `pattern` closes when
/// it holds only ASCII letters and splits, and no alternative longer than
/// kLongestJoin, which then each make one text; 0 for any other group.
std::size_t PlainGroupEnd(std::string_view pattern, std::size_t open);

/// Compiles `pattern` into `tree` and returns the root. Stops at the first
/// error; its position is the byte offset of the failing character in the
/// trimmed pattern.
Result<NodeId> CompileTree(std::string_view pattern, const Dictionary* dictionary, Tree& tree);
/// The same with the letters of `letters`, which the tree shares.
Result<NodeId> CompileTree(std::string_view pattern, const CompiledDictionary& letters, Tree& tree);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_COMPILER_COMPILE_H_
