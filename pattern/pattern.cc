#include "skelwy/pattern.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "pattern/automaton/count.h"
#include "pattern/automaton/match.h"
#include "pattern/compiler/compile.h"
#include "pattern/dictionary/compiled.h"
#include "pattern/interpreter/choosers.h"
#include "pattern/interpreter/interpreter.h"
#include "pattern/interpreter/ways.h"
#include "pattern/names/draw_distinct.h"
#include "pattern/names/first_drawn.h"
#include "pattern/names/name_set.h"
#include "pattern/names/slab.h"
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

// What a run of draws made: where the text ends, and how many draws were
// made, fewer than asked when one went past the work limit.
struct Drawn {
  std::size_t end;
  std::size_t made;
};

template <bool kCounted, typename Chooser>
Drawn RunDraws(const Program& p, Chooser& chooser, std::string& room, std::size_t used,
               std::size_t count, std::size_t* bounds) {
  Machine m;
  Output out(room, used);
  Interpreter<Chooser, kCounted> run(p, chooser, m);
  const std::size_t made = run.Draw(out, count, bounds);
  return {out.size(), made};
}

// Runs `count` draws of `p` into `room` from byte `used` on, with the
// pattern's index function when it has one and `gen` otherwise, counting
// every byte of a draw's work where the program asks for it.
template <typename Gen>
Drawn DrawInto(const Program& p, const IndexFunction& index, Gen& gen, std::string& room,
               std::size_t used, std::size_t count, std::size_t* bounds) {
  if (index) {
    internal::IndexChooser chooser(index);
    return p.count_work ? RunDraws<true>(p, chooser, room, used, count, bounds)
                        : RunDraws<false>(p, chooser, room, used, count, bounds);
  }
  internal::RandomChooser<Gen> chooser(gen);
  return p.count_work ? RunDraws<true>(p, chooser, room, used, count, bounds)
                      : RunDraws<false>(p, chooser, room, used, count, bounds);
}

