// The C interface (skelwy/skelwy_c.h) over the public C++ API: opaque
// handles that hold its values, and every failure, thrown or returned,
// turned into a return value and a skelwy_error.
#include "skelwy/skelwy_c.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skelwy/skelwy.h"

// The letters are compiled once, in options.compiled_dictionary (none for
// the built-in ones), and every pattern compiled with them shares them.
// Letters set since are kept in `pending` and compiled at the next compile:
// setting n letters one by one would otherwise compile all the letters n
// times over. Compiling, which takes the options as const, may happen on
// several threads at once: it settles the letters under the lock.
struct skelwy_options {
  mutable skelwy::Options options;
  mutable std::optional<skelwy::Dictionary> pending;
  mutable std::mutex compiling;
};

struct skelwy_pattern {
  skelwy::Pattern pattern;
};

struct skelwy_random {
  skelwy::RandomSource gen;
};

// Every name followed by a NUL, so that each is a C string in place.
struct skelwy_names {
  std::string text;
  std::vector<std::size_t> starts;  // where each name begins, and the end of the last NUL
};

namespace {

// The engine's codes are the interface's, with their values.
static_assert(SKELWY_ERROR_EMPTY_STACK == static_cast<int>(skelwy::ErrorCode::kEmptyStack));
static_assert(SKELWY_ERROR_INVALID_SPLIT == static_cast<int>(skelwy::ErrorCode::kInvalidSplit));
static_assert(SKELWY_ERROR_UNBALANCED_GROUP ==
              static_cast<int>(skelwy::ErrorCode::kUnbalancedGroup));
static_assert(SKELWY_ERROR_WORK_LIMIT == static_cast<int>(skelwy::ErrorCode::kWorkLimit));
static_assert(SKELWY_ERROR_INVALID_LETTER == static_cast<int>(skelwy::ErrorCode::kInvalidLetter));
static_assert(SKELWY_ERROR_INVALID_TEXT == static_cast<int>(skelwy::ErrorCode::kInvalidText));
static_assert(SKELWY_ERROR_UNKNOWN_TEMPLATE ==
              static_cast<int>(skelwy::ErrorCode::kUnknownTemplate));
static_assert(SKELWY_ERROR_NO_NAMES == static_cast<int>(skelwy::ErrorCode::kNoNames));
static_assert(SKELWY_DEFAULT_COUNT_WORK == skelwy::CountOptions::kDefaultWork);
static_assert(SKELWY_DEFAULT_DRAW_WORK_LIMIT == skelwy::kDefaultDrawWorkLimit);

void Set(skelwy_error* error, int code, std::string_view message) noexcept {
  if (error == nullptr) return;
  error->code = code;
  const std::size_t n = std::min(message.size(), sizeof error->message - 1);
  std::memcpy(error->message, message.data(), n);
  error->message[n] = '\0';
}

void Clear(skelwy_error* error) noexcept { Set(error, SKELWY_OK, ""); }

void Set(skelwy_error* error, const skelwy::Error& e) noexcept {
  // Text() allocates; a message that cannot be made still has its code.
  try {
    Set(error, static_cast<int>(e.code()), e.Text());
  } catch (...) {
    Set(error, static_cast<int>(e.code()), skelwy::ToString(e.code()));
  }
}

void OutOfMemory(skelwy_error* error) noexcept {
  Set(error, SKELWY_ERROR_OUT_OF_MEMORY, "out of memory");
}

// An argument that may not be NULL, named in the message.
bool Missing(const void* p, const char* name, skelwy_error* error) noexcept {
  if (p != nullptr) return false;
  char message[sizeof error->message];
  std::snprintf(message, sizeof message, "invalid argument: %s is NULL", name);
  Set(error, SKELWY_ERROR_INVALID_ARGUMENT, message);
  return true;
}

// Runs `body`, which reports its own errors, and turns what it throws into
// an error: running out of memory, or a count too large for memory (which
// the standard containers report as length_error), is the library's one
// exception. Anything else would be a fault of the library, and still must
// not unwind into a C caller.
template <typename T, typename Body>
T Guarded(skelwy_error* error, T failed, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    OutOfMemory(error);
  } catch (const std::length_error&) {
    OutOfMemory(error);
  } catch (...) {
    Set(error, SKELWY_ERROR_INTERNAL, "internal error");
  }
  return failed;
}

