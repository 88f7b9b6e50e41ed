// What CI builds against an installed or unpacked skelwy: one pattern drawn,
// one error's text, the version, on one line.
#include <iostream>

#include "skelwy/skelwy.h"

int main() {
  skelwy::RandomSource gen(1);
  const auto ok = skelwy::Pattern::Compile("!(foo)");
  const auto bad = skelwy::Pattern::Compile("a|b");
  if (!ok.ok() || bad.ok() || bad.error().code() != skelwy::ErrorCode::kInvalidSplit) return 1;
  std::cout << ok->Draw(gen) << ' ' << bad.error().Text() << ' ' << skelwy::Version() << '\n';
}
