#include "pattern/compiler/parser.h"

#include <string>
#include <vector>

#include "pattern/dictionary/builtin.h"
#include "unicode/utf8.h"

namespace skelwy::internal {

parser::parser(Tree& t, const Dictionary* d, const CompiledDictionary* l)
    : tree(t), dictionary(d), letters(l) {
  stack.Push(state{});
}

void parser::OnGroupStart(bool literal, std::size_t pos) {
  state s;
  s.IsGroup = true;
  s.IsLiteral = literal;
  s.opened_at = pos;
  stack.Push(std::move(s));
}

std::optional<ErrorCode> parser::OnGroupEnd(bool literal) {
  state cur = stack.Pop();
  state* top = stack.Top();
  // A close with no group open pops the root level; compiling stops at this
  // error, so every other step finds the root level there.
  if (top == nullptr) return ErrorCode::kEmptyStack;
  if (!cur.IsGroup || cur.IsLiteral != literal) return ErrorCode::kUnbalancedGroup;
  cur.Split(tree);
  NodeId node = cur.Stringer(tree);
  if (!top->IsGroup) node = top->applyWrappers(tree, node);
  top->Add(node);
  return std::nullopt;
}

std::optional<ErrorCode> parser::OnGroupSplit() {
  state* top = stack.Top();
  if (!top->IsGroup) return ErrorCode::kInvalidSplit;
  top->Split(tree);
  return std::nullopt;
}

std::optional<std::uint32_t> parser::ListOf(char32_t r) {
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

std::optional<ErrorCode> parser::OnSymbol(char32_t r) {
  state* top = stack.Top();
  std::optional<std::uint32_t> list;
  if (!top->IsLiteral) list = ListOf(r);
  NodeId node;
  if (list) {
    node = tree.List(*list);
  } else {
    std::string text;
    AppendRune(r, text);
    node = tree.Text(text);
  }
  if (!top->IsGroup) node = top->applyWrappers(tree, node);
  top->Add(node);
  return std::nullopt;
}

std::optional<ErrorCode> parser::Wrap(Wrapper w) {
  state* top = stack.Top();
  top->Wrap(w);
  return std::nullopt;
}

Result<NodeId> parser::Build() {
  if (stack.size() != 1) return Error::GroupLeftOpen(stack.Top()->opened_at);
  return stack.Top()->Stringer(tree);
}

}  // namespace skelwy::internal