std::string_view TextOf(const char* text, std::size_t length) {
  return length == SKELWY_NUL_TERMINATED ? std::string_view(text) : std::string_view(text, length);
}

skelwy_pattern* Wrap(skelwy::Result<skelwy::Pattern> compiled, skelwy_error* error) {
  if (!compiled.ok()) {
    Set(error, compiled.error());
    return nullptr;
  }
  auto* p = new skelwy_pattern{std::move(compiled).value()};
  Clear(error);
  return p;
}

template <typename Names>
skelwy_names* MakeNames(const Names& names) {
  auto* out = new skelwy_names;
  try {
    std::size_t bytes = 0;
    for (std::string_view name : names) bytes += name.size() + 1;
    out->text.reserve(bytes);
    out->starts.reserve(names.size() + 1);
    for (std::string_view name : names) {
      out->starts.push_back(out->text.size());
      out->text.append(name);
      out->text.push_back('\0');
    }
    out->starts.push_back(out->text.size());
  } catch (...) {
    delete out;
    throw;
  }
  return out;
}

// The options to compile with, the letters set since the last compile
// compiled first (each of them was checked when it was set).
skelwy::Options Settled(const skelwy_options& o) {
  const std::lock_guard<std::mutex> lock(o.compiling);
  if (o.pending) {
    o.options.compiled_dictionary = skelwy::CompiledDictionary::Compile(*o.pending).value();
    o.pending.reset();
  }
  return o.options;
}

}  // namespace

extern "C" {

const char* skelwy_version(void) {
  // The version is a string literal in the library, but a string_view
  // promises no NUL after it: a copy does.
  static const struct Copy {
    char text[32] = {};
    Copy() noexcept {
      const std::string_view v = skelwy::Version();
      std::memcpy(text, v.data(), std::min(v.size(), sizeof text - 1));
    }
  } copy;
  return copy.text;
}

skelwy_options* skelwy_options_new(void) {
  return Guarded<skelwy_options*>(nullptr, nullptr, [] {
    auto* o = new skelwy_options;
    o->options.draw_work_limit = skelwy::kDefaultDrawWorkLimit;
    return o;
  });
}

void skelwy_options_free(skelwy_options* options) { delete options; }

void skelwy_options_set_collapse(skelwy_options* options, int collapse) {
  if (options != nullptr) options->options.collapse = collapse != 0;
}

void skelwy_options_set_draw_work_limit(skelwy_options* options, uint64_t limit) {
  if (options != nullptr) options->options.draw_work_limit = limit;
}

uint64_t skelwy_options_get_draw_work_limit(const skelwy_options* options) {
  return options != nullptr ? options->options.draw_work_limit : skelwy::kDefaultDrawWorkLimit;
}

void skelwy_options_set_table_budget(skelwy_options* options, size_t budget) {
  if (options != nullptr) options->options.table_budget = budget;
}

int skelwy_options_set_letter(skelwy_options* options, uint32_t letter, const char* const* texts,
                              size_t count, skelwy_error* error) {
  if (Missing(options, "options", error)) return -1;
  if (count > 0 && Missing(texts, "texts", error)) return -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (Missing(texts[i], "a text", error)) return -1;
  }
  return Guarded(error, -1, [&] {
    const char32_t key = static_cast<char32_t>(letter);
    std::vector<std::string> list(texts, texts + count);
    // Each letter is checked on its own, so checking this one alone is what
    // compiling all of them would find; the others passed before.
    {
      skelwy::Dictionary one;
      one.emplace(key, list);
      const skelwy::Result<skelwy::CompiledDictionary> checked =
          skelwy::CompiledDictionary::Compile(one);
      if (!checked.ok()) {
        Set(error, checked.error());
        return -1;
      }
    }
    const std::lock_guard<std::mutex> lock(options->compiling);
    if (!options->pending) {
      const std::optional<skelwy::CompiledDictionary>& now = options->options.compiled_dictionary;
      options->pending = now ? now->ToDictionary() : skelwy::BuiltinDictionary();
    }
    // Either the letter is replaced or, when memory runs out, the letters
    // stay as they were.
    options->pending->insert_or_assign(key, std::move(list));
    Clear(error);
    return 0;
  });
}

int skelwy_options_clear_letters(skelwy_options* options) {
  if (options == nullptr) return -1;
  return Guarded(nullptr, -1, [&] {
    skelwy::CompiledDictionary none = skelwy::CompiledDictionary::Compile({}).value();
    const std::lock_guard<std::mutex> lock(options->compiling);
    options->options.compiled_dictionary = std::move(none);
    options->pending.reset();
    return 0;
  });
}

