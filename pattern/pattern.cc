#include "skelwy/pattern.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "pattern/automaton/match.h"
#include "pattern/compiler/compile.h"
#include "pattern/dictionary/compiled.h"
#include "pattern/interpreter/choosers.h"
#include "pattern/interpreter/interpreter.h"
#include "pattern/interpreter/ways.h"
#include "pattern/pattern_impl.h"
#include "pattern/program/layout.h"
#include "pattern/program/tables.h"
#include "pattern/tree/tree.h"
#include "skelwy/templates.h"

namespace skelwy {
namespace {

using internal::Interpreter;
using internal::Machine;
using internal::Output;
using internal::Program;

// Runs `count` draws of `p` into `room` from byte `used` on, with the
// pattern's index function when it has one and `gen` otherwise.
// Counts in `over_limit`, when given, the draws that went past the work
// limit.
template <typename Gen>
std::size_t DrawInto(const Program& p, const IndexFunction& index, Gen& gen, std::string& room,
                     std::size_t used, std::size_t count, std::size_t* bounds,
                     std::size_t* over_limit = nullptr) {
  Machine m;
  Output out(room, used);
  std::size_t over = 0;
  if (index) {
    internal::IndexChooser chooser(index);
    Interpreter<internal::IndexChooser> run(p, chooser, m);
    run.Draw(out, count, bounds);
    over = run.over_limit();
  } else {
    internal::RandomChooser<Gen> chooser(gen);
    Interpreter<internal::RandomChooser<Gen>> run(p, chooser, m);
    run.Draw(out, count, bounds);
    over = run.over_limit();
  }
  if (over_limit != nullptr) *over_limit = over;
  return out.size();
}

// Drawing writes only past the text already in `out`, so cutting it back
// undoes a draw that throws: the text is as it was, as Pattern promises.
template <typename Gen>
Result<std::string> TryAppend(const Program& p, const IndexFunction& index, Gen& gen) {
  std::string out;
  std::size_t over = 0;
  out.resize(DrawInto(p, index, gen, out, 0, 1, nullptr, &over));
  if (over != 0) return Error(ErrorCode::kWorkLimit);
  return out;
}

template <typename Gen>
void Append(const Program& p, const IndexFunction& index, std::string& out, Gen& gen) {
  const std::size_t before = out.size();
  try {
    const std::size_t size = DrawInto(p, index, gen, out, before, 1, nullptr);
    out.resize(size);
  } catch (...) {
    out.resize(before);
    throw;
  }
}

// Draws per run of the interpreter in a batch: a run makes room for all its
// draws at once, and the most that room can come to must stay far from
// overflowing a size_t, on 32-bit targets too. Splitting a batch changes no
// draw, since the generator carries on from one run to the next.
constexpr std::size_t kDrawsPerRun = std::size_t{1} << 16;

template <typename Gen>
void Batched(const Program& p, const IndexFunction& index, std::size_t count, Gen& gen,
             std::size_t padding, std::string& text, std::size_t& used,
             std::vector<std::size_t>& bounds) {
  const std::size_t first = bounds.size();
  // Checked before 2 * count can wrap: bounds for that many texts could
  // never be held, which is running out of memory.
  if (count > (bounds.max_size() - first) / 2) throw std::bad_alloc();
  bounds.resize(first + 2 * count);
  std::size_t end = used;
  try {
    for (std::size_t done = 0; done < count;) {
      const std::size_t n = std::min(count - done, kDrawsPerRun);
      end = DrawInto(p, index, gen, text, end, n, bounds.data() + first + 2 * done);
      done += n;
    }
    // Drawing leaves room past the last text, and later texts past the
    // others, enough for any padding a word-wise reader asks for but a
    // larger one.
    if (count > 0 && text.size() - end < padding) {
      if (padding > text.max_size() - end) throw std::bad_alloc();
      text.resize(end + padding);
    }
  } catch (...) {
    bounds.resize(first);
    throw;
  }
  used = end;
}

// The seed of a thread's own generator. The system's random source may be
// missing or fail; the clock and where this thread's variables live then
// make a seed that still differs between threads and runs.
std::uint64_t SystemSeed() noexcept {
  try {
    std::random_device device;
    return static_cast<std::uint64_t>(device()) << 32 | device();
  } catch (const std::exception&) {
    static thread_local char here;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ reinterpret_cast<std::uintptr_t>(&here);
  }
}

// Seeded once a thread: asking the system for a seed costs about a thousand
// times what a draw does.
RandomSource& ThreadSource() noexcept {
  static thread_local RandomSource gen(SystemSeed());
  return gen;
}

// An index over the names of one DistinctNames call, which it appends to a
// list each once, in the order first offered: open addressing, a slot
// holding the top bits of a name's hash and its place in the list plus one
// (zero for an empty slot).
// Written by hand because std::unordered_set<std::string> spends a node and
// a second copy of the text on every name, which made a call three times
// slower (bench/README.md); the engine takes in no hash-table library.
class FirstSeen {
 public:
  explicit FirstSeen(std::vector<std::string>& names) : names_(names) {}

