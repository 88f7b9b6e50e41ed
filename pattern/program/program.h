// A compiled pattern: one flat, immutable program of steps and tables that
// the interpreter runs for every use, a single draw, a batch of draws and
// the enumeration of every name.
#ifndef SKELWY_PATTERN_PROGRAM_PROGRAM_H_
#define SKELWY_PATTERN_PROGRAM_PROGRAM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/dictionary/compiled.h"
#include "pattern/program/text.h"
#include "pattern/wrappers/wrapper.h"

namespace skelwy::internal {

// What a random draw takes from its generator, which fixes the names a seed
// gives and so depends on the pattern alone, never on what the layout does
// for speed (the tables, their budget, the loop for one-run programs):
// - A choice among groups whose ways' odds (a way taken once in o draws has
//   odds o) have a least common multiple L of at most kOnePickOdds, and that
//   lies inside no other such choice, is one pick i below L: a kTable step.
//   The choices inside it take i's digits as they are met: a choice among
//   m, with a span s left (L at first), takes i / (s / m) and leaves
//   i mod (s / m) and the span s / m to the next. Its table, when laid out,
//   holds each way's text L / o times, the ways in depth-first order (first
//   alternatives first), so that table[i] is the text of the way i takes.
// - Any other choice among groups (kPick), and a pick alone, takes a word
//   of its own, drawn again while its low half is rejected (PickBelow).
// - Consecutive kPickText and kTable steps of one body, taken greedily from
//   the first, at most kRunPicks of them with a product of counts of at
//   most kRunProduct, share one word (a kRun, SplitWord), and are all drawn
//   again from the next word while the last low half is rejected.
// So a way of odds o is drawn with a probability of exactly 1 / o, and the
// stream is the same for every budget, build and platform.
inline constexpr std::uint64_t kOnePickOdds = std::uint64_t{1} << 16;

enum class Op : std::uint8_t {
  kText,      // append the n bytes at pool[at]
  kPickText,  // choose i below n, append table[at + i] (with `letters`, the
              // dictionary's table: see Program::letters)
  kPick,      // choose i below n, call the body at targets[at + i]
  kTable,     // a kPick of alt_n at alt_at that a random chooser takes as one
              // pick i below n (see above), then table[at + i], or, with
              // no table laid out (at == kNoTable), the choice walked on i
  kRun,       // the kPickText and kTable steps runs[at], which a random chooser
              // draws at once
  kReturn,    // end of a body; of the whole draw when nothing called it
  kWrap,      // note where a wrapper's text begins
  kUnwrap,    // apply wrapper `wrapper` to the text since the matching kWrap
};

/// A kTable whose texts were not laid out as a table.
inline constexpr std::uint32_t kNoTable = UINT32_MAX;

struct Step {
  Op op;
  Wrapper wrapper;  // kUnwrap
  bool letters;     // kPickText: from the dictionary's table
  std::uint32_t n;
  std::uint32_t at;
  std::uint32_t alt_n;
  std::uint32_t alt_at;
};

/// Consecutive kPickText and kTable steps: their picks come from one 64-bit
/// number when a random generator chooses.
struct Run {
  std::uint32_t first;  // in run_picks
  std::uint32_t size;
  std::uint64_t threshold;  // 2^64 mod the product of the picks' counts
};
struct RunPick {
  std::uint32_t at;  // in table (the dictionary's, with `letters`), or kNoTable
  std::uint32_t n;
  std::uint32_t alt_n;  // a kTable's pick, or 0
  std::uint32_t alt_at;
  bool letters;
};
inline constexpr std::size_t kRunPicks = 8;
inline constexpr std::uint64_t kRunProduct = std::uint64_t{1} << 48;

struct Program {
  std::vector<Step> steps;  // body 0, the whole draw, first
  std::vector<TextRef> table;
  // When the whole draw is one run: each table text as a literal word, so
  // that a pick is one load and one store.
  std::vector<std::uint64_t> literals;
  std::vector<std::uint32_t> targets;  // steps
  std::vector<Run> runs;
  std::vector<RunPick> run_picks;
  std::string pool;
  // The compiled dictionary whose tables the picks marked `letters` take
  // their texts from, shared with every pattern compiled with it rather
  // than copied into table and pool; nullptr when no pick does.
  const Letters* letters = nullptr;
  std::optional<CompiledDictionary> letters_held;  // keeps `letters` alive
  bool collapse = false;                           // apply the collapser to each whole draw
  bool one_run = false;                            // the whole draw is one kRun
  bool ascii = false;  // every text of the pool, and so every draw, is ASCII
  // Every text of the pool is valid UTF-8, and so is every draw: reversals
  // are then orientations, written out once for a whole nest of them.
  bool valid = false;
  // The ways through the pattern, one per combination of choices,
  // saturated at UINT64_MAX.
  std::uint64_t ways = 1;
  // The most work one draw may take, 0 for no limit: bytes its texts write
  // and its wrappers and the collapser go over.
  std::uint64_t work_limit = 0;
  // Whether a draw counts its texts' and the collapser's bytes too: when
  // the limit may be reached, and so not when one walk's cost is within
  // it and no wrapper can lengthen a text.
  bool count_work = false;
  // What one walk of the whole draw costs at most (WalkCost), found once.
  std::uint64_t walk_cost = 1;

  std::string_view text(const TextRef& t) const {
    return std::string_view(pool.data() + t.offset, t.size);
  }
  /// Entry `i` of the program's own table, or of the dictionary's.
  const TextRef& entry(bool from_letters, std::size_t i) const {
    return from_letters ? letters->table[i] : table[i];
  }
  std::string_view entry_text(bool from_letters, std::size_t i) const {
    return from_letters ? letters->text(static_cast<std::uint32_t>(i)) : text(table[i]);
  }
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PROGRAM_PROGRAM_H_
