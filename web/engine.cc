// The one binding of the engine to JavaScript, used by the npm package
// (web/package/core.js) and through it by the playground. Everything it
// returns is a plain JS value except a compiled pattern, whose lifetime
// core.js manages, so that no user of the package ever frees anything.
//
// 64-bit numbers cross as two 32-bit halves (high, low): a JS number holds
// only 53 bits, and this Emscripten's embind has no BigInt.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "skelwy/skelwy.h"

namespace {

using emscripten::val;

std::uint64_t Join(double high, double low) {
  return static_cast<std::uint64_t>(high) << 32 | static_cast<std::uint64_t>(low);
}

void SetHalves(val& out, std::uint64_t n) {
  out.set("high", static_cast<double>(n >> 32));
  out.set("low", static_cast<double>(n & 0xFFFFFFFFu));
}

val Text(std::string_view s) { return val(std::string(s)); }

// A generator's state lives in JS, as eight 32-bit words, and is copied in
// for each call and out after it: a Random then holds no engine memory to
// free. RandomSource is its state and nothing else, so its bytes are it.
static_assert(std::is_trivially_copyable_v<skelwy::RandomSource>);
static_assert(sizeof(skelwy::RandomSource) == 32);
using State = std::array<std::uint32_t, 8>;

skelwy::RandomSource Load(const val& words) {
  State state{};
  val(emscripten::typed_memory_view(state.size(), state.data())).call<void>("set", words);
  skelwy::RandomSource gen;
  std::memcpy(&gen, state.data(), sizeof(gen));
  return gen;
}

void Store(const skelwy::RandomSource& gen, val& words) {
  State state;
  std::memcpy(state.data(), &gen, sizeof(gen));
  words.call<void>("set", val(emscripten::typed_memory_view(state.size(), state.data())));
}

void Seed(val words, double high, double low) {
  Store(skelwy::RandomSource(Join(high, low)), words);
}

// {high, low}: the generator's next 64 bits.
val Next(val words) {
  skelwy::RandomSource gen = Load(words);
  val out = val::object();
  SetHalves(out, gen());
  Store(gen, words);
  return out;
}

// {pattern} on success, {code, position, openBracket, text} on an error:
// the position is a byte offset into the trimmed pattern, or null where the
// text has none; openBracket, for a group left open, the byte offset of the
// innermost bracket left open, else null. `dictionary` is null for the
// built-in letters, or an array of [code point, [texts]]; the draw work
// limit comes as its two halves (0 for none).
val Compile(const std::string& pattern, bool collapse, const val& dictionary, double limit_high,
            double limit_low) {
  skelwy::Options options;
  options.collapse = collapse;
  options.draw_work_limit = Join(limit_high, limit_low);
  skelwy::Dictionary own;
  if (!dictionary.isNull()) {
    const auto entries = dictionary["length"].as<unsigned>();
    for (unsigned i = 0; i < entries; ++i) {
      const val entry = dictionary[i];
      own[static_cast<char32_t>(entry[0].as<double>())] =
          emscripten::vecFromJSArray<std::string>(entry[1]);
    }
    options.dictionary = &own;
  }
  auto compiled = skelwy::Pattern::Compile(pattern, options);
  val out = val::object();
  if (compiled.ok()) {
    out.set("pattern", std::move(compiled).value());
    return out;
  }
  const skelwy::Error& error = compiled.error();
  out.set("code", Text(skelwy::ToString(error.code())));
  // A group left open has its bracket as position, but its message, the
  // command line's, says nowhere: the position goes with the message, and
  // the bracket is given apart.
  const bool left_open = error.has_position() && error.left_open();
  const val at = error.has_position() ? val(static_cast<double>(error.position())) : val::null();
  out.set("position", left_open ? val::null() : at);
  out.set("openBracket", left_open ? at : val::null());
  out.set("text", error.Text());
  return out;
}

// The name, or null when the draw would pass the pattern's work limit; the
// generator moves on alike either way.
val Draw(const skelwy::Pattern& pattern, val state) {
  skelwy::RandomSource gen = Load(state);
  skelwy::Result<std::string> name = pattern.TryDraw(gen);
  Store(gen, state);
  return name.ok() ? val(std::move(name).value()) : val::null();
}

val DrawBatch(const skelwy::Pattern& pattern, double count, val state) {
  skelwy::RandomSource gen = Load(state);
  skelwy::Batch batch;
  pattern.DrawBatch(static_cast<std::size_t>(count), gen, batch);
  val names = val::array();
  for (std::size_t i = 0; i < batch.size(); ++i) names.call<void>("push", Text(batch[i]));
  Store(gen, state);
  return names;
}

val DistinctNames(const skelwy::Pattern& pattern, double high, double low, val state) {
  skelwy::RandomSource gen = Load(state);
  val names = val::array();
  for (const std::string& name :
       pattern.DistinctNames(static_cast<std::int64_t>(Join(high, low)), gen)) {
    names.call<void>("push", name);
  }
  Store(gen, state);
  return names;
}

// {high, low, bound}: bound is "exact", "more than" (the cap) or "at least".
// "More than" the cap is given where it can be: a name takes about a
// hundred units of work to find (BVCs: 100,001 names in 10.1 M), so the
// work allowed is 128 units a name of the cap, for caps up to 2^17 (at
// most 16.8 M units, some 50 ms), and the library's default at least.
val CountNames(const skelwy::Pattern& pattern, double high, double low) {
  skelwy::CountOptions limits;
  limits.max_names = Join(high, low);
  limits.max_work = std::max(skelwy::CountOptions::kDefaultWork,
                             std::min<std::uint64_t>(limits.max_names, 1 << 17) * 128);
  const skelwy::NameCount n = pattern.CountNames(limits);
  val out = val::object();
  SetHalves(out, n.count);
  switch (n.bound) {
    case skelwy::NameCount::Bound::kExact:
      out.set("bound", Text("exact"));
      break;
    case skelwy::NameCount::Bound::kMoreThan:
      out.set("bound", Text("more than"));
      break;
    case skelwy::NameCount::Bound::kAtLeast:
      out.set("bound", Text("at least"));
      break;
  }
  return out;
}

val CountWays(const skelwy::Pattern& pattern, double high, double low) {
  val out = val::object();
  SetHalves(out, pattern.CountWays(Join(high, low)));
  return out;
}

// A JS array with one object per item, its fields set by `fill`.
template <typename Items, typename Fill>
val ArrayOf(const Items& items, Fill fill) {
  val out = val::array();
  for (const auto& item : items) {
    val entry = val::object();
    fill(entry, item);
    out.call<void>("push", entry);
  }
  return out;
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

// [[code point, [texts]], ...]
val BuiltinDictionary() {
  val out = val::array();
  for (const auto& [letter, texts] : skelwy::BuiltinDictionary()) {
    val list = val::array();
    for (const std::string& text : texts) list.call<void>("push", text);
    val entry = val::array();
    entry.call<void>("push", static_cast<double>(letter));
    entry.call<void>("push", list);
    out.call<void>("push", entry);
  }
  return out;
}

std::string Version() { return std::string(skelwy::Version()); }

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
  val out = val::object();
  out.set("heap", static_cast<double>(__builtin_wasm_memory_size(0)) * 65536);
  out.set("used", static_cast<double>(info.uordblks));
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(skelwy) {
  emscripten::class_<skelwy::Pattern>("Pattern");
  emscripten::function("seed", &Seed);
  emscripten::function("next", &Next);
  emscripten::function("compile", &Compile);
  emscripten::function("draw", &Draw);
  emscripten::function("drawBatch", &DrawBatch);
  emscripten::function("distinctNames", &DistinctNames);
  emscripten::function("countNames", &CountNames);
  emscripten::function("countWays", &CountWays);
  emscripten::function("templates", &Templates);
  emscripten::function("findTemplate", &FindTemplate);
  emscripten::function("symbols", &Symbols);
  emscripten::function("builtinDictionary", &BuiltinDictionary);
  emscripten::function("version", &Version);
  emscripten::function("canAllocate", &CanAllocate);
  emscripten::function("memory", &Memory);
}
