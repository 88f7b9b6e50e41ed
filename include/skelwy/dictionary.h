// The symbol letters and the texts they stand for.
#ifndef SKELWY_DICTIONARY_H_
#define SKELWY_DICTIONARY_H_

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/export.h"
#include "skelwy/language.h"

namespace skelwy {

/// Map from a symbol letter to the texts it stands for, each drawn equally
/// often; a text listed twice is twice as likely. A letter with an empty
/// list stands for itself, as a letter the map lacks does.
using Dictionary = std::map<char32_t, std::vector<std::string>>;

/// One of the built-in symbol letters, with what it means in words.
struct Symbol {
  char32_t letter;
  std::string_view meaning;  // "generic syllable"
};

/// The built-in symbol letters, in the order the command line's usage text
/// lists them.
[[nodiscard]] SKELWY_API std::span<const Symbol> Symbols() noexcept;

/// The built-in letters' texts, as a Dictionary to read or to start a new
/// one from. Patterns compiled without a dictionary of their own use these.
[[nodiscard]] SKELWY_API Dictionary BuiltinDictionary();

}  // namespace skelwy

#endif  // SKELWY_DICTIONARY_H_
