/*
 * Turns the compiler's per-character events into tree nodes. Opening a group pushes a Level,
 * symbols and plain groups add nodes to the top one, and closing a group pops it and adds its
 * finished node to the level below. The constructor pushes the root level, which Build closes
 * last. Wrappers work in two ways: on the root level they apply to the next component, while
 * within a group they wait and apply to the whole group.
 */
#include "pattern/compiler/parser.h"

#include <string>
#include <vector>

#include "pattern/dictionary/builtin.h"
#include "pattern/syntax/table.h"
#include "unicode/utf8.h"

namespace skelwy::internal {

Parser::Parser(Tree& t, const Dictionary* d, const CompiledDictionary* l)
    : tree(t), dictionary(d), letters(l) {
  stack.Push(Level{});
}

void Parser::OnGroupStart(bool literal, std::size_t pos) {
  Level s;
  s.is_group = true;
  s.is_literal = literal;
  s.opened_at = pos;
  stack.Push(std::move(s));
}

std::optional<ErrorCode> Parser::OnGroupEnd(bool literal) {
  Level cur = stack.Pop();
  Level* top = stack.Top();
  // A close with no group open pops the root level; compiling stops at this
  // error, so every other step finds the root level there.
  if (top == nullptr) return ErrorCode::kEmptyStack;
  if (!cur.is_group || cur.is_literal != literal) return ErrorCode::kUnbalancedGroup;
  // The last alternative has no split after it, so it is closed here; otherwise Close would make
  // its loose pieces into separate alternatives.
  cur.Split(tree);
  NodeId node = cur.Close(tree);
  if (!top->is_group) node = top->ApplyWrappers(tree, node);
  top->Add(node);
  return std::nullopt;
}

void Parser::OnPlainGroup(std::string_view alternatives) {
  const char split = CharacterOf(SyntaxRole::kSplit);
  plain_.clear();
  for (;;) {
    const std::size_t at = alternatives.find(split);
    // An empty alternative is the Empty node, as a split with nothing
    // before it makes.
    plain_.push_back(tree.Text(alternatives.substr(0, at)));
    // The test follows the push, so the text after the last split counts too: with | as the split,
    // "a|" gives two alternatives and empty text gives one.
    if (at == std::string_view::npos) break;
    alternatives.remove_prefix(at + 1);
  }
  NodeId node = plain_.size() == 1 ? plain_.front() : tree.Choice(plain_);
  Level* top = stack.Top();
  if (!top->is_group) node = top->ApplyWrappers(tree, node);
  top->Add(node);
}

std::optional<ErrorCode> Parser::OnGroupSplit() {
  Level* top = stack.Top();
  if (!top->is_group) return ErrorCode::kInvalidSplit;
  top->Split(tree);
  return std::nullopt;
}

std::optional<std::uint32_t> Parser::ListOf(char32_t r) {
  // try_emplace files an empty optional first, so a letter that stands for itself is also
  // remembered and not looked up again.
  const auto [it, fresh] = lists.try_emplace(r);
  if (!fresh) return it->second;
  if (letters != nullptr) {
    const LetterList* shared = DictionaryAccess::LettersOf(*letters).Find(r);
    if (shared != nullptr) it->second = tree.AddSharedList(*letters, *shared);
    return it->second;
  }
  std::vector<std::uint32_t> texts;
  if (dictionary == nullptr) {
    for (const std::string_view entry : BuiltinList(r)) texts.push_back(tree.AddText(entry));
  } else if (const auto found = dictionary->find(r); found != dictionary->end()) {
    for (const std::string& entry : found->second) texts.push_back(tree.AddText(entry));
  }
  // A letter with no texts stands for itself.
  if (!texts.empty()) it->second = tree.AddList(std::move(texts));
  return it->second;
}

std::optional<ErrorCode> Parser::OnSymbol(char32_t r) {
  Level* top = stack.Top();
  std::optional<std::uint32_t> list;
  if (!top->is_literal) list = ListOf(r);
  NodeId node;
  if (list) {
    node = tree.List(*list);
  } else {
    std::string text;
    AppendRune(r, text);
    node = tree.Text(text);
  }
  if (!top->is_group) node = top->ApplyWrappers(tree, node);
  top->Add(node);
  return std::nullopt;
}

std::optional<ErrorCode> Parser::Wrap(Wrapper w) {
  Level* top = stack.Top();
  top->Wrap(w);
  return std::nullopt;
}

Result<NodeId> Parser::Build() {
  if (stack.size() != 1) return Error::GroupLeftOpen(stack.Top()->opened_at);
  // Wrappers still pending here had no component after them, so Close applies them to the whole
  // pattern.
  return stack.Top()->Close(tree);
}

}  // namespace skelwy::internal
