// The one binding of the engine to JavaScript, used by the npm package
// (web/package/) and through it by the playground. The package manages
// every pointer it hands out, so that no user of the package ever frees
// anything.
//
// Two kinds of call. What a draw needs goes through plain exported C
// functions on numbers and pointers, with the generator's state and the
// names in WebAssembly memory that the package reads directly: embind's
// values cost far more per call than a draw does. What is called rarely (compile,
// counts, the built-in lists) returns plain JS values through embind.
//
// 64-bit numbers cross as two 32-bit halves (high, low): a JS number holds
// only 53 bits, and this Emscripten's embind has no BigInt.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skelwy/skelwy.h"

namespace {

using emscripten::val;

std::uint64_t Join(double high, double low) {
  return static_cast<std::uint64_t>(high) << 32 | static_cast<std::uint64_t>(low);
}

std::uint64_t Join(std::uint32_t high, std::uint32_t low) {
  return static_cast<std::uint64_t>(high) << 32 | low;
}

void SetHalves(val& out, std::uint64_t n) {
  out.set("high", static_cast<double>(n >> 32));
  out.set("low", static_cast<double>(n & 0xFFFFFFFFu));
}

val Text(std::string_view s) { return val(std::string(s)); }

// What the package reads and writes in place, at addresses it asks for once.
//
// The state of the generator of the call at hand: the package copies a
// Random's eight 32-bit words in before the call and out after it, so that
// a Random holds no engine memory to free and survives a restarted engine.
// Each word is little-endian, as WebAssembly's memory is.
skelwy::RandomSource::State exchange_state{};
// What a call gives back: see Out.
std::uint32_t out[5];
enum Out : unsigned {
  kTextPointer,  // the UTF-8 of the name, or of a batch's names one after another
  kTextBytes,
  kEndsPointer,  // a batch's names' ends, in UTF-16 code units from the block's start
  kUnits,        // the UTF-16 code units of the whole block
  kLimit,        // 1 when a draw past the work limit ended the batch
};
std::string text;                 // the names of the last call
std::vector<std::uint32_t> ends;  // see kEndsPointer
skelwy::Batch batch;              // kept, so that its memory is reused

skelwy::RandomSource LoadState() {
  skelwy::RandomSource gen;
  (void)gen.set_state(exchange_state);  // never all zero: it came from a generator
  return gen;
}

void StoreState(const skelwy::RandomSource& gen) { exchange_state = gen.state(); }

// The UTF-16 code units of valid UTF-8: one per sequence, two for a
// four-byte one. The package checks the sum against what it decoded.
std::uint32_t Utf16Units(std::string_view s) {
  std::uint32_t units = 0;
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) != 0x80;
    units += byte >= 0xF0;
  }
  return units;
}

void PublishText() {
  out[kTextPointer] = reinterpret_cast<std::uintptr_t>(text.data());
  out[kTextBytes] = static_cast<std::uint32_t>(text.size());
}

// Puts `names` into `text` and `ends`, for the package to decode at once.
template <typename Names>
std::uint32_t PublishBlock(const Names& names) {
  text.clear();
  ends.clear();
  ends.reserve(names.size());
  std::uint32_t units = 0;
  for (const auto& name : names) {
    text.append(name);
    units += Utf16Units(name);
    ends.push_back(units);
  }
  PublishText();
  out[kEndsPointer] = reinterpret_cast<std::uintptr_t>(ends.data());
  out[kUnits] = units;
  return static_cast<std::uint32_t>(names.size());
}

// Whether the `bytes` at `p` are all ASCII, read eight at a time.
bool IsAscii(const char* p, std::size_t bytes) {
  std::uint64_t high = 0;
  std::size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    high |= word;
  }
  for (; i < bytes; ++i) high |= static_cast<unsigned char>(p[i]);
  return (high & 0x8080808080808080u) == 0;
}