  static std::uint64_t Hash(std::string_view name) noexcept {
    return std::hash<std::string_view>()(name);
  }
  // Asks for the slot where a name of this hash is looked for first.
  void Prefetch(std::uint64_t hash) const noexcept { __builtin_prefetch(&slots_[hash & mask_]); }

  // Adds `name`, whose Hash() is `hash`, unless it is in already.
  void Offer(std::string_view name, std::uint64_t hash) {
    const std::uint64_t tag = hash & ~kPlaceMask;
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) break;
      if ((slot & ~kPlaceMask) == tag && names_[(slot & kPlaceMask) - 1] == name) return;
    }
    names_.emplace_back(name);
    if (names_.size() > slots_.size() / 2) Grow();
    Place(hash, names_.size());
  }

 private:
  static constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << 40) - 1;

  void Place(std::uint64_t hash, std::uint64_t place) {
    std::size_t at = hash & mask_;
    while (slots_[at] != 0) at = (at + 1) & mask_;
    slots_[at] = (hash & ~kPlaceMask) | place;
  }
  void Grow() {
    slots_.assign(slots_.size() * 2, 0);
    mask_ = slots_.size() - 1;
    for (std::size_t i = 0; i + 1 < names_.size(); ++i) {
      Place(Hash(names_[i]), i + 1);
    }
  }

  std::vector<std::string>& names_;
  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(64);
  std::size_t mask_ = 63;
};

template <typename Gen>
std::vector<std::string> Distinct(const Pattern& pattern, std::int64_t count, Gen& gen) {
  std::vector<std::string> names;
  if (count <= 0) return names;
  const std::uint64_t known = pattern.CountNamesFor(count);
  const std::uint64_t all = known == 0 ? UINT64_MAX : known;
  // Each batch's slots are all asked for before the first is read, so
  // that their cache misses overlap.
  constexpr std::size_t kBatch = 64;
  FirstSeen seen(names);
  Batch batch;
  std::uint64_t hashes[kBatch];
  std::int64_t left = count;
  while (left > 0 && names.size() < all) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kBatch));
    left -= static_cast<std::int64_t>(n);
    batch.clear();
    pattern.DrawBatch(n, gen, batch);
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = FirstSeen::Hash(batch[i]);
      seen.Prefetch(hashes[i]);
    }
    for (std::size_t i = 0; i < n && names.size() < all; ++i) seen.Offer(batch[i], hashes[i]);
  }
  return names;
}

// What `walk` offers (each name, or each way's text), up to the limits,
// passed to `visit`, and how far the count is from exact.
NameCount Offered(const internal::Program& program, const CountOptions& limits,
                  Visitor<bool>& visit,
                  internal::Walked (*walk)(const internal::Program&, std::uint64_t,
                                           const Interrupt&, const internal::Visit&)) {
  NameCount out;
  bool more = false, stopped = false;
  const internal::Walked walked =
      walk(program, limits.max_work, limits.interrupt, [&](std::string_view text) {
        if (out.count == limits.max_names) {
          more = true;
          return false;
        }
        ++out.count;
        stopped = !visit(text);
        return !stopped;
      });
  out.work = walked.work;
  out.interrupted = walked.interrupted;
  out.bound = more                          ? NameCount::Bound::kMoreThan
              : walked.complete && !stopped ? NameCount::Bound::kExact
                                            : NameCount::Bound::kAtLeast;
  return out;
}

}  // namespace

