// The symbol letters and the texts they stand for.
#ifndef SKELWY_DICTIONARY_H_
#define SKELWY_DICTIONARY_H_

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/error.h"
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

/// A Dictionary checked and compiled once, for any number of patterns to
/// share: an immutable value, reference counted, cheap to copy (copies share
/// it) and safe to use from many threads at once. A pattern compiled with
/// one (Options::compiled_dictionary) holds a reference to it instead of a
/// copy of its texts, so patterns by the thousand cost one dictionary's
/// memory, and drawing from many of them reads the same texts.
///
/// Extending the built-in letters:
///
///   skelwy::Dictionary d = skelwy::BuiltinDictionary();
///   d[U'q'] = {"quo", "qua"};
///   skelwy::Result<skelwy::CompiledDictionary> letters = skelwy::CompiledDictionary::Compile(d);
///
/// Copying one costs a count's increment, and moving one copies it, so a
/// moved-from CompiledDictionary is still the dictionary it was.
class SKELWY_API CompiledDictionary {
 public:
  /// The built-in letters (as Builtin()).
  CompiledDictionary() noexcept;

  /// The built-in letters, the texts of BuiltinDictionary(): what patterns
  /// compiled without a dictionary use.
  [[nodiscard]] static CompiledDictionary Builtin() noexcept;

  /// Checks and compiles `dictionary`. Every key must be one Unicode scalar
  /// value (at most U+10FFFF, no surrogate) that is not a syntax character
  /// of the language (IsSyntaxCharacter) and not White_Space, or
  /// ErrorCode::kInvalidLetter; every text valid UTF-8, or
  /// ErrorCode::kInvalidText. Either error names the key (Error::letter()):
  /// the first in the map's order that is at fault. A key with no texts
  /// stands for itself, as a letter the map lacks does.
  [[nodiscard]] static Result<CompiledDictionary> Compile(const Dictionary& dictionary);

  /// The letters and their texts, in their order: compiling it again gives
  /// an equal dictionary, which draws the same names.
  [[nodiscard]] Dictionary ToDictionary() const;

  /// How many letters it has (those with no texts included).
  [[nodiscard]] std::size_t size() const noexcept;

  CompiledDictionary(const CompiledDictionary& other) noexcept;
  CompiledDictionary& operator=(const CompiledDictionary& other) noexcept;
  ~CompiledDictionary();

  struct Data;

 private:
  explicit CompiledDictionary(const Data* data) noexcept : data_(data) {}
  friend struct DictionaryAccess;  // the engine's compiler, which reads the texts
  const Data* data_;               // never null: shared, counted in Data
};

}  // namespace skelwy

#endif  // SKELWY_DICTIONARY_H_