// A batch's names as one block where they lie, when they lie one after
// another, as they mostly do: copying them into `text` and counting each
// one's units took longer than drawing them. An ASCII block's ends are its
// byte offsets.
std::uint32_t PublishBatch(const skelwy::Batch& names) {
  if (names.empty()) return PublishBlock(names);
  const char* const base = names[0].data();
  ends.resize(names.size());
  const char* at = base;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    if (name.data() != at) return PublishBlock(names);
    at += name.size();
    ends[i] = static_cast<std::uint32_t>(at - base);
  }
  const auto bytes = static_cast<std::size_t>(at - base);
  std::uint32_t units = static_cast<std::uint32_t>(bytes);
  if (!IsAscii(base, bytes)) {
    units = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      units += Utf16Units(names[i]);
      ends[i] = units;
    }
  }
  out[kTextPointer] = reinterpret_cast<std::uintptr_t>(base);
  out[kTextBytes] = static_cast<std::uint32_t>(bytes);
  out[kEndsPointer] = reinterpret_cast<std::uintptr_t>(ends.data());
  out[kUnits] = units;
  return static_cast<std::uint32_t>(names.size());
}

// A compiled pattern as the package holds it: what it was compiled from, so
// that many draws may come from the same pattern compiled again with the
// table budget the command line gives as many (the same names, in about
// half the time), made when first needed and kept with it.
struct Held {
  skelwy::Pattern pattern;
  std::string source;
  skelwy::Options options;
  std::optional<skelwy::Pattern> large;
  std::size_t large_budget = 0;
  std::uint64_t draws = 0;  // single draws made
};

Held& HeldAt(std::uintptr_t pointer) { return *reinterpret_cast<Held*>(pointer); }

const skelwy::Pattern& PatternAt(std::uintptr_t pointer) { return HeldAt(pointer).pattern; }

// Batches this large, or single draws once this many were made, come from
// the pattern compiled with a larger table budget.
constexpr std::uint64_t kManyDraws = std::uint64_t{1} << 16;

// The pattern to draw `draws` names from: the command line's budget for as
// many, one entry per eight draws up to 2^20; compiled again only for twice
// the budget of the one made before.
const skelwy::Pattern& ForDraws(Held& held, std::uint64_t draws) {
  if (draws < kManyDraws) return held.large ? *held.large : held.pattern;
  const auto budget = static_cast<std::size_t>(std::min<std::uint64_t>(draws / 8, 1 << 20));
  if (budget <= held.options.table_budget) return held.pattern;
  if (!held.large || budget >= 2 * held.large_budget) {
    skelwy::Options options = held.options;
    options.table_budget = budget;
    auto large = skelwy::Pattern::Compile(held.source, options);
    if (!large.ok()) return held.pattern;  // it compiled once: never so
    held.large.emplace(std::move(large).value());
    held.large_budget = budget;
  }
  return *held.large;
}

// A Dictionary as [[code point, [texts]], ...].
val Entries(const skelwy::Dictionary& dictionary) {
  val result = val::array();
  for (const auto& [letter, texts] : dictionary) {
    val list = val::array();
    for (const std::string& t : texts) list.call<void>("push", t);
    val entry = val::array();
    entry.call<void>("push", static_cast<double>(letter));
    entry.call<void>("push", list);
    result.call<void>("push", entry);
  }
  return result;
}

// [[code point, [texts]], ...] as a Dictionary.
skelwy::Dictionary DictionaryOf(const val& entries) {
  skelwy::Dictionary out;
  const auto size = entries["length"].as<unsigned>();
  for (unsigned i = 0; i < size; ++i) {
    const val entry = entries[i];
    out[static_cast<char32_t>(entry[0].as<double>())] =
        emscripten::vecFromJSArray<std::string>(entry[1]);
  }
  return out;
}

// {code, position, openBracket, letter, text} for an error: the position
// is a byte offset into the trimmed pattern, or null where the text has
// none; openBracket, for a group left open, the byte offset of the
// innermost bracket left open, else null; letter, for an error about a
// dictionary key, its code point, else null.
val ErrorValue(const skelwy::Error& error) {
  val result = val::object();
  result.set("code", Text(skelwy::ToString(error.code())));
  // A group left open has its bracket as position, but its message, the
  // command line's, says nowhere: the position goes with the message, and
  // the bracket is given apart.
  const bool left_open = error.has_position() && error.left_open();
  const val at = error.has_position() ? val(static_cast<double>(error.position())) : val::null();
  result.set("position", left_open ? val::null() : at);
  result.set("openBracket", left_open ? at : val::null());
  result.set("letter", error.has_letter() ? val(static_cast<double>(error.letter())) : val::null());
  result.set("text", error.Text());
  return result;
}