skelwy_pattern* skelwy_compile(const char* pattern, size_t length, const skelwy_options* options,
                               skelwy_error* error) {
  if (length != 0 && Missing(pattern, "pattern", error)) return nullptr;
  return Guarded<skelwy_pattern*>(error, nullptr, [&] {
    skelwy::Options o;
    o.draw_work_limit = skelwy::kDefaultDrawWorkLimit;
    if (options != nullptr) o = Settled(*options);
    const std::string_view text = pattern == nullptr ? std::string_view() : TextOf(pattern, length);
    return Wrap(skelwy::Pattern::Compile(text, o), error);
  });
}

skelwy_pattern* skelwy_compile_template(const char* name, skelwy_error* error) {
  if (Missing(name, "name", error)) return nullptr;
  return Guarded<skelwy_pattern*>(error, nullptr,
                                  [&] { return Wrap(skelwy::Pattern::FromTemplate(name), error); });
}

void skelwy_pattern_free(skelwy_pattern* pattern) { delete pattern; }

size_t skelwy_template_count(void) { return skelwy::Templates().size(); }

// The templates are string literals, so a NUL follows each text.
const char* skelwy_template_name(size_t i) {
  return i < skelwy::Templates().size() ? skelwy::Templates()[i].name.data() : nullptr;
}

const char* skelwy_template_pattern(size_t i) {
  return i < skelwy::Templates().size() ? skelwy::Templates()[i].pattern.data() : nullptr;
}

skelwy_random* skelwy_random_new(uint64_t seed) {
  return Guarded<skelwy_random*>(nullptr, nullptr,
                                 [&] { return new skelwy_random{skelwy::RandomSource(seed)}; });
}

skelwy_random* skelwy_random_copy(const skelwy_random* random) {
  if (random == nullptr) return nullptr;
  return Guarded<skelwy_random*>(nullptr, nullptr, [&] { return new skelwy_random{*random}; });
}

void skelwy_random_free(skelwy_random* random) { delete random; }

void skelwy_random_seed(skelwy_random* random, uint64_t seed) {
  if (random != nullptr) random->gen.Seed(seed);
}

uint64_t skelwy_random_next(skelwy_random* random) { return random != nullptr ? random->gen() : 0; }

int skelwy_random_save_state(const skelwy_random* random, char* state) {
  if (random == nullptr || state == nullptr) return -1;
  return Guarded(nullptr, -1, [&] {
    const std::string text = random->gen.SaveState();
    std::memcpy(state, text.c_str(),
                std::min<std::size_t>(text.size() + 1, SKELWY_RANDOM_STATE_SIZE));
    state[SKELWY_RANDOM_STATE_SIZE - 1] = '\0';
    return 0;
  });
}

int skelwy_random_restore_state(skelwy_random* random, const char* state, size_t length) {
  if (random == nullptr || state == nullptr) return -1;
  return random->gen.RestoreState(TextOf(state, length)) ? 0 : -1;
}

skelwy_names* skelwy_draw(const skelwy_pattern* pattern, skelwy_random* random, size_t count,
                          skelwy_error* error) {
  if (Missing(pattern, "pattern", error) || Missing(random, "random", error)) return nullptr;
  return Guarded<skelwy_names*>(error, nullptr, [&]() -> skelwy_names* {
    // Drawn with a copy of the generator, kept only when the call succeeds.
    skelwy::RandomSource gen = random->gen;
    skelwy::Batch batch;
    const skelwy::Result<std::size_t> drawn = pattern->pattern.TryDrawBatch(count, gen, batch);
    if (!drawn.ok()) {
      Set(error, drawn.error());
      return nullptr;
    }
    skelwy_names* names = MakeNames(batch);
    random->gen = gen;
    Clear(error);
    return names;
  });
}

skelwy_names* skelwy_distinct_names(const skelwy_pattern* pattern, skelwy_random* random,
                                    int64_t count, skelwy_error* error) {
  if (Missing(pattern, "pattern", error) || Missing(random, "random", error)) return nullptr;
  return Guarded<skelwy_names*>(error, nullptr, [&]() -> skelwy_names* {
    skelwy::RandomSource gen = random->gen;
    const skelwy::Result<std::vector<std::string>> list =
        pattern->pattern.TryDistinctNames(count, gen);
    if (!list.ok()) {
      Set(error, list.error());
      return nullptr;
    }
    skelwy_names* names = MakeNames(*list);
    random->gen = gen;
    Clear(error);
    return names;
  });
}

