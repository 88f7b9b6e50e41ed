/*
 * Turns group, split, symbol and wrap events into a tree of nodes, held on a stack of open levels.
 * A group's start pushes a level; its end pops it into one node for the level below. Build needs
 * just the top level left.
 */
#include "pattern/parser.h"

#include <memory>
#include <string>

#include "pattern/utf8.h"

namespace skelwy::internal {

parser::parser(config c) : conf(std::move(c)) {
  state top;
  top.rand = conf.RandIntN;
  stack.Push(std::move(top));
}

void parser::OnGroupStart(bool literal) {
  state s;
  s.rand = conf.RandIntN;
  s.IsGroup = true;
  s.IsLiteral = literal;
  stack.Push(std::move(s));
}

Error parser::OnGroupEnd(bool literal) {
  if (stack.Top() == nullptr) return ErrEmptyStack;
  state cur = stack.Pop();
  state* top = stack.Top();
  // With no group open, the pop above took the top level itself, so a stray group end stops here.
  if (top == nullptr) return ErrEmptyStack;
  if (!cur.IsGroup || cur.IsLiteral != literal) return ErrUnbalancedGroup;
  // No separator follows the last alternative, so the group's end closes it.
  cur.Split();
  StringerPtr node = cur.Stringer();
  if (!top->IsGroup) node = top->applyWrappers(std::move(node));
  top->Add(std::move(node));
  return {};
}

Error parser::OnGroupSplit() {
  state* top = stack.Top();
  if (top == nullptr) return ErrEmptyStack;
  if (!top->IsGroup) return ErrInvalidSplit;
  top->Split();
  return {};
}

Error parser::OnSymbol(char32_t r) {
  state* top = stack.Top();
  if (top == nullptr) return ErrEmptyStack;
  StringerPtr node;
  if (!top->IsLiteral) {
    const auto it = conf.Dictionary->find(r);
    if (it != conf.Dictionary->end() && it->second) node = MakeRandom(it->second, conf.RandIntN);
  }
  // Inside a literal group, or without a usable dictionary entry, the rune stands for itself.
  if (!node) {
    std::string text;
    AppendRune(r, text);
    node = std::make_shared<Literal>(std::move(text));
  }
  if (!top->IsGroup) node = top->applyWrappers(std::move(node));
  top->Add(std::move(node));
  return {};
}

Error parser::Wrap(Wrapper w) {
  state* top = stack.Top();
  if (top == nullptr) return ErrEmptyStack;
  top->Wrap(std::move(w));
  return {};
}

Result<StringerPtr> parser::Build() {
  if (stack.size() != 1) return {nullptr, ErrUnbalancedGroup};
  StringerPtr node = stack.Top()->Stringer();
  if (conf.Collapse) node = Collapsed(std::move(node));
  return {std::move(node), {}};
}

}  // namespace skelwy::internal