// Drawing writes only past the text already in `out`, so cutting it back
// undoes a draw that throws: the text is as it was, as Pattern promises.
// False when the draw went past the work limit.
template <typename Gen>
bool Append(const Program& p, const IndexFunction& index, std::string& out, Gen& gen) {
  const std::size_t before = out.size();
  try {
    const Drawn drawn = DrawInto(p, index, gen, out, before, 1, nullptr);
    out.resize(drawn.end);
    return drawn.made != 0;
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

}  // namespace

namespace internal {

void ReserveBounds(std::vector<std::size_t>& bounds, std::size_t size) {
  // A large batch's bounds are fresh memory that resizing first touches:
  // in huge pages, a fault for every 2 MiB rather than every 4 KiB.
  // Grown as the vector would grow itself, twice as large, so that a batch
  // made of many calls is copied a few times only.
  if (size <= bounds.capacity() || size < (std::size_t{1} << 20)) return;
  const std::size_t room = std::max(size, std::min(bounds.max_size(), 2 * bounds.capacity()));
  bounds.reserve(room);
  slab::AdviseHuge(bounds.data() + bounds.size(), (room - bounds.size()) * sizeof(std::size_t));
}

}  // namespace internal

namespace {

using internal::ReserveBounds;

// Appends up to `count` draws to the batch; false when a draw went past
// the work limit, which ends the batch after the draws before it.
template <typename Gen>
bool Batched(const Program& p, const IndexFunction& index, std::size_t count, Gen& gen,
             std::size_t padding, std::string& text, std::size_t& used,
             std::vector<std::size_t>& bounds) {
  const std::size_t first = bounds.size();
  // Checked before 2 * count can wrap: bounds for that many texts could
  // never be held, which is running out of memory.
  if (count > (bounds.max_size() - first) / 2) throw std::bad_alloc();
  ReserveBounds(bounds, first + 2 * count);
  bounds.resize(first + 2 * count);
  std::size_t end = used;
  bool whole = true;
  try {
    for (std::size_t done = 0; done < count;) {
      const std::size_t n = std::min(count - done, kDrawsPerRun);
      const Drawn drawn = DrawInto(p, index, gen, text, end, n, bounds.data() + first + 2 * done);
      end = drawn.end;
      done += drawn.made;
      if (drawn.made < n) {
        bounds.resize(first + 2 * done);
        count = done;
        whole = false;
      }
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
  return whole;
}

// A seed for the hash of a set whose order nobody sees: where the table and
// the stack lie, and a count, so that no fixed seed lets a pattern made to
// collide slow the set down on every run.
std::uint64_t SetSeed(const void* here) noexcept {
  static std::atomic<std::uint64_t> calls{0};
  return reinterpret_cast<std::uintptr_t>(here) ^
         (calls.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ULL);
}

// The distinct names of `count` draws in the order first drawn; `whole` is
// false when a draw went past the work limit, which ended the drawing.
template <typename Gen>
std::vector<std::string> Distinct(const Pattern& pattern, std::int64_t count, Gen& gen,
                                  bool& whole) {
  whole = true;
  if (count <= 0) return {};
  const std::uint64_t known = pattern.CountNamesFor(count);
  const std::size_t all =
      known == 0 || known > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(known);
  internal::FirstDrawn order;
  std::size_t size = 0;
  {
    internal::NameSet set(SetSeed(&order));
    if (all != SIZE_MAX) set.Reserve(all);
    whole = internal::DrawDistinct(pattern, gen, count, all, set,
                                   [&order](std::string_view name) { order.AddPadded(name); });
    size = set.size();
  }
  return order.Take(size);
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

// The system's random source may be missing or fail; the clock and where
// this thread's variables live then make a seed that still differs between
// threads and runs.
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
RandomSource& ThreadRandomSource() noexcept {
  static thread_local RandomSource gen(SystemSeed());
  return gen;
}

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
  internal::Program& p = impl->program;
  // Compile, lay out, then plan the tables, the one stage that runs the
  // interpreter.
  p = internal::PlanTables(internal::LayOut(tree, *root, options.collapse), options.table_budget);
  p.work_limit = options.draw_work_limit;
  // Found once, so that no count or walk pays for it again.
  p.walk_cost = internal::WalkCost(p);
  // A draw within one walk's cost, with no wrapper to lengthen its text,
  // cannot reach the limit: it need not count its texts' bytes.
  const bool wrapped = std::any_of(p.steps.begin(), p.steps.end(), [](const internal::Step& s) {
    return s.op == internal::Op::kWrap;
  });
  p.count_work = p.work_limit != 0 && (wrapped || p.walk_cost > p.work_limit);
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

std::string Pattern::Draw() const {
  if (impl_->index) {
    RandomSource unused;
    return Draw(unused);
  }
  return Draw(ThreadRandomSource());
}

bool Pattern::AppendDraw(std::string& out, RandomSource& gen) const {
  return Append(impl_->program, impl_->index, out, gen);
}
bool Pattern::AppendDraw(std::string& out, BitSource gen) const {
  return Append(impl_->program, impl_->index, out, gen);
}

bool Pattern::BatchDraws(std::size_t count, RandomSource& gen, Batch& out) const {
  return Batched(impl_->program, impl_->index, count, gen, out.padding_, out.text_, out.used_,
                 out.bounds_);
}
bool Pattern::BatchDraws(std::size_t count, BitSource gen, Batch& out) const {
  return Batched(impl_->program, impl_->index, count, gen, out.padding_, out.text_, out.used_,
                 out.bounds_);
}

bool Pattern::DistinctDraws(std::int64_t count, RandomSource& gen,
                            std::vector<std::string>& names) const {
  bool whole = true;
  names = Distinct(*this, count, gen, whole);
  return whole;
}
bool Pattern::DistinctDraws(std::int64_t count, BitSource gen,
                            std::vector<std::string>& names) const {
  bool whole = true;
  names = Distinct(*this, count, gen, whole);
  return whole;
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
  if (draws <= 0) return 0;
  const std::uint64_t limit = std::min(static_cast<std::uint64_t>(draws / kDrawsPerWay), kMostWays);
  if (limit == 0) return 0;
  if (CountWays(limit) <= limit) {
    // Walking each way once costs a sixteenth of the draws at most, however
    // long each walk, and keeps no more than the names.
    // The set is made only here, where the ways are walked.
    internal::NameSet seen(SetSeed(&limit));
    std::uint64_t names = 0;
    const bool walked =
        ForEachWay(limit, [&](std::string_view text) { names += seen.Insert(text); });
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
  return internal::CountNames(impl_->program, limits);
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
  // Seeded from where an argument lies: the set's own address is not yet
  // one to read while it is being made, and g++ warns that it may not be.
  internal::NameSet seen(SetSeed(&visit));
  internal::ForEachWay<false>(impl_->program, nullptr, [&](std::string_view text, const auto&) {
    if (seen.Insert(text)) visit(text);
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
