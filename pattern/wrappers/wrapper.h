// The wrapper kinds, shared by the compiler, the tree, the layout and the
// interpreter, each defined once in kWrappers with what it does to a text
// and the properties the engine relies on to keep every draw linear. The
// collapser is not one of them: it only ever covers a whole draw, so it is a
// flag of the program (Program::collapse).
#ifndef SKELWY_PATTERN_WRAPPERS_WRAPPER_H_
#define SKELWY_PATTERN_WRAPPERS_WRAPPER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pattern/wrappers/capitalizer.h"
#include "pattern/wrappers/reverser.h"
#include "skelwy/syntax.h"

namespace skelwy::internal {

/// A wrapper kind: its place in kWrappers.
enum class Wrapper : std::uint8_t {
  kCapitalize,  // English title casing of the text
  kReverse,     // the text's code points in reverse order
};

/// When the layout may leave a wrapper out, as it can change no draw.
enum class Idle : std::uint8_t {
  kNever,
  // Anywhere below another wrapper of its kind, over text whose code points
  // are all case stable (IsCaseStable): the outer one does all it would.
  kInsideItself,
  // Two of its kind in a row over valid UTF-8: the second undoes the first.
  kInPairs,
};

/// How a nest of the kind with text between its levels stays linear in
/// the nest's depth.
enum class Nesting : std::uint8_t {
  // Each level applies to all the text inside it again: time quadratic in
  // the depth. Breaks the promise of linear draws.
  kQuadratic,
  // Every level below the outermost is left out (Idle::kInsideItself),
  // but around text that is not case stable: the documented exception.
  kLeftOutInsideItself,
  // The interpreter writes the nest out once, each piece forwards or
  // backwards as the levels above it turn it (finish.cc): only a reversal
  // of code points, which maps x + y to W(y) + W(x), can be.
  kOrientations,
};

/// What the engine knows of a wrapper kind. Every property must be given,
/// and wrappers_test.cc checks each one on texts of every kind: what the
/// layout leaves out or skips rests on them.
struct WrapperKind {
  constexpr WrapperKind(Wrapper wrapper, SyntaxRole role, std::string_view name,
                        void (*apply)(std::string_view in, std::string& out), bool keeps_ascii,
                        bool keeps_valid, bool keeps_case_stable, Idle idle, Nesting nesting)
      : wrapper(wrapper),
        role(role),
        name(name),
        apply(apply),
        keeps_ascii(keeps_ascii),
        keeps_valid(keeps_valid),
        keeps_case_stable(keeps_case_stable),
        idle(idle),
        nesting(nesting) {}

  Wrapper wrapper;
  SyntaxRole role;  // the syntax character that files it (Syntax())
  std::string_view name;
  // Appends the wrapped text of `in` to `out`; `in` is not in `out`.
  void (*apply)(std::string_view in, std::string& out);
  bool keeps_ascii;        // ASCII text stays ASCII
  bool keeps_valid;        // valid UTF-8 stays valid UTF-8
  bool keeps_case_stable;  // valid text of case-stable code points stays so
  Idle idle;
  Nesting nesting;
};

/// Every wrapper kind, in the order of its Wrapper value.
inline constexpr WrapperKind kWrappers[] = {
    {Wrapper::kCapitalize, SyntaxRole::kCapitalize, "capitalizer", TitleCase, true, true, true,
     Idle::kInsideItself, Nesting::kLeftOutInsideItself},
    {Wrapper::kReverse, SyntaxRole::kReverse, "reverser", reverse, true, true, true, Idle::kInPairs,
     Nesting::kOrientations},
};

constexpr bool KindsInOrder() {
  for (std::size_t i = 0; i < std::size(kWrappers); ++i) {
    if (static_cast<std::size_t>(kWrappers[i].wrapper) != i) return false;
  }
  return true;
}
static_assert(KindsInOrder(), "kWrappers lists the kinds in the order of their values");

constexpr const WrapperKind& KindOf(Wrapper w) { return kWrappers[static_cast<std::size_t>(w)]; }

/// The kind that the syntax role files, or nullptr for a role that is no
/// wrapper.
constexpr const WrapperKind* WrapperFor(SyntaxRole role) {
  for (const WrapperKind& k : kWrappers) {
    if (k.role == role) return &k;
  }
  return nullptr;
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_WRAPPERS_WRAPPER_H_