size_t skelwy_names_size(const skelwy_names* names) {
  return names != nullptr ? names->starts.size() - 1 : 0;
}

const char* skelwy_names_at(const skelwy_names* names, size_t i, size_t* length) {
  // Compared with the size, since i + 1 wraps for i = SIZE_MAX.
  if (names == nullptr || i >= names->starts.size() - 1) return nullptr;
  if (length != nullptr) *length = names->starts[i + 1] - names->starts[i] - 1;
  return names->text.data() + names->starts[i];
}

void skelwy_names_free(skelwy_names* names) { delete names; }

int skelwy_count_names(const skelwy_pattern* pattern, uint64_t max_names, uint64_t max_work,
                       uint64_t* count) {
  if (pattern == nullptr || count == nullptr) return -1;
  return Guarded(nullptr, -1, [&] {
    skelwy::CountOptions limits;
    limits.max_names = max_names;
    if (max_work != 0) limits.max_work = max_work;
    const skelwy::NameCount n = pattern->pattern.CountNames(limits);
    *count = n.count;
    switch (n.bound) {
      case skelwy::NameCount::Bound::kExact:
        return 0;
      case skelwy::NameCount::Bound::kMoreThan:
        return 1;
      case skelwy::NameCount::Bound::kAtLeast:
        return 2;
    }
    return 2;
  });
}

int skelwy_can_make(const skelwy_pattern* pattern, const char* name, size_t length,
                    uint64_t max_work) {
  if (pattern == nullptr || (name == nullptr && length != 0)) return -1;
  return Guarded(nullptr, -1, [&] {
    skelwy::CountOptions limits;
    if (max_work != 0) limits.max_work = max_work;
    const std::string_view text = name == nullptr ? std::string_view() : TextOf(name, length);
    const skelwy::MatchResult found = pattern->pattern.CanMake(text, limits);
    return found.yes() ? 1 : found.no() ? 0 : 2;
  });
}

skelwy_pattern* skelwy_learn(const char* const* names, size_t count, int units,
                             skelwy_error* error) {
  if (count > 0 && Missing(names, "names", error)) return nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    if (Missing(names[i], "a name", error)) return nullptr;
  }
  skelwy::LearnOptions how;
  switch (units) {
    case SKELWY_LEARN_AUTO:
      how.units = skelwy::LearnUnits::kAuto;
      break;
    case SKELWY_LEARN_RUNS:
      how.units = skelwy::LearnUnits::kRuns;
      break;
    case SKELWY_LEARN_SYLLABLES:
      how.units = skelwy::LearnUnits::kSyllables;
      break;
    case SKELWY_LEARN_SYLLABLES_AND_ENDINGS:
      how.units = skelwy::LearnUnits::kSyllablesAndEndings;
      break;
    default:
      Set(error, SKELWY_ERROR_INVALID_ARGUMENT, "invalid argument: units");
      return nullptr;
  }
  return Guarded<skelwy_pattern*>(error, nullptr, [&]() -> skelwy_pattern* {
    const std::vector<std::string_view> list(names, names + count);
    skelwy::Result<skelwy::Learned> learned = skelwy::Learn(list, how);
    if (!learned.ok()) {
      Set(error, learned.error());
      return nullptr;
    }
    // Compiled as it was learned: with its letters, not collapsed.
    skelwy::Options o;
    o.draw_work_limit = skelwy::kDefaultDrawWorkLimit;
    o.dictionary = &learned->dictionary;
    return Wrap(skelwy::Pattern::Compile(learned->pattern, o), error);
  });
}

int skelwy_count_ways(const skelwy_pattern* pattern, uint64_t cap, uint64_t* count) {
  if (pattern == nullptr || count == nullptr) return -1;
  // CountWays says "more" as cap + 1, for which UINT64_MAX leaves no room.
  const std::uint64_t most = std::min<std::uint64_t>(cap, UINT64_MAX - 1);
  const std::uint64_t ways = pattern->pattern.CountWays(most);
  *count = std::min(ways, most);
  return ways > most ? 1 : 0;
}

}  // extern "C"
