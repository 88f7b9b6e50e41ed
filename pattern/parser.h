// The compiler's per-character operations over the stack of open levels.
#ifndef SKELWY_PATTERN_PARSER_H_
#define SKELWY_PATTERN_PARSER_H_

#include "pattern/statestack.h"
#include "skelwy/compile.h"
#include "skelwy/error.h"

namespace skelwy::internal {

class parser {
 public:
  /// Starts with the top level open.
  explicit parser(config conf);

  void OnGroupStart(bool literal);
  Error OnGroupEnd(bool literal);
  Error OnGroupSplit();
  Error OnSymbol(char32_t r);
  Error Wrap(Wrapper w);
  Result<StringerPtr> Build();

 private:
  config conf;
  statestack stack;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PARSER_H_
