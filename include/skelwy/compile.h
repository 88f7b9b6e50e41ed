// Compiling a pattern into a generator tree.
#ifndef SKELWY_COMPILE_H_
#define SKELWY_COMPILE_H_

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "skelwy/error.h"
#include "skelwy/stringer.h"

namespace skelwy {

/// Map from a symbol letter to the list of generators it stands for.
using SymbolDictionary = std::unordered_map<char32_t, std::shared_ptr<const StringerList>>;

/// The compile options record.
struct config {
  /// Handed to every Random node; the process-wide source when unset.
  RandFunc RandIntN;
  /// Symbol letters; the built-in dictionary when unset.
  std::shared_ptr<const SymbolDictionary> Dictionary;
  /// Wrap the finished tree once in a collapser.
  bool Collapse = false;
};

/// A function that alters a config.
using Option = std::function<void(config&)>;

/// Sets the Collapse flag.
Option Collapse(bool on);
/// Draws every random choice through `fn`.
Option RandIntN(RandFunc fn);
/// Takes symbol letters from `dict` instead of the built-in dictionary.
Option Dictionary(std::shared_ptr<const SymbolDictionary> dict);

/// The built-in dictionary of the eleven symbol letters s v V c B C i m M D d.
/// Built on first use, read-only and shared by every tree.
const std::shared_ptr<const SymbolDictionary>& symbolMap();

/// Compiles `pattern` into a generator. On failure the error's cause is one
/// of ErrEmptyStack, ErrInvalidSplit and ErrUnbalancedGroup, wrapped as
/// "pos: %d error: %w" when it belongs to one character.
Result<StringerPtr> Compile(std::string_view pattern, const std::vector<Option>& options = {});

}  // namespace skelwy

#endif  // SKELWY_COMPILE_H_