Result<Pattern> Pattern::Compile(std::string_view pattern, const Options& options) {
  if (options.dictionary != nullptr && !options.compiled_dictionary) {
    if (const std::optional<Error> bad = internal::CheckDictionary(*options.dictionary))
      return *bad;
  }
  return PatternAccess::CompileUnchecked(pattern, options);
}

Result<Pattern> PatternAccess::CompileUnchecked(std::string_view pattern, const Options& options) {
  internal::Tree tree;
  Result<internal::NodeId> root =
      options.compiled_dictionary
          ? internal::CompileTree(pattern, *options.compiled_dictionary, tree)
          : internal::CompileTree(pattern, options.dictionary, tree);
  if (!root.ok()) return root.error();
  auto impl = std::make_unique<Pattern::Impl>();
  // Compile, lay out, then plan the tables, the one stage that runs the
  // interpreter.
  impl->program =
      internal::PlanTables(internal::LayOut(tree, *root, options.collapse), options.table_budget);
  impl->program.work_limit = options.draw_work_limit;
  impl->index = options.index_function;
  return Pattern(impl.release());
}

Result<Pattern> Pattern::FromTemplate(std::string_view name) {
  const Template* t = FindTemplate(name);
  if (t == nullptr) return Error(ErrorCode::kUnknownTemplate);
  Options options;
  options.collapse = true;
  return Compile(t->pattern, options);
}

Pattern::Pattern(const Pattern& other) noexcept : impl_(other.impl_) {
  impl_->patterns.fetch_add(1, std::memory_order_relaxed);
}

Pattern& Pattern::operator=(const Pattern& other) noexcept {
  Pattern copy(other);
  std::swap(impl_, copy.impl_);
  return *this;
}

Pattern::~Pattern() {
  // The last one out frees the program, after every other sharer's reads.
  if (impl_->patterns.fetch_sub(1, std::memory_order_acq_rel) == 1) delete impl_;
}

std::string Pattern::Draw(RandomSource& gen) const {
  std::string out;
  Append(impl_->program, impl_->index, out, gen);
  return out;
}

std::string Pattern::Draw(BitSource& gen) const {
  std::string out;
  Append(impl_->program, impl_->index, out, gen);
  return out;
}

std::string Pattern::Draw() const {
  if (impl_->index) {
    RandomSource unused;
    return Draw(unused);
  }
  return Draw(ThreadSource());
}

Result<std::string> Pattern::TryDraw(RandomSource& gen) const {
  return TryAppend(impl_->program, impl_->index, gen);
}
Result<std::string> Pattern::TryDraw(BitSource& gen) const {
  return TryAppend(impl_->program, impl_->index, gen);
}

void Pattern::AppendTo(std::string& out, RandomSource& gen) const {
  Append(impl_->program, impl_->index, out, gen);
}
void Pattern::AppendTo(std::string& out, BitSource& gen) const {
  Append(impl_->program, impl_->index, out, gen);
}

void Pattern::DrawBatch(std::size_t count, RandomSource& gen, Batch& out) const {
  Batched(impl_->program, impl_->index, count, gen, out.padding_, out.text_, out.used_,
          out.bounds_);
}
void Pattern::DrawBatch(std::size_t count, BitSource& gen, Batch& out) const {
  Batched(impl_->program, impl_->index, count, gen, out.padding_, out.text_, out.used_,
          out.bounds_);
}

std::vector<std::string> Pattern::DistinctNames(std::int64_t count, RandomSource& gen) const {
  return Distinct(*this, count, gen);
}
std::vector<std::string> Pattern::DistinctNames(std::int64_t count, BitSource& gen) const {
  return Distinct(*this, count, gen);
}

