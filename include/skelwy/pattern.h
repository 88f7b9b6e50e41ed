// A compiled pattern: an immutable program that draws names.
//
// Compile once, then draw from as many threads as you like: every const
// member is safe to call concurrently, and the randomness comes from the
// generator handed to each call (or from the pattern's index function).
// Nothing here throws but std::bad_alloc, when memory runs out or a count
// asks for more than memory can hold, and what an index function or a
// visitor throws.
// A throw leaves the output a draw was appending to (AppendTo's string,
// DrawBatch's Batch) as it was before the call, and the pattern as usable
// as before.
//
// Same seed, same names: the names drawn from a generator, and the random
// words they take from it, depend only on the pattern, on the options that
// change text (collapse, dictionary) and on the generator's words, never on
// the table budget, the build or the platform. Within a major version,
// RandomSource(seed) gives the same names natively, in WebAssembly and
// through every binding; a change of that stream is a new major version.
//
//   skelwy::Result<skelwy::Pattern> p = skelwy::Pattern::Compile("!BVs<v|(dim)>");
//   if (!p.ok()) { std::cerr << p.error().Text() << '\n'; return 1; }
//   skelwy::RandomSource gen(2024);
//   std::string name = p->Draw(gen);
//
// A generator that no real one resembles, such as one that always gives
// the same word, still ends every draw: a uniform pick rejects a word with
// a chance below 2^-16, and after 16 rejected words in a row takes the
// last one's pick as it is. A real generator meets that with a chance
// below 2^-256, so its names are exactly uniform.
#ifndef SKELWY_PATTERN_H_
#define SKELWY_PATTERN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/batch.h"
#include "skelwy/error.h"
#include "skelwy/export.h"
#include "skelwy/language.h"
#include "skelwy/options.h"
#include "skelwy/random.h"
#include "skelwy/visitor.h"

namespace skelwy {

/// How far counting and visiting may go.
///
/// Work is counted in units of about one step of the program or one byte
/// written, hashed or kept: a walk through the pattern costs the most any
/// one draw of it can take (charged before the walk), and each name or
/// state kept costs its bytes and 64 more (the nodes and edges of the
/// graph that CountNames and CanMake work on, and the states of
/// CountNames's automaton, about the bytes they hold). No call does more than
/// `max_work` units, and its memory stays proportional to the work it did,
/// and so to `max_work`, whatever `max_names` is. The default, 2^22 units,
/// is a call of 10 to 20 ms that adds under 3 MB to the compiled
/// pattern, on any pattern (x86-64, bench/count.sh). A pattern one walk of
/// which, and its name, cost more than the work allows is not walked at
/// all, and comes back "at least 0". Keys of states take at most half the
/// work.
///
/// What one walk of the pattern costs at most is found once, when the
/// pattern is compiled, in one pass over its program; a call pays nothing
/// before its first walk beyond that, so a large pattern with little work
/// allowed returns at once.
///
/// `interrupt` is polled before the first walk and then about every 2^16
/// units of work; when it asks to stop, the call ends there with the bound
/// kAtLeast and `interrupted` set in its NameCount.
struct CountOptions {
  static constexpr std::uint64_t kDefaultWork = std::uint64_t{1} << 22;
  std::uint64_t max_names = UINT64_MAX;  // names (or ways) to count or visit at most
  std::uint64_t max_work = kDefaultWork;
  Interrupt interrupt;
};

/// How many distinct names a pattern can make (or ways, for ForEachWay), as
/// far as was counted.
struct NameCount {
  enum class Bound : std::uint8_t {
    kExact,     // exactly `count`
    kMoreThan,  // more than `count`, which is `max_names`: another was found
    kAtLeast,   // at least `count`: the work ran out (or the visitor stopped)
                // before every way was gone through; `count` names were found
  };
  std::uint64_t count = 0;
  Bound bound = Bound::kExact;
  std::uint64_t work = 0;    // the units of work it took, at most `max_work`
  bool interrupted = false;  // CountOptions::interrupt stopped it
};

/// How a seeded batch is drawn: on how many threads, and what may stop it.
///
/// A seeded batch (DrawBatch, DistinctNames with a seed) is cut into chunks
/// of kChunkDraws draws. Chunk 0 draws from RandomSource(seed); chunk k + 1
/// from chunk k's starting state advanced by xoshiro256**'s jump function
/// (2^128 words on), so that no two chunks' words overlap. The names are
/// the chunks' draws one after another, so they depend only on the
/// pattern, the options that change text, the seed and the count, never on
/// `threads` or the machine. A batch of at most kChunkDraws draws gives the
/// names that RandomSource(seed) gives the batch call that takes a
/// generator, and starts no thread.
///
/// Threads: each takes whole chunks; the calling thread is one of them,
/// and a batch starts at most one thread per chunk besides it. A pattern
/// with an index function draws every chunk in order on the calling
/// thread, as its function is asked in order. Where the engine is built
/// without threads (WebAssembly without shared memory, as the npm package
/// is), every chunk is drawn on the calling thread, giving the same names.
///
/// `interrupt` is polled before the first chunk and then between rounds of
/// chunks (every kChunkDraws draws on each thread); when it asks to
/// stop, the call ends there and returns what the chunks drawn before the
/// stop give, a prefix of the batch: DrawBatch their names, DistinctNames
/// the distinct ones among them. What `check` throws passes out of the
/// call, which leaves its output as it was.
struct BatchOptions {
  static constexpr std::size_t kChunkDraws = std::size_t{1} << 16;
  unsigned threads = 0;  // 0: one per core (std::thread::hardware_concurrency)
  Interrupt interrupt;
};

/// Whether a pattern can make a name (Pattern::CanMake), as far as was
/// found within the work allowed.
struct MatchResult {
  enum class Answer : std::uint8_t {
    kNo,       // no draw makes the name
    kYes,      // some draw makes it
    kUnknown,  // the work ran out (or the interrupt stopped it) first
  };
  Answer answer = Answer::kUnknown;
  std::uint64_t work = 0;    // the units of work it took, at most `max_work`
  bool interrupted = false;  // CountOptions::interrupt stopped it

