// The compiler's per-character operations over the stack of open levels.
#ifndef SKELWY_PATTERN_COMPILER_PARSER_H_
#define SKELWY_PATTERN_COMPILER_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pattern/compiler/level_stack.h"
#include "pattern/tree/tree.h"
#include "skelwy/dictionary.h"
#include "skelwy/error.h"

namespace skelwy::internal {

class Parser {
 public:
  /// Starts with the top level open; builds into `tree`. The letters come
  /// from `letters` when it is given, which the tree then shares, and
  /// otherwise from `dictionary`, or the built-in ones when that is nullptr,
  /// whose texts the tree copies.
  Parser(Tree& tree, const Dictionary* dictionary, const CompiledDictionary* letters = nullptr);

  /// Opens a group at the bracket at byte `pos` of the pattern.
  void OnGroupStart(bool literal, std::size_t pos);
  std::optional<ErrorCode> OnGroupEnd(bool literal);
  std::optional<ErrorCode> OnGroupSplit();
  std::optional<ErrorCode> OnSymbol(char32_t r);
  /// The same as the literal group of `alternatives`, text split at the
  /// split character, as PlainGroupEnd finds one, read letter by letter:
  /// the same nodes, made without a level of its own.
  void OnPlainGroup(std::string_view alternatives);
  std::optional<ErrorCode> Wrap(Wrapper w);
  /// The finished tree's root.
  Result<NodeId> Build();

 private:
  // The list that symbol letter r stands for, made on first use.
  std::optional<std::uint32_t> ListOf(char32_t r);

  Tree& tree;
  const Dictionary* dictionary;
  const CompiledDictionary* letters;
  std::unordered_map<char32_t, std::optional<std::uint32_t>> lists;
  LevelStack stack;
  std::vector<NodeId> plain_;  // OnPlainGroup's alternatives, kept for the next
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_COMPILER_PARSER_H_
