// Walks and tears down generator trees without recursion, so that no
// nesting depth can overflow the call stack.
#ifndef SKELWY_PATTERN_STRINGERS_WALKER_H_
#define SKELWY_PATTERN_STRINGERS_WALKER_H_

#include <string>

#include "skelwy/stringer.h"

namespace skelwy::internal {

class Walker {
 public:
  /// Appends one text of `root` to `out`, drawing in pre-order.
  static void Append(const Stringer& root, std::string& out);

  /// Releases `kids`, and every descendant that nothing else holds, from a
  /// work list.
  static void Destroy(StringerList& kids);
  static void Destroy(StringerPtr& kid);
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_STRINGERS_WALKER_H_