  /// Whether the answer is a sure yes.
  [[nodiscard]] bool yes() const noexcept { return answer == Answer::kYes; }
  /// Whether the answer is a sure no.
  [[nodiscard]] bool no() const noexcept { return answer == Answer::kNo; }
};

class SKELWY_API Pattern {
 public:
  /// Compiles `pattern`. Leading and trailing white space is trimmed first.
  [[nodiscard]] static Result<Pattern> Compile(std::string_view pattern,
                                               const Options& options = {});

  /// The pattern the command line uses for the built-in template named
  /// exactly `name` (see FindTemplate): its pattern compiled with the
  /// collapser, so it draws the command line's names.
  /// ErrorCode::kUnknownTemplate when no template has that name.
  [[nodiscard]] static Result<Pattern> FromTemplate(std::string_view name);

  // Every member that draws takes any uniform random bit generator and
  // leaves it where its draws left it: a RandomSource is drawn from
  // directly, any other through a BitSource (a BitSource as it is), which
  // gives the same words.

  /// One name. With an index function in the options, the choices come from
  /// it and `gen` is not used.
  template <UniformRandomBitGenerator G>
  [[nodiscard]] std::string Draw(G& gen) const {
    std::string out;
    (void)AppendDraw(out, Source(gen));
    return out;
  }
  /// One name from the options' index function; a pattern compiled without
  /// one draws from ThreadRandomSource(), the calling thread's own
  /// generator, seeded from the system (SystemSeed()) on the thread's
  /// first use of it. Its names are not reproducible: hand in a seeded
  /// generator for that. A process that forks shares the generator's state
  /// with its child, as with any generator in memory.
  [[nodiscard]] std::string Draw() const;

  /// One name, or ErrorCode::kWorkLimit when the draw would take more work
  /// than the options' draw_work_limit.
  template <UniformRandomBitGenerator G>
  [[nodiscard]] Result<std::string> TryDraw(G& gen) const {
    std::string out;
    if (!AppendDraw(out, Source(gen))) return Error(ErrorCode::kWorkLimit);
    return out;
  }

  /// Appends one name to `out`: the same draws and text as Draw(gen).
  template <UniformRandomBitGenerator G>
  void AppendTo(std::string& out, G& gen) const {
    (void)AppendDraw(out, Source(gen));
  }

  /// Appends `count` names to `out`, drawing exactly as `count` calls of
  /// AppendTo would. A count whose texts' bounds alone could not be held in
  /// memory throws std::bad_alloc before anything is drawn; 0 draws
  /// nothing. See Batch for how long earlier views of `out` stay valid.
  /// A draw past the options' draw_work_limit ends the batch: `out` then
  /// holds the names drawn before it, fewer than `count` (TryDrawBatch
  /// says so), and no empty name stands in for it.
  template <UniformRandomBitGenerator G>
  void DrawBatch(std::size_t count, G& gen, Batch& out) const {
    (void)BatchDraws(count, Source(gen), out);
  }

  /// DrawBatch, saying how it ended: the number of names appended, or
  /// ErrorCode::kWorkLimit when a draw went past the options'
  /// draw_work_limit. That draw took the generator's words of a whole
  /// draw and left no text; `out` holds the names drawn before it, and no
  /// later draw is made, so a batch spends the limit once.
  template <UniformRandomBitGenerator G>
  Result<std::size_t> TryDrawBatch(std::size_t count, G& gen, Batch& out) const {
    const std::size_t before = out.size();
    if (!BatchDraws(count, Source(gen), out)) return Error(ErrorCode::kWorkLimit);
    return out.size() - before;
  }

