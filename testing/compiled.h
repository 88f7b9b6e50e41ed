// The compiled pattern of a test, shared by the engine's test files.
#ifndef SKELWY_TESTING_COMPILED_H_
#define SKELWY_TESTING_COMPILED_H_

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "skelwy/skelwy.h"

namespace skelwy::testing {

/// `text` compiled with `options`. A pattern that does not compile fails
/// the test with its error and stands for the one name "(not compiled)",
/// so that the checks after it fail too instead of ending the test binary.
inline Pattern Compiled(std::string_view text, const Options& options = {}) {
  Result<Pattern> p = Pattern::Compile(text, options);
  if (p.ok()) return std::move(p).value();
  ADD_FAILURE() << text << ": " << p.error().Text();
  return std::move(Pattern::Compile("(not compiled)")).value();
}

}  // namespace skelwy::testing

#endif  // SKELWY_TESTING_COMPILED_H_
