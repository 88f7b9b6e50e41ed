// How a pattern is compiled.
#ifndef SKELWY_OPTIONS_H_
#define SKELWY_OPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "skelwy/dictionary.h"
#include "skelwy/index_function.h"
#include "skelwy/language.h"

namespace skelwy {

/// A check that a long call (counting, visiting, a large batch) makes every
/// so often, so that its caller can stop it: a binding polls for Ctrl-C
/// here. `check(context)` returning true stops the call as if its work had
/// run out, and what it throws passes out of the call as a visitor's throw
/// does. Without a `check`, nothing is polled.
struct Interrupt {
  bool (*check)(void* context) = nullptr;
  void* context = nullptr;

  /// Whether the caller asks to stop now.
  [[nodiscard]] bool Requested() const { return check != nullptr && check(context); }
};

/// The draw work limit (Options::draw_work_limit) the bindings compile
/// with unless told otherwise:
/// 16 MiB of text gone over by wrappers, a fraction of a second, so that a
/// pattern from a stranger cannot hold a core for minutes. The library's
/// own Options set none, as the command line's names ask.
inline constexpr std::uint64_t kDefaultDrawWorkLimit = std::uint64_t{1} << 24;

struct Options {
  /// Shorten runs of a repeated letter in every name, as the command line
  /// does: runs of a, h, i, j, q, u, v, w, x and y to one, others to two.
  bool collapse = false;

  /// The symbol letters and their texts, read while compiling; nullptr for
  /// the built-in ones. It is checked as CompiledDictionary::Compile checks
  /// a dictionary, with the same errors, and the compiled pattern keeps its
  /// own copy of the texts of the letters it uses. Ignored when
  /// `compiled_dictionary` is set.
  const Dictionary* dictionary = nullptr;

  /// A compiled dictionary to use instead of `dictionary`: the pattern
  /// shares its texts rather than copying them, so compiling costs no more
  /// for a large dictionary than for a small one, and many patterns hold
  /// one copy of it. Both give the same names.
  std::optional<CompiledDictionary> compiled_dictionary = std::nullopt;

  /// When set, every choice of every draw is asked of this function, one
  /// call per choice in pre-order (a group's choice before the choices
  /// inside the alternative taken), and the generator handed to a draw is
  /// not used. The compiled pattern holds a copy, and is as safe to share
  /// between threads as the function is. What the function throws leaves
  /// the draw that asked, with its output as before the call (see Pattern).
  IndexFunction index_function = nullptr;

  /// How many entries the compiled pattern may spend on tables that give a
  /// small group of groups its text in one load, at 8 bytes each: a
  /// speed-up when drawing many names, paid for once when compiling. It
  /// never changes a name: every budget draws the same names from the same
  /// generator, and takes the same words from it.
  std::size_t table_budget = std::size_t{1} << 12;

  /// The most work one draw may take, in bytes: every byte its texts
  /// write, and every byte its wrappers and the collapser read; 0 for no
  /// limit. Each draw costs time linear in the pattern and its name but
  /// where capitalizers nest around letters whose casing does not compose
  /// (such as "ß", "ﬀ" or the Greek sigma): there the work grows with the
  /// depth times the text. A draw that would go past the limit writes
  /// nothing more and leaves no text, though it takes the generator's words
  /// of a whole draw: TryDraw returns ErrorCode::kWorkLimit, Draw gives an
  /// empty name and AppendTo appends nothing, and a batch (DrawBatch,
  /// DistinctNames) ends at that draw, with the names drawn before it and
  /// no empty name in its place, so that it spends the limit once; its Try
  /// form returns the error. A table laid out for a group of groups
  /// (table_budget) holds the group's texts made, so a draw that takes one
  /// costs the text's bytes alone: under a limit, a group with a wrapper in
  /// it is never laid out so, and every budget draws the same names. The
  /// command line sets 64 MiB.
  std::uint64_t draw_work_limit = 0;
};

}  // namespace skelwy

#endif  // SKELWY_OPTIONS_H_