// Counting first costs about a draw per way, so it pays only when the ways
// are few next to the draws. With more ways, the names are counted within
// kWorkPerDraw units for each of those ways (at 2 to 4 ns a unit, under 1%
// of the draws' time), so that many ways with few names are counted and
// many names cost little; below kLeastDraws draws, setting out to count
// costs more than it could save.
constexpr std::int64_t kDrawsPerWay = 16;
constexpr std::uint64_t kMostWays = std::uint64_t{1} << 22;
constexpr std::uint64_t kWorkPerDraw = 2;
constexpr std::int64_t kLeastDraws = std::int64_t{1} << 14;

std::uint64_t Pattern::CountNamesFor(std::int64_t draws) const {
  std::vector<std::string> names;
  FirstSeen seen(names);
  return CountNamesFor(draws, [&](std::string_view text) {
    const std::size_t before = names.size();
    seen.Offer(text, FirstSeen::Hash(text));
    return names.size() > before;
  });
}

std::uint64_t Pattern::CountNamesFor(std::int64_t draws, Visitor<bool> add) const {
  if (draws <= 0) return 0;
  const std::uint64_t limit = std::min(static_cast<std::uint64_t>(draws / kDrawsPerWay), kMostWays);
  if (limit == 0) return 0;
  if (CountWays(limit) <= limit) {
    // Walking each way once costs a sixteenth of the draws at most, however
    // long each walk, and keeps no more than the names.
    std::uint64_t names = 0;
    const bool walked = ForEachWay(limit, [&](std::string_view text) { names += add(text); });
    return walked ? names : 0;
  }
  if (draws < kLeastDraws) return 0;  // fewer draws cost less than counting
  CountOptions limits;
  limits.max_names = limit;
  limits.max_work = internal::SaturatingMul(limit, kWorkPerDraw);
  const NameCount n = CountNames(limits);
  return n.bound == NameCount::Bound::kExact ? n.count : 0;
}

std::uint64_t Pattern::CountWays(std::uint64_t cap) const {
  const std::uint64_t ways = impl_->program.ways;
  return ways > cap ? (cap == UINT64_MAX ? cap : cap + 1) : ways;
}

NameCount Pattern::CountNames(const CountOptions& limits) const {
  const auto every = [](std::string_view) { return true; };
  Visitor<bool> visit(every);
  return Offered(impl_->program, limits, visit, internal::ForEachDistinctName);
}

NameCount Pattern::CountNames(std::uint64_t cap) const {
  CountOptions limits;
  limits.max_names = cap;
  return CountNames(limits);
}

NameCount Pattern::ForEachName(const CountOptions& limits, Visitor<bool> visit) const {
  return Offered(impl_->program, limits, visit, internal::ForEachDistinctName);
}

NameCount Pattern::ForEachWay(const CountOptions& limits, Visitor<bool> visit) const {
  return Offered(impl_->program, limits, visit, internal::ForEachWayWithin);
}

bool Pattern::ForEachName(std::uint64_t max_ways, Visitor<void> visit) const {
  // Every way is walked, and only the names are kept: the work is what
  // the caller allowed, and the memory no more than the names.
  if (impl_->program.ways > max_ways) return false;
  std::unordered_set<std::string> seen;
  internal::ForEachWay<false>(impl_->program, nullptr, [&](std::string_view text, const auto&) {
    if (seen.emplace(text).second) visit(text);
    return true;
  });
  return true;
}

bool Pattern::ForEachWay(std::uint64_t max_ways, Visitor<void> visit) const {
  if (impl_->program.ways > max_ways) return false;
  internal::ForEachWay<false>(impl_->program, nullptr, [&](std::string_view text, const auto&) {
    visit(text);
    return true;
  });
  return true;
}

MatchResult Pattern::CanMake(std::string_view name, const CountOptions& limits) const {
  return internal::CanMake(impl_->program, name, limits);
}

bool Pattern::has_index_function() const noexcept { return static_cast<bool>(impl_->index); }

}  // namespace skelwy