// {dictionary} (a pointer, which the package frees with
// skelwy_dictionary_free), or an error as ErrorValue gives it.
val CompileDictionary(const val& entries) {
  auto compiled = skelwy::CompiledDictionary::Compile(DictionaryOf(entries));
  if (!compiled.ok()) return ErrorValue(compiled.error());
  auto* held = new skelwy::CompiledDictionary(std::move(compiled).value());
  val result = val::object();
  result.set("dictionary", static_cast<double>(reinterpret_cast<std::uintptr_t>(held)));
  return result;
}

// {pattern} (a pointer, which the package frees with skelwy_pattern_free) on
// success, or an error as ErrorValue gives it. The letters are a compiled
// dictionary's pointer, or 0 for the built-in ones: the package compiles
// every dictionary once, for all the patterns given it. The draw work
// limit comes as its two halves (0 for none).
val Compile(const std::string& pattern, bool collapse, double compiled_dictionary,
            double limit_high, double limit_low) {
  skelwy::Options options;
  options.collapse = collapse;
  options.draw_work_limit = Join(limit_high, limit_low);
  if (compiled_dictionary != 0) {
    options.compiled_dictionary = *reinterpret_cast<const skelwy::CompiledDictionary*>(
        static_cast<std::uintptr_t>(compiled_dictionary));
  }
  auto compiled = skelwy::Pattern::Compile(pattern, options);
  if (!compiled.ok()) return ErrorValue(compiled.error());
  auto* held = new Held{std::move(compiled).value(), pattern, options, std::nullopt};
  val result = val::object();
  result.set("pattern", static_cast<double>(reinterpret_cast<std::uintptr_t>(held)));
  return result;
}

// {pattern, dictionary: [[code point, [texts]], ...]} learned from `names`
// with the units named ("auto", "runs", "syllables" or
// "syllablesAndEndings"), or an error as ErrorValue gives it, whose
// position is the index of the name at fault.
val Learn(const val& names, const std::string& units, double max_syllables) {
  const std::vector<std::string> samples = emscripten::vecFromJSArray<std::string>(names);
  skelwy::LearnOptions options;
  options.units = units == "runs"                  ? skelwy::LearnUnits::kRuns
                  : units == "syllables"           ? skelwy::LearnUnits::kSyllables
                  : units == "syllablesAndEndings" ? skelwy::LearnUnits::kSyllablesAndEndings
                                                   : skelwy::LearnUnits::kAuto;
  options.max_syllables = static_cast<std::size_t>(max_syllables);
  auto learned = skelwy::Learn(std::span<const std::string>(samples), options);
  if (!learned.ok()) return ErrorValue(learned.error());
  val result = val::object();
  result.set("pattern", learned->pattern);
  result.set("dictionary", Entries(learned->dictionary));
  return result;
}

// "yes", "no", or "unknown" when the work (its two halves; 0 for the
// library's default) ran out first.
std::string CanMake(double pattern, const std::string& name, double work_high, double work_low) {
  skelwy::CountOptions limits;
  if (const std::uint64_t work = Join(work_high, work_low); work != 0) limits.max_work = work;
  const skelwy::MatchResult match =
      PatternAt(static_cast<std::uintptr_t>(pattern)).CanMake(name, limits);
  return match.yes() ? "yes" : match.no() ? "no" : "unknown";
}

// {high, low, bound}: bound is "exact", "more than" (the cap) or "at least".
// "More than" the cap is given where it can be: a name takes about a
// hundred units of work to find (BVCs: 100,001 names in 10.1 M), so the
// work allowed is 128 units a name of the cap, for caps up to 2^17 (at
// most 16.8 M units, some 50 ms), and the library's default at least;
// unless the work is given (its two halves, 0 for that rule).
val CountNames(double pattern, double high, double low, double work_high, double work_low) {
  skelwy::CountOptions limits;
  limits.max_names = Join(high, low);
  limits.max_work = std::max(skelwy::CountOptions::kDefaultWork,
                             std::min<std::uint64_t>(limits.max_names, 1 << 17) * 128);
  if (const std::uint64_t work = Join(work_high, work_low); work != 0) limits.max_work = work;
  const skelwy::NameCount n = PatternAt(static_cast<std::uintptr_t>(pattern)).CountNames(limits);
  val result = val::object();
  SetHalves(result, n.count);
  switch (n.bound) {
    case skelwy::NameCount::Bound::kExact:
      result.set("bound", Text("exact"));
      break;
    case skelwy::NameCount::Bound::kMoreThan:
      result.set("bound", Text("more than"));
      break;
    case skelwy::NameCount::Bound::kAtLeast:
      result.set("bound", Text("at least"));
      break;
  }
  return result;
}

