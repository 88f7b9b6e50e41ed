// The playground's binding to the engine: a few functions over the public
// API, called from the page's worker. Results go out as plain JS objects so
// that nothing on the JS side has to be freed, except a compiled pattern.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "skelwy/skelwy.h"

namespace {

using emscripten::val;

// Seeds cross the boundary as decimal text: a JS number holds only 53 bits.
bool ParseSeed(const std::string& text, std::uint64_t& seed) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
  return !text.empty() && ec == std::errc() && ptr == end;
}

val Text(std::string_view s) { return val(std::string(s)); }

// {pattern} on success, {code, codeText, position, text} on an error; the
// position is a byte offset into the trimmed pattern, or null.
val Compile(const std::string& pattern) {
  auto compiled = skelwy::Pattern::Compile(pattern, {.collapse = true});
  val out = val::object();
  if (compiled.ok()) {
    out.set("pattern", std::move(compiled).value());
    return out;
  }
  const skelwy::Error& error = compiled.error();
  out.set("code", static_cast<int>(error.code()));
  out.set("codeText", Text(skelwy::ToString(error.code())));
  // A group left open has its bracket as position, but the page marks only
  // where the message says the error is, and its message says nowhere.
  const bool marked = error.has_position() && !error.left_open();
  out.set("position", marked ? val(static_cast<double>(error.position())) : val::null());
  out.set("text", error.Text());
  return out;
}

// The distinct names of `count` draws from a generator seeded with `seed`,
// as the C++ library gives them; null for a seed that is not a number.
val DistinctNames(const skelwy::Pattern& pattern, double count, const std::string& seed) {
  std::uint64_t value = 0;
  if (!ParseSeed(seed, value)) return val::null();
  skelwy::RandomSource gen(value);
  val names = val::array();
  for (const std::string& name : pattern.DistinctNames(static_cast<std::int64_t>(count), gen)) {
    names.call<void>("push", name);
  }
  return names;
}

// {count, bound}: bound is "exact", "more than" (the cap) or "at least".
val CountNames(const skelwy::Pattern& pattern, double cap) {
  const skelwy::NameCount n = pattern.CountNames(static_cast<std::uint64_t>(cap));
  val out = val::object();
  out.set("count", static_cast<double>(n.count));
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

val Symbols() {
  return ArrayOf(skelwy::Symbols(), [](val& entry, const skelwy::Symbol& s) {
    entry.set("letter", static_cast<double>(s.letter));  // a code point
    entry.set("meaning", Text(s.meaning));
  });
}

std::string Version() { return std::string(skelwy::Version()); }

}  // namespace

EMSCRIPTEN_BINDINGS(skelwy) {
  emscripten::class_<skelwy::Pattern>("Pattern");
  emscripten::function("compile", &Compile);
  emscripten::function("distinctNames", &DistinctNames);
  emscripten::function("countNames", &CountNames);
  emscripten::function("templates", &Templates);
  emscripten::function("symbols", &Symbols);
  emscripten::function("version", &Version);
}
