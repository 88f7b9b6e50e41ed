/*
 * Answers public queries about the syntax characters from the compiler's own constant table.
 */
#include "skelwy/syntax.h"

#include <span>

#include "pattern/syntax/table.h"

namespace skelwy {

std::span<const SyntaxCharacter> Syntax() noexcept { return internal::kSyntax; }

bool IsSyntaxCharacter(char32_t c) noexcept { return internal::SyntaxOf(c) != nullptr; }

}  // namespace skelwy