val CountWays(double pattern, double high, double low) {
  val result = val::object();
  SetHalves(result, PatternAt(static_cast<std::uintptr_t>(pattern)).CountWays(Join(high, low)));
  return result;
}

// A JS array with one object per item, its fields set by `fill`.
template <typename Items, typename Fill>
val ArrayOf(const Items& items, Fill fill) {
  val result = val::array();
  for (const auto& item : items) {
    val entry = val::object();
    fill(entry, item);
    result.call<void>("push", entry);
  }
  return result;
}

val Templates() {
  return ArrayOf(skelwy::Templates(), [](val& entry, const skelwy::Template& t) {
    entry.set("name", Text(t.name));
    entry.set("pattern", Text(t.pattern));
  });
}

val FindTemplate(const std::string& name) {
  const skelwy::Template* t = skelwy::FindTemplate(name);
  return t ? Text(t->pattern) : val::null();
}

val Symbols() {
  return ArrayOf(skelwy::Symbols(), [](val& entry, const skelwy::Symbol& s) {
    entry.set("letter", static_cast<double>(s.letter));  // a code point
    entry.set("meaning", Text(s.meaning));
  });
}

val Syntax() {
  return ArrayOf(skelwy::Syntax(), [](val& entry, const skelwy::SyntaxCharacter& s) {
    entry.set("character", Text(std::string_view(&s.character, 1)));
    entry.set("role", Text(s.role_name));
    entry.set("meaning", Text(s.meaning));
  });
}

val BuiltinDictionary() { return Entries(skelwy::BuiltinDictionary()); }

// The exchanged state as the one saved form of every binding, and back.
std::string SaveState() { return LoadState().SaveState(); }

bool RestoreState(const std::string& saved) {
  skelwy::RandomSource gen;
  if (!gen.RestoreState(saved)) return false;
  StoreState(gen);
  return true;
}

std::string Version() { return std::string(skelwy::Version()); }

// {high, low}: the work limit of a draw that every binding sets unless told
// otherwise.
val DefaultDrawWorkLimit() {
  val result = val::object();
  SetHalves(result, skelwy::kDefaultDrawWorkLimit);
  return result;
}

// Whether `bytes` could be had right now. Asked before a long string is
// handed in: embind copies strings into memory it does not check it got.
bool CanAllocate(double bytes) {
  void* p = std::malloc(static_cast<std::size_t>(bytes));
  std::free(p);
  return p != nullptr;
}

// {heap, used}: the memory the engine has taken from the system, and the
// part of it in use; for the package's measurements.
val Memory() {
  const struct mallinfo info = mallinfo();
  val result = val::object();
  result.set("heap", static_cast<double>(__builtin_wasm_memory_size(0)) * 65536);
  result.set("used", static_cast<double>(info.uordblks));
  return result;
}

}  // namespace

// The calls of every draw. Each reads and leaves the generator in the
// exchanged state; a pattern is the pointer compile gave.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::uintptr_t skelwy_state() {
  return reinterpret_cast<std::uintptr_t>(&exchange_state);
}

EMSCRIPTEN_KEEPALIVE std::uintptr_t skelwy_out() { return reinterpret_cast<std::uintptr_t>(out); }

EMSCRIPTEN_KEEPALIVE void skelwy_seed(std::uint32_t high, std::uint32_t low) {
  StoreState(skelwy::RandomSource(Join(high, low)));
}

// The generator's next 64 bits, as out[0] (high) and out[1] (low).
EMSCRIPTEN_KEEPALIVE void skelwy_next() {
  skelwy::RandomSource gen = LoadState();
  const std::uint64_t n = gen();
  StoreState(gen);
  out[0] = static_cast<std::uint32_t>(n >> 32);
  out[1] = static_cast<std::uint32_t>(n);
}

