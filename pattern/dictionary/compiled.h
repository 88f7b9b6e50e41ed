// A compiled dictionary's texts, laid out once as a program lays out its
// own: one pool, a table of each letter's texts side by side, and each text
// as a literal word. Patterns compiled with it pick from these tables in
// place, so a dictionary shared by many patterns is held once.
#ifndef SKELWY_PATTERN_DICTIONARY_COMPILED_H_
#define SKELWY_PATTERN_DICTIONARY_COMPILED_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/program/text.h"
#include "skelwy/dictionary.h"
#include "skelwy/error.h"

namespace skelwy {
namespace internal {

/// One letter's texts: table[first, first + size) of its Letters.
struct LetterList {
  char32_t letter;
  std::uint32_t first;
  std::uint32_t size;
  std::uint32_t longest;  // the longest text's bytes
  bool ascii;             // every text is ASCII
  bool stable;            // every code point is case stable (IsCaseStable)
};

struct Letters {
  std::string pool;                     // every text, with kTextSlack bytes past the last
  std::vector<TextRef> table;           // each letter's texts in its order
  std::vector<std::uint64_t> literals;  // table[i] as LiteralWord
  std::vector<LetterList> lists;        // by letter, ascending
  bool builtin = false;                 // the built-in letters

  /// The list of `letter`, or nullptr when it has none (it stands for
  /// itself then, as one with no texts does).
  const LetterList* Find(char32_t letter) const;
  std::string_view text(std::uint32_t entry) const {
    return std::string_view(pool.data() + table[entry].offset, table[entry].size);
  }
};

/// Why `dictionary` cannot be compiled, as CompiledDictionary::Compile
/// says; nothing when it can.
std::optional<Error> CheckDictionary(const Dictionary& dictionary);

/// Whether `letter` can be a dictionary's key.
bool IsLetter(char32_t letter);

}  // namespace internal

struct CompiledDictionary::Data : internal::Letters {
  mutable std::atomic<std::size_t> refs{1};
};

/// The engine's door into a CompiledDictionary.
struct DictionaryAccess {
  static const internal::Letters& LettersOf(const CompiledDictionary& d) { return *d.data_; }
};

}  // namespace skelwy

#endif  // SKELWY_PATTERN_DICTIONARY_COMPILED_H_