  /// `count` names from the seeded stream of `seed` (see BatchOptions),
  /// drawn on `options.threads` threads, appended to `out`. A draw past the
  /// options' draw_work_limit ends the batch after the names before it in
  /// the stream, as DrawBatch with a generator does; a throw leaves `out`
  /// as it was.
  void DrawBatch(std::size_t count, std::uint64_t seed, Batch& out,
                 const BatchOptions& options) const;
  /// The same, saying how it ended: the number of names appended, or
  /// ErrorCode::kWorkLimit.
  Result<std::size_t> TryDrawBatch(std::size_t count, std::uint64_t seed, Batch& out,
                                   const BatchOptions& options) const;

  /// The distinct names of `count` draws, in the order first drawn. Stops
  /// drawing once every name the pattern can make is in hand, which leaves
  /// the same list as drawing on would. A draw past the options'
  /// draw_work_limit ends the drawing: the list is then the distinct names
  /// of the draws before it (TryDistinctNames says so).
  template <UniformRandomBitGenerator G>
  [[nodiscard]] std::vector<std::string> DistinctNames(std::int64_t count, G& gen) const {
    std::vector<std::string> names;
    (void)DistinctDraws(count, Source(gen), names);
    return names;
  }
  /// The distinct names of `count` draws of the seeded stream of `seed`
  /// (see BatchOptions), in the order first drawn, found on
  /// `options.threads` threads: the same list for any number of them. Where
  /// every name the pattern can make is in hand before the last draw, the
  /// list is what the remaining draws would leave. A draw past the options'
  /// draw_work_limit ends it after the draws before it in the stream.
  [[nodiscard]] std::vector<std::string> DistinctNames(std::int64_t count, std::uint64_t seed,
                                                       const BatchOptions& options) const;
  [[nodiscard]] Result<std::vector<std::string>> TryDistinctNames(
      std::int64_t count, std::uint64_t seed, const BatchOptions& options) const;

  /// DistinctNames, or ErrorCode::kWorkLimit when a draw went past the
  /// options' draw_work_limit; drawing stops at that draw.
  template <UniformRandomBitGenerator G>
  [[nodiscard]] Result<std::vector<std::string>> TryDistinctNames(std::int64_t count,
                                                                  G& gen) const {
    std::vector<std::string> names;
    if (!DistinctDraws(count, Source(gen), names)) return Error(ErrorCode::kWorkLimit);
    return names;
  }

  /// The number of distinct names the pattern can make, counted exactly up
  /// to `limits.max_names` within `limits.max_work` (see CountOptions).
  ///
  /// Names are counted without listing them. A pattern's names are a
  /// finite language, and their number is the number of paths of a
  /// deterministic automaton of them, made by subsets from a graph of the
  /// pattern's texts (a node for each point between steps, an edge for
  /// each text there; a capitalizer's or reverser's part listed out, and
  /// the collapser's rule of runs followed letter by letter). Every
  /// built-in template is counted so, exactly, in well under the default
  /// work: JapaneseNamesDiverse's 31,507,200 names of 1,369,836,160 ways
  /// in 80,667 units, "ssss" collapsed (172,800,151 names) in under a
  /// million. The automaton may take three quarters of `max_work`. Where it would
  /// grow past that, the names are counted by walking the ways within what
  /// is left: depth first, a walk that reaches a point where an earlier
  /// walk stood, with the same text so far (under the collapser, the same
  /// text once collapsed), goes no further, since the same names follow;
  /// when that work runs out too, the bound is kMoreThan when more than
  /// `max_names` names were found, and kAtLeast, with the names found,
  /// otherwise ("s" twenty times gives at least some thousands). A count
  /// given as kExact is exact. Past `max_names` it is kMoreThan with the
  /// cap as count; a count that reaches UINT64_MAX is given as kAtLeast
  /// UINT64_MAX when there is no cap.
  [[nodiscard]] NameCount CountNames(const CountOptions& limits) const;
  /// CountNames({.max_names = cap}): the default work.
  [[nodiscard]] NameCount CountNames(std::uint64_t cap) const;

  /// The number of distinct names the pattern can make, when finding it
  /// costs little next to `draws` draws; 0 when it would cost more, or was
  /// not found within that. Found by walking every way when there is at
  /// most one per 16 draws, and otherwise, from 16,384 draws on, by
  /// counting up to one name per 16 draws within two units of work per 16
  /// draws (see CountOptions): a sixteenth of the draws' time at most.
  /// DistinctNames stops drawing once it holds that many names; a caller
  /// that keeps the names of many draws in a set of its own can do the same.
  [[nodiscard]] std::uint64_t CountNamesFor(std::int64_t draws) const;

