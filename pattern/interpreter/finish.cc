#include <algorithm>
#include <cstddef>
#include <string>

#include "pattern/interpreter/interpreter.h"
#include "pattern/wrappers/capitalizer.h"
#include "pattern/wrappers/collapser.h"
#include "pattern/wrappers/reverser.h"

namespace skelwy::internal {

void Finish(Wrapper w, std::size_t start, Output& out, std::string& scratch) {
  switch (w) {
    case Wrapper::kCollapse: {
      // Reads up to 16 bytes past the text, within the slack.
      const std::size_t n = CollapseAscii(out.data() + start, out.size() - start);
      if (n != kNotAscii) [[likely]] {
        out.Truncate(start + n);
        return;
      }
      scratch.assign(out.view(start));
      CollapseTail(scratch, 0);
      break;
    }
    case Wrapper::kCapitalize:
      scratch.clear();
      TitleCase(out.view(start), scratch);
      break;
    case Wrapper::kReverse: {
      // ASCII text, as most is, reverses in place, byte for byte.
      char* const first = out.data() + start;
      char* const last = out.data() + out.size();
      if (std::all_of(first, last, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::reverse(first, last);
        return;
      }
      scratch.clear();
      reverse(out.view(start), scratch);
      break;
    }
  }
  out.Truncate(start);
  out.Append(scratch);
}

}  // namespace skelwy::internal