// One name, as the text out gives; false, with no name, when the draw
// would pass the pattern's work limit. The generator moves on alike. A
// batch of one reuses its memory from call to call, where TryDraw makes a
// string each time; only an empty name, or none, needs TryDraw from the
// same state, to tell a name that is empty from a draw past the limit.
EMSCRIPTEN_KEEPALIVE bool skelwy_draw(std::uintptr_t pattern) {
  Held& held = HeldAt(pattern);
  const skelwy::Pattern& p = ForDraws(held, ++held.draws);
  skelwy::RandomSource gen = LoadState();
  batch.clear();
  p.DrawBatch(1, gen, batch);
  if (batch.empty() || batch[0].empty()) {
    gen = LoadState();
    const bool ok = p.TryDraw(gen).ok();
    StoreState(gen);
    out[kTextBytes] = 0;
    return ok;
  }
  StoreState(gen);
  out[kTextPointer] = reinterpret_cast<std::uintptr_t>(batch[0].data());
  out[kTextBytes] = static_cast<std::uint32_t>(batch[0].size());
  return true;
}

// `count` names as one block (see Out); returns how many, and sets
// out[kLimit] when a draw past the work limit ended the batch after them.
EMSCRIPTEN_KEEPALIVE std::uint32_t skelwy_draw_batch(std::uintptr_t pattern, std::uint32_t count) {
  skelwy::RandomSource gen = LoadState();
  batch.clear();
  const skelwy::Result<std::size_t> drawn =
      ForDraws(HeldAt(pattern), count).TryDrawBatch(count, gen, batch);
  StoreState(gen);
  out[kLimit] = !drawn.ok();
  return PublishBatch(batch);
}

EMSCRIPTEN_KEEPALIVE std::uint32_t skelwy_distinct_names(std::uintptr_t pattern, std::uint32_t high,
                                                         std::uint32_t low) {
  skelwy::RandomSource gen = LoadState();
  const auto count = static_cast<std::int64_t>(Join(high, low));
  const skelwy::Pattern& p = ForDraws(HeldAt(pattern), static_cast<std::uint64_t>(count));
  // The names before a draw past the limit, as DistinctNames gives them.
  const skelwy::RandomSource start = gen;
  auto names = p.TryDistinctNames(count, gen);
  if (!names.ok()) {
    gen = start;
    const std::vector<std::string> before = p.DistinctNames(count, gen);
    StoreState(gen);
    out[kLimit] = 1;
    return PublishBlock(before);
  }
  StoreState(gen);
  out[kLimit] = 0;
  return PublishBlock(*names);
}

EMSCRIPTEN_KEEPALIVE void skelwy_pattern_free(std::uintptr_t pattern) { delete &HeldAt(pattern); }

// Patterns compiled with the dictionary hold references of their own.
EMSCRIPTEN_KEEPALIVE void skelwy_dictionary_free(std::uintptr_t dictionary) {
  delete reinterpret_cast<const skelwy::CompiledDictionary*>(dictionary);
}

// Keeps a large last result from holding its memory until the next call.
EMSCRIPTEN_KEEPALIVE void skelwy_release_names() {
  std::string().swap(text);
  std::vector<std::uint32_t>().swap(ends);
  batch = skelwy::Batch();
}

}  // extern "C"

EMSCRIPTEN_BINDINGS(skelwy) {
  emscripten::function("compile", &Compile);
  emscripten::function("compileDictionary", &CompileDictionary);
  emscripten::function("canMake", &CanMake);
  emscripten::function("learn", &Learn);
  emscripten::function("countNames", &CountNames);
  emscripten::function("countWays", &CountWays);
  emscripten::function("templates", &Templates);
  emscripten::function("findTemplate", &FindTemplate);
  emscripten::function("symbols", &Symbols);
  emscripten::function("syntax", &Syntax);
  emscripten::function("builtinDictionary", &BuiltinDictionary);
  emscripten::function("saveState", &SaveState);
  emscripten::function("restoreState", &RestoreState);
  emscripten::function("version", &Version);
  emscripten::function("defaultDrawWorkLimit", &DefaultDrawWorkLimit);
  emscripten::function("canAllocate", &CanAllocate);
  emscripten::function("memory", &Memory);
}