  /// The number of ways through the pattern (one per combination of
  /// choices), or `cap` + 1 when there are more than `cap`. Found in one pass
  /// over the program, without drawing.
  [[nodiscard]] std::uint64_t CountWays(std::uint64_t cap) const;

  /// Whether some draw can make exactly `name` (byte for byte, collapsed
  /// when the pattern collapses; case and every code point count). Exact
  /// for every construct: letters, literal and symbol groups, alternatives,
  /// capitalizers, reversers, any nesting, and the collapser. It works on
  /// a graph of the pattern's texts, a node for each point between steps
  /// and an edge for each text there, and keeps for each node the places
  /// in `name` that the ways to it have made: about a unit of work per
  /// node, per edge, and per text tried at each place, with its bytes (and
  /// the name's own bytes, about twelve units each), so
  /// time is about linear in the pattern (its letters' texts included)
  /// times the name, whatever the number of ways. A capitalizer's or
  /// reverser's part is listed out, each of its texts for its bytes and 64
  /// units, since casing and reversal look at the whole text; but only down
  /// the ways whose ASCII text so far, in lower case and with runs cut to
  /// one letter, is found forwards or backwards in the name made alike, so
  /// `BVCs!` (3.8 million names, cased whole) or `!<ssss>` are answered
  /// within the default work. A wrapper around very many texts that all
  /// fit the name, or that are not ASCII, can take more. Within `limits.max_work` units
  /// (`max_names` is not used) the answer is kYes or kNo; when the work runs out, or
  /// `limits.interrupt` asks to stop (polled as for counting), it is
  /// kUnknown. The index function and the draw work limit play no part.
  [[nodiscard]] MatchResult CanMake(std::string_view name, const CountOptions& limits = {}) const;

  /// Calls `visit` once for every distinct name, in the order of the first
  /// way that makes it, walking the ways as CountNames does where its
  /// automaton would grow too large, until `visit` returns false. Visits
  /// at most `max_names` names and stops when the work would pass
  /// `max_work`; the count is of the names visited, with its bound
  /// (kAtLeast when `visit` stopped or the work ran out).
  [[nodiscard]] NameCount ForEachName(const CountOptions& limits, Visitor<bool> visit) const;
  /// The same for every way, so a name that several ways make comes once
  /// for each of them; the count is of the ways visited.
  [[nodiscard]] NameCount ForEachWay(const CountOptions& limits, Visitor<bool> visit) const;

  /// Calls `visit` once for every distinct name, in the order of the ways
  /// through the pattern, when there are at most `max_ways` ways; returns
  /// false, and visits nothing, when there are more. Its work is bounded by
  /// `max_ways` walks, however many names there are. Each walk is held to
  /// the draw work limit, as a draw is: a way past it makes no name, and
  /// is left out.
  bool ForEachName(std::uint64_t max_ways, Visitor<void> visit) const;

  /// The same for every way, so a name that several ways make comes once
  /// for each of them: for a caller that wants how many ways make each
  /// name, and so its odds when every choice is even.
  bool ForEachWay(std::uint64_t max_ways, Visitor<void> visit) const;

  /// Whether the options gave an index function.
  [[nodiscard]] bool has_index_function() const noexcept;

  /// Copies share the compiled program, which is immutable, and cost a
  /// count's increment. Moving copies too: a moved-from Pattern is still
  /// the pattern it was, and every member works on it as before.
  Pattern(const Pattern& other) noexcept;
  Pattern& operator=(const Pattern& other) noexcept;
  ~Pattern();

 private:
  struct Impl;
  explicit Pattern(const Impl* impl) noexcept : impl_(impl) {}

  // The engine's two ways in for every draw: RandomSource's, with the
  // generator inlined into the interpreter's loop, and BitSource's, for
  // every other generator. Each returns false when a draw went past the
  // draw work limit, which ends the drawing.
  template <UniformRandomBitGenerator G>
  static decltype(auto) Source(G& gen) noexcept {
    if constexpr (std::is_same_v<G, RandomSource>) {
      return (gen);
    } else {
      return BitSource(gen);  // a copy of a BitSource, or one of any other generator
    }
  }
  bool AppendDraw(std::string& out, RandomSource& gen) const;
  bool AppendDraw(std::string& out, BitSource gen) const;
  bool BatchDraws(std::size_t count, RandomSource& gen, Batch& out) const;
  bool BatchDraws(std::size_t count, BitSource gen, Batch& out) const;
  bool DistinctDraws(std::int64_t count, RandomSource& gen, std::vector<std::string>& names) const;
  bool DistinctDraws(std::int64_t count, BitSource gen, std::vector<std::string>& names) const;
  friend struct PatternAccess;  // the engine's tests, which read the compiled program
  const Impl* impl_;            // never null: shared, counted in Impl
};

}  // namespace skelwy

#endif  // SKELWY_PATTERN_H_
