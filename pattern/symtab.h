// The source lists behind the symbol letters.
#ifndef SKELWY_PATTERN_SYMTAB_H_
#define SKELWY_PATTERN_SYMTAB_H_

#include <string_view>
#include <vector>

namespace skelwy::internal {

/// Symbol letter, its entries in order, and the usage text's meaning.
struct SymbolList {
  char32_t letter;
  std::vector<std::string_view> entries;
};

/// The eleven lists, joined lists already joined, in the usage text's order.
const std::vector<SymbolList>& SymbolLists();

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_SYMTAB_H_
