// The Python module skelwy._skelwy: the engine's public API seen from
// Python. Every call into the library is in this file, so that a change of
// that API is met here alone; the package's __init__.py re-exports it.
//
// The GIL: a short call (one draw, a few names) keeps it, since letting it
// go and taking it back costs more than the call and makes threads queue
// for it one call at a time; a long one (many names, counting, listing, a
// draw from a large pattern) lets it go, so that threads run it in
// parallel, and polls for signals while it works, so that Ctrl-C stops it.
//
// A Random is read and written with the GIL held. A long call takes its
// generator for itself (busy), draws from a copy without the GIL, and puts
// the copy back; another call on the same Random waits, without the GIL,
// until it is free. So each call gets an unbroken run of draws, and no
// thread ever waits for a Random while holding the GIL.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calls.h"
#include "skelwy/skelwy.h"

namespace skelwy_python {
namespace {

// The UTF-8 of a str. Python's str may hold lone surrogates, which have no
// UTF-8 (UnicodeEncodeError, a ValueError); a null character is refused as
// Python refuses it in a path, since no pattern on a command line can hold one.
std::string_view Utf8(py::handle text, const char* what) {
  if (!PyUnicode_Check(text.ptr())) {
    Raise(PyExc_TypeError, std::string(what) + " must be str, not " + Py_TYPE(text.ptr())->tp_name);
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();
  const std::string_view view(data, static_cast<std::size_t>(size));
  if (view.find('\0') != std::string_view::npos) {
    Raise(PyExc_ValueError, std::string(what) + " contains a null character");
  }
  return view;
}

// A new str from the engine's UTF-8. Names are mostly ASCII, which is
// copied straight into a new str: Python's decoder does more work per call
// than short names take to copy. `padded`: the text is followed by
// readable bytes up to 16 (a Batch(16)'s), so that a short one is checked
// in two words.
PyObject* NewStr(std::string_view utf8, bool padded = false) {
  const std::size_t n = utf8.size();
  bool ascii = true;
  if (padded && n <= 16 && std::endian::native == std::endian::little) {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    std::memcpy(&lo, utf8.data(), 8);
    std::memcpy(&hi, utf8.data() + 8, 8);
    const std::uint64_t all = ~std::uint64_t{0};
    const std::uint64_t lo_mask = n >= 8 ? all : (std::uint64_t{1} << (8 * n)) - 1;
    const std::uint64_t hi_mask = n >= 16  ? all
                                  : n <= 8 ? 0
                                           : (std::uint64_t{1} << (8 * (n - 8))) - 1;
    ascii = (((lo & lo_mask) | (hi & hi_mask)) & 0x8080808080808080) == 0;
  } else {
    unsigned char high = 0;
    for (const char c : utf8) high |= static_cast<unsigned char>(c);
    ascii = high < 0x80;
  }
  // One character: Python's own cached str.
  if (ascii && n > 1) {
    PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(n), 127);
    if (s != nullptr) std::memcpy(PyUnicode_DATA(s), utf8.data(), n);
    return s;
  }
  return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(n), nullptr);
}

py::str Str(std::string_view utf8) {
  PyObject* s = NewStr(utf8);
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// The str of one symbol letter, as a dictionary's keys are.
py::str Letter(char32_t letter) {
  // Reads the letter as a UCS-4 buffer of length one, with no detour through UTF-8. The result
  // equals and hashes like the same one-character str written in Python, so it works as an
  // ordinary key.
  PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, &letter, 1);
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// A whole number in [0, most], from an int or anything with __index__ (as
// range() takes): TypeError for anything else, ValueError below, and
// OverflowError above.
std::uint64_t Whole(py::handle number, std::uint64_t most, const char* what) {
  PyObject* index = PyNumber_Index(number.ptr());
  if (index == nullptr) {
    PyErr_Clear();
    Raise(PyExc_TypeError,
          std::string(what) + " must be an integer, not " + Py_TYPE(number.ptr())->tp_name);
  }
  const auto value = py::reinterpret_steal<py::int_>(index);
  if (PyObject_RichCompareBool(value.ptr(), py::int_(0).ptr(), Py_LT) == 1) {
    Raise(PyExc_ValueError, std::string(what) + " must not be negative");
  }
  const unsigned long long v = PyLong_AsUnsignedLongLong(value.ptr());
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    Raise(PyExc_OverflowError, std::string(what) + " is too large");
  }
  if (v > most) Raise(PyExc_OverflowError, std::string(what) + " is too large");
  return v;
}

// True or False, and nothing else: None, 0 or "yes" where a flag is asked
// for is a mistake to say, not a value to guess at.
bool Flag(py::handle value, const char* what) {
  if (value.ptr() == Py_True) return true;
  if (value.ptr() == Py_False) return false;
  Raise(PyExc_TypeError,
        std::string(what) + " must be True or False, not " + Py_TYPE(value.ptr())->tp_name);
}

// A count of names to list. A list of that many names must fit in memory's
// address space, as for [None] * count.
std::int64_t DrawCount(py::handle value) {
  const std::uint64_t count = Whole(value, std::numeric_limits<std::int64_t>::max(), "count");
  if (count > static_cast<std::uint64_t>(PY_SSIZE_T_MAX) / sizeof(PyObject*))
    throw std::bad_alloc();
  return static_cast<std::int64_t>(count);
}

// A list of str from names, made with the GIL held.
template <typename Names>
py::object ListOf(const Names& names, std::size_t size) {
  PyObject* out = PyList_New(static_cast<Py_ssize_t>(size));
  if (out == nullptr) throw py::error_already_set();
  auto list = py::reinterpret_steal<py::object>(out);
  for (std::size_t i = 0; i < size; ++i) {
    PyObject* s = NewStr(names[i]);
    if (s == nullptr) throw py::error_already_set();
    PyList_SET_ITEM(out, static_cast<Py_ssize_t>(i), s);
  }
  return list;
}

// Python's main thread, the one that runs signal handlers: only there can
// Ctrl-C be noticed.
unsigned long main_thread = 0;

// The GIL let go for a long call, from construction to destruction, with
// a way for the call to ask, now and then, whether a signal handler has
// raised (Ctrl-C's KeyboardInterrupt). The exception then stays set in
// this thread, to be raised once the call has stopped and the GIL is back.
class Unlocked {
 public:
  Unlocked() : polls_(PyThread_get_thread_ident() == main_thread), state_(PyEval_SaveThread()) {}
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;
  ~Unlocked() { PyEval_RestoreThread(state_); }

  // Whether a signal handler raised. Takes the GIL at most every 50 ms,
  // so that a long call pays nothing for asking often, and so that threads
  // running Python beside it are not held up.
  bool Interrupted() {
    if (!polls_ || raised_) return raised_;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(50)) return false;
    last_ = now;
    PyEval_RestoreThread(state_);
    raised_ = PyErr_CheckSignals() != 0;
    state_ = PyEval_SaveThread();
    return raised_;
  }
  bool raised() const { return raised_; }

  // As an engine's Interrupt: its check.
  static bool Check(void* self) { return static_cast<Unlocked*>(self)->Interrupted(); }
  // The same, for a call whose result a raised signal throws away: it
  // ends the call at once, with Stopped, rather than letting it finish
  // the names drawn so far (a seeded batch's prefix).
  struct Stopped {};
  static bool CheckOrStop(void* self) {
    if (static_cast<Unlocked*>(self)->Interrupted()) throw Stopped{};
    return false;
  }

 private:
  bool polls_;
  bool raised_ = false;
  std::chrono::steady_clock::time_point last_{};
  PyThreadState* state_;
};

// What a thread's calls without a Random draw from: the engine's own
// generator of the thread, seeded once from the system, which
// Pattern::Draw() uses in C++ too.
skelwy::RandomSource& ThreadGenerator() { return skelwy::ThreadRandomSource(); }

// skelwy.Random: the engine's generator, with the seed it started from.
class Random {
 public:
  // The seed is kept beside the generator because gen_ moves on with each draw and could not give
  // it back.
  explicit Random(std::uint64_t seed) : seed_(seed), gen_(seed) {}
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;

  // Everything below is called with the GIL held.
  std::uint64_t seed() const { return seed_; }

  // The generator, for a short call to draw from with the GIL held, once
  // no long call holds it. A call on the thread that holds it, as from a
  // signal handler run while it draws, would wait for itself: it raises.
  skelwy::RandomSource& Idle() {
    while (busy_) {
      if (holder_ == PyThread_get_thread_ident()) {
        Raise(PyExc_RuntimeError, "this skelwy.Random is in use by a call on the same thread");
      }
      Unlocked unlocked;
      std::unique_lock lock(mutex_);
      idle_.wait(lock, [this] { return !busy_; });
    }
    return gen_;
  }
  void Seed(std::uint64_t seed) {
    Idle().Seed(seed);
    seed_ = seed;
  }

  // Runs f(generator) with the generator to itself, on a copy that becomes
  // the generator's state if f returns: a call that raises leaves the
  // generator as it was. f is called with the GIL held, and may let it go.
  template <typename F>
  auto Hold(F&& f) {
    Idle();
    {
      const std::lock_guard lock(mutex_);
      busy_ = true;
    }
    holder_ = PyThread_get_thread_ident();
    struct Free {
      Random& self;
      ~Free() {
        {
          const std::lock_guard lock(self.mutex_);
          self.busy_ = false;
        }
        self.idle_.notify_all();
      }
    } free{*this};
    skelwy::RandomSource gen = gen_;
    auto result = std::forward<F>(f)(gen);
    gen_ = gen;
    return result;
  }

 private:
  std::uint64_t seed_;
  skelwy::RandomSource gen_;
  // busy_ is written with the GIL and the mutex held, so that readers
  // with either see it whole; holder_ is the thread that set it.
  bool busy_ = false;
  unsigned long holder_ = 0;
  std::mutex mutex_;
  std::condition_variable idle_;
};

PyTypeObject* random_type = nullptr;
PyTypeObject* pattern_type = nullptr;
PyTypeObject* letters_type = nullptr;

// The rng argument: a skelwy.Random, or None (or not given) for the
// calling thread's own generator.
Random* RngOf(PyObject* rng) {
  if (rng == nullptr || rng == Py_None) return nullptr;
  if (Py_TYPE(rng) != random_type) {
    Raise(PyExc_TypeError,
          std::string("rng must be a skelwy.Random or None, not ") + Py_TYPE(rng)->tp_name);
  }
  return &Self<Random>(rng);
}

// Runs f(generator) with the GIL held, on rng's generator (see
// Random::Hold) or the thread's own.
template <typename F>
auto WithGenerator(Random* rng, F&& f) {
  if (rng == nullptr) return std::forward<F>(f)(ThreadGenerator());
  return rng->Hold(std::forward<F>(f));
}

// Runs f(generator, unlocked) without the GIL, on rng's generator or the
// thread's own; then raises what a signal handler raised meanwhile, and
// gives what then(result) gives, run with the GIL back while the generator
// is still held: what then() raises leaves rng as it was too.
template <typename F, typename Then>
auto Long(Random* rng, F&& f, Then&& then) {
  return WithGenerator(rng, [&](skelwy::RandomSource& gen) {
    std::optional<decltype(f(gen, std::declval<Unlocked&>()))> out;
    bool raised = false;
    {
      Unlocked unlocked;
      out.emplace(f(gen, unlocked));
      raised = unlocked.raised();
    }
    if (raised) throw py::error_already_set();
    return then(std::move(*out));
  });
}
template <typename F>
auto Long(Random* rng, F&& f) {
  return Long(rng, std::forward<F>(f), [](auto result) { return result; });
}

// Fewer draws than this are made with the GIL held; more let it go. 256
// draws take some 10 to 25 µs, many times the cost of letting go; eight
// threads calling draw_many(1000) on one pattern then take 0.7 to 0.95 of
// one thread's time for the same calls (python/bench/threads.py).
constexpr std::int64_t kShortDraws = 256;
// A pattern this long or longer is drawn from without the GIL: a draw
// costs time linear in the pattern.
constexpr std::size_t kShortPattern = 4096;
// Draws between two asks for signals in a long batch.
constexpr std::size_t kChunk = std::size_t{1} << 16;
// Names drawn at a time by draw_many: their text stays in the cache until
// made into str.
constexpr std::size_t kPart = std::size_t{1} << 14;

// A generator that asks for signals every 2^16 words, for drawing that
// the engine runs in one call: DistinctNames with a generator. It gives
// the engine's generator's words, so the names are the same.
struct Polled {
  using result_type = std::uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
  struct Stop {};
  result_type operator()() {
    if (--left == 0) {
      left = kChunk;
      if (unlocked.Interrupted()) throw Stop{};
    }
    return gen();
  }
  skelwy::RandomSource& gen;
  Unlocked& unlocked;
  std::size_t left = kChunk;
};

// skelwy.Letters: a dictionary checked and compiled once, which patterns
// compiled with it share.
struct Letters {
  skelwy::CompiledDictionary compiled;
};

// What a Pattern was compiled from, kept for its repr, equality and
// pickling: the letters it shares, if not the built-in ones.
struct Source {
  std::string text;
  bool collapse;
  std::size_t table_budget;
  std::uint64_t draw_work_limit;
  std::optional<skelwy::CompiledDictionary> letters = std::nullopt;

  // The letters and texts it was compiled with, if not the built-in ones.
  std::optional<skelwy::Dictionary> Dictionary() const {
    if (letters) return letters->ToDictionary();
    return std::nullopt;
  }
  // Equal when compiled alike: from the same letters and texts, shared or not.
  friend bool operator==(const Source& a, const Source& b) {
    return a.text == b.text && a.collapse == b.collapse && a.table_budget == b.table_budget &&
           a.draw_work_limit == b.draw_work_limit && a.Dictionary() == b.Dictionary();
  }
};

skelwy::Options OptionsOf(const Source& source) {
  skelwy::Options options;
  options.collapse = source.collapse;
  options.compiled_dictionary = source.letters;
  options.table_budget = source.table_budget;
  options.draw_work_limit = source.draw_work_limit;
  return options;
}

// skelwy.Pattern: a compiled pattern with its source. Immutable, as Python
// sees it.
struct CompiledPattern {
  CompiledPattern(skelwy::Pattern compiled, Source from, bool short_draws, bool budget_given)
      : pattern(std::move(compiled)),
        source(std::move(from)),
        short_draws(short_draws),
        budget_given(budget_given) {}

  skelwy::Pattern pattern;
  Source source;
  bool short_draws;   // whether one draw keeps the GIL
  bool budget_given;  // whether compile() was given a table_budget
  // Without one, batches of many draws come from the same pattern compiled
  // with the budget the command line gives such a batch, one entry per
  // eight draws up to 2**20: the same names, and for JapaneseNamesDiverse
  // drawn in half the time. Made on the first such batch, or once as many
  // single draws have been made, and then used by those too.
  std::optional<skelwy::Pattern> large;
  std::size_t large_budget = 0;
  std::uint64_t draws = 0;  // single draws made with the GIL held
};

// Batches this large may have a pattern of their own (see CompiledPattern).
constexpr std::int64_t kLargeBatch = std::int64_t{1} << 16;

// The pattern to draw a batch of `draws` names from, with the GIL held; a
// copy, which shares the program, so that it stays whole without the GIL.
// A compile for a single draw keeps the GIL (`unlock` false), so that the
// draw and the generator it was handed stay the caller's alone.
skelwy::Pattern ForBatch(CompiledPattern& p, std::int64_t draws, bool unlock = true) {
  if (p.budget_given || draws < kLargeBatch) return p.pattern;
  const std::size_t budget = static_cast<std::size_t>(std::min<std::int64_t>(draws / 8, 1 << 20));
  if (budget <= p.source.table_budget) return p.pattern;
  // Compiled again only for a batch that needs twice the budget.
  if (!p.large || budget >= 2 * p.large_budget) {
    skelwy::Options options = OptionsOf(p.source);
    options.table_budget = budget;
    skelwy::Result<skelwy::Pattern> large = [&] {
      if (!unlock) return skelwy::Pattern::Compile(p.source.text, options);
      const Unlocked unlocked;
      return skelwy::Pattern::Compile(p.source.text, options);
    }();
    if (!large.ok()) return p.pattern;  // it compiled once: never so
    p.large.emplace(std::move(large).value());
    p.large_budget = budget;
  }
  return *p.large;
}

// The pattern for one draw with the GIL held, which the draw must keep
// until it is done: p.large is replaced only by a thread holding the GIL.
// Never lets the GIL go.
const skelwy::Pattern& ForDraw(CompiledPattern& p) {
  // Each time the draws double past a large batch's size, the budget they
  // would be given as one batch may double too.
  if (!p.budget_given && ++p.draws >= static_cast<std::uint64_t>(kLargeBatch) &&
      (p.draws & (p.draws - 1)) == 0) {
    ForBatch(p, static_cast<std::int64_t>(std::min<std::uint64_t>(p.draws, INT64_MAX)), false);
  }
  return p.large ? *p.large : p.pattern;
}

// skelwy.PatternError, skelwy.WorkLimitError and the enums, made when the
// module is; the module keeps them alive.
PyObject* pattern_error = nullptr;
PyObject* dictionary_error = nullptr;
// Like the other three pointers, null until PYBIND11_MODULE fills it in, and holding no reference
// of its own. The functions below that raise or make enum members use them without a check.
PyObject* work_limit_error = nullptr;
PyObject* error_code_enum = nullptr;
PyObject* bound_enum = nullptr;

// A Python enum.IntEnum of the given C++ enum's members, put in `m`.
template <typename E>
PyObject* AddIntEnum(py::module_& m, const char* name, const char* doc,
                     std::initializer_list<std::pair<const char*, E>> members) {
  // Collects (name, number) pairs for the enum's functional form. The numbers are the C++ values
  // themselves, which is what lets EnumOf look a member up by its value.
  py::list items;
  for (const auto& [member, value] : members) {
    items.append(py::make_tuple(member, static_cast<int>(value)));
  }
  // The module argument sets __module__, so that members pickle as skelwy.ErrorCode and the like.
  // Without it, enum would try to work the module out from the calling frame.
  py::object type =
      py::module_::import("enum").attr("IntEnum")(name, items, py::arg("module") = "skelwy");
  type.attr("__doc__") = doc;
  // The module takes a reference of its own here. That one keeps the returned pointer valid after
  // the local object gives up its reference at the end of the function.
  m.add_object(name, type);
  return type.ptr();
}

// An exception type `skelwy.<name>` derived from `base`, put in `m`, whose
// given attributes default to None, so that one raised by hand has them too.
PyObject* AddException(py::module_& m, const char* name, const char* doc, PyObject* base,
                       std::initializer_list<const char*> attributes) {
  // These become class attributes, so reading .code on a hand-made exception gives None instead of
  // AttributeError. The raising functions set instance attributes, which hide them.
  py::dict defaults;
  for (const char* attribute : attributes) defaults[attribute] = py::none();
  // PyErr_NewExceptionWithDoc requires a dotted name and takes the part before the last dot as
  // __module__.
  const std::string qualified = std::string("skelwy.") + name;
  PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, defaults.ptr());
  if (type == nullptr) throw py::error_already_set();
  // The temporary owns the new reference and drops it at the end of this statement, leaving the
  // module's. The returned type is therefore borrowed.
  m.add_object(name, py::reinterpret_steal<py::object>(type));
  return type;
}

// Calls the enum class with a number, which looks up the existing member and does not make a new
// one. A number without a member raises ValueError, so an enumerator added in C++ must also be
// added to the AddIntEnum list below.
template <typename E>
py::object EnumOf(PyObject* type, E value) {
  return py::reinterpret_borrow<py::object>(type)(static_cast<int>(value));
}

// Raises skelwy.DictionaryError: `message`, about the dictionary key
// `letter` (a str, or None).
[[noreturn]] void RaiseDictionaryError(skelwy::ErrorCode code, const std::string& message,
                                       py::object letter) {
  py::object exception = py::reinterpret_borrow<py::object>(dictionary_error)(message);
  exception.attr("code") = EnumOf(error_code_enum, code);
  exception.attr("letter") = std::move(letter);
  PyErr_SetObject(dictionary_error, exception.ptr());
  throw py::error_already_set();
}

// Raises the engine's error about a dictionary as skelwy.DictionaryError.
[[noreturn]] void RaiseDictionaryError(const skelwy::Error& error) {
  // Error::letter() may be past U+10FFFF, which no str holds; a key from
  // Python never is.
  RaiseDictionaryError(error.code(), error.Text(),
                       error.has_letter() && error.letter() <= 0x10FFFF
                           ? py::object(Letter(error.letter()))
                           : py::object(py::none()));
}

// Raises skelwy.PatternError for a compile error of `text`, or
// skelwy.DictionaryError for one of its dictionary.
[[noreturn]] void RaisePatternError(const skelwy::Error& error, std::string_view text) {
  if (error.code() == skelwy::ErrorCode::kInvalidLetter ||
      error.code() == skelwy::ErrorCode::kInvalidText) {
    RaiseDictionaryError(error);
  }
  py::object exception = py::reinterpret_borrow<py::object>(pattern_error)(error.Text());
  exception.attr("code") = EnumOf(error_code_enum, error.code());
  // A group left open is found at the end of the pattern, and its text
  // names no position: as on the web page, .position is None for it, and
  // the bracket that opened it is .open_bracket.
  const auto offset = [](std::size_t at) { return py::object(py::int_(at)); };
  const bool left_open = error.has_position() && error.left_open();
  exception.attr("position") =
      error.has_position() && !left_open ? offset(error.position()) : py::object(py::none());
  exception.attr("open_bracket") = left_open ? offset(error.position()) : py::object(py::none());
  exception.attr("pattern") = Str(text);
  PyErr_SetObject(pattern_error, exception.ptr());
  throw py::error_already_set();
}

// Raises skelwy.WorkLimitError: a draw would have gone past the pattern's
// draw_work_limit.
[[noreturn]] void RaiseWorkLimit() {
  const skelwy::ErrorCode code = skelwy::ErrorCode::kWorkLimit;
  py::object exception =
      py::reinterpret_borrow<py::object>(work_limit_error)(std::string(skelwy::ToString(code)));
  exception.attr("code") = EnumOf(error_code_enum, code);
  PyErr_SetObject(work_limit_error, exception.ptr());
  throw py::error_already_set();
}

skelwy::Dictionary DictionaryOf(py::handle mapping) {
  skelwy::Dictionary dictionary;
  const py::dict entries(py::reinterpret_borrow<py::object>(mapping));
  for (const auto& [key, value] : entries) {
    if (!PyUnicode_Check(key.ptr())) {
      Raise(PyExc_TypeError,
            std::string("dictionary keys must be str, not ") + Py_TYPE(key.ptr())->tp_name);
    }
    const auto bad_key = [&key = key](const std::string& message) {
      RaiseDictionaryError(skelwy::ErrorCode::kInvalidLetter, message,
                           py::reinterpret_borrow<py::object>(key));
    };
    if (PyUnicode_GetLength(key.ptr()) != 1) {
      bad_key("dictionary keys must be one character each, not " +
              py::repr(key).cast<std::string>());
    }
    const char32_t letter = PyUnicode_ReadChar(key.ptr(), 0);
    // A pattern holds neither a null character nor a lone surrogate.
    if (letter == 0) bad_key("a dictionary key is a null character");
    if (letter >= 0xD800 && letter <= 0xDFFF) {
      bad_key("a dictionary key is a lone surrogate, which has no UTF-8");
    }
    if (PyUnicode_Check(value.ptr()) || !PySequence_Check(value.ptr())) {
      Raise(PyExc_TypeError,
            std::string("the texts of a dictionary letter must be a list of str, not ") +
                Py_TYPE(value.ptr())->tp_name);
    }
    std::vector<std::string>& texts = dictionary[letter];
    for (const py::handle text : py::reinterpret_borrow<py::sequence>(value)) {
      if (!PyUnicode_Check(text.ptr())) {
        Raise(PyExc_TypeError,
              std::string("a dictionary text must be str, not ") + Py_TYPE(text.ptr())->tp_name);
      }
      Py_ssize_t size = 0;
      const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
      if (data == nullptr) throw py::error_already_set();
      const std::string_view view(data, static_cast<std::size_t>(size));
      if (view.find('\0') != std::string_view::npos) {
        RaiseDictionaryError(skelwy::ErrorCode::kInvalidText,
                             "a dictionary text contains a null character",
                             py::reinterpret_borrow<py::object>(key));
      }
      texts.emplace_back(view);
    }
  }
  return dictionary;
}

// Builds new lists and strings on each call, so changing the result does not reach the pattern.
// The shape is the one DictionaryOf reads, which pickling relies on.
py::dict DictOf(const skelwy::Dictionary& dictionary) {
  py::dict out;
  for (const auto& [letter, texts] : dictionary) {
    py::list list;
    for (const std::string& text : texts) list.append(Str(text));
    out[Letter(letter)] = std::move(list);
  }
  return out;
}

using skelwy::kDefaultDrawWorkLimit;

// Letters given as a mapping are compiled as Letters are, and patterns
// compiled one after another with equal letters share that one copy: a
// program that compiles thousands of patterns with one dict of 10,000 words
// holds its texts once, not once a pattern. The last letters compiled are
// kept for the next call (one dictionary at most); they are compared by
// content, since the mapping may change between calls. The GIL guards it.
skelwy::CompiledDictionary SharedLetters(skelwy::Dictionary dictionary) {
  // Never freed: the interpreter may tear the module down in any order.
  static auto* last = new std::optional<std::pair<skelwy::Dictionary, skelwy::CompiledDictionary>>;
  if (*last && (*last)->first == dictionary) return (*last)->second;
  skelwy::Result<skelwy::CompiledDictionary> compiled =
      skelwy::CompiledDictionary::Compile(dictionary);
  if (!compiled.ok()) RaiseDictionaryError(compiled.error());
  last->emplace(std::move(dictionary), *compiled);
  return (*last)->second;
}

py::object Compile(PyObject* pattern, PyObject* collapse, PyObject* dictionary,
                   PyObject* table_budget, PyObject* draw_work_limit) {
  skelwy::Options options;
  Source source{
      std::string(Utf8(pattern, "pattern")),
      collapse == nullptr ? false : Flag(collapse, "collapse"), options.table_budget,
      draw_work_limit == nullptr
          ? kDefaultDrawWorkLimit
          : Whole(draw_work_limit, std::numeric_limits<std::uint64_t>::max(), "draw_work_limit")};
  if (table_budget != nullptr && table_budget != Py_None) {
    source.table_budget = static_cast<std::size_t>(
        Whole(table_budget, std::numeric_limits<std::size_t>::max(), "table_budget"));
  }
  if (dictionary != nullptr && dictionary != Py_None) {
    if (Py_TYPE(dictionary) == letters_type) {
      source.letters = Self<Letters>(dictionary).compiled;
    } else if (py::isinstance(dictionary, py::module_::import("collections.abc").attr("Mapping"))) {
      source.letters = SharedLetters(DictionaryOf(dictionary));
    } else {
      Raise(PyExc_TypeError,
            std::string("dictionary must be a mapping, a skelwy.Letters or None, not ") +
                Py_TYPE(dictionary)->tp_name);
    }
  }
  options = OptionsOf(source);
  skelwy::Result<skelwy::Pattern> compiled = [&] {
    if (source.text.size() < kShortPattern) return skelwy::Pattern::Compile(source.text, options);
    const Unlocked unlocked;
    return skelwy::Pattern::Compile(source.text, options);
  }();
  if (!compiled.ok()) RaisePatternError(compiled.error(), source.text);
  const bool short_draws = source.text.size() < kShortPattern;
  const bool budget_given = table_budget != nullptr && table_budget != Py_None;
  return py::cast(
      CompiledPattern{std::move(compiled).value(), std::move(source), short_draws, budget_given});
}

std::string Repr(const CompiledPattern& p) {
  // As re shows a pattern: the first 200 characters at most.
  py::str text = Str(p.source.text);
  if (py::len(text) > 200) text = text[py::slice(0, 200, 1)];
  std::string out = "skelwy.compile(" + py::repr(text).cast<std::string>();
  if (p.source.collapse) out += ", collapse=True";
  if (p.source.letters) out += ", dictionary={...}";
  if (p.source.table_budget != skelwy::Options{}.table_budget) {
    out += ", table_budget=" + std::to_string(p.source.table_budget);
  }
  if (p.source.draw_work_limit != kDefaultDrawWorkLimit) {
    out += ", draw_work_limit=" + std::to_string(p.source.draw_work_limit);
  }
  return out + ")";
}

std::string CountRepr(const skelwy::NameCount& n) {
  // A bound that is neither of the first two reads as AT_LEAST, so a new kind of bound would need
  // a branch here.
  const char* bound = n.bound == skelwy::NameCount::Bound::kExact      ? "EXACT"
                      : n.bound == skelwy::NameCount::Bound::kMoreThan ? "MORE_THAN"
                                                                       : "AT_LEAST";
  return "skelwy.Count(count=" + std::to_string(n.count) + ", bound=Bound." + bound + ")";
}

constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max() - 1;
constexpr std::uint64_t kDefaultCap = std::uint64_t{1} << 20;

// The limits of counting or listing names: at most `max_names` of them,
// within `max_work` units of work (None: the library's default).
skelwy::CountOptions Limits(PyObject* max_names, const char* what, PyObject* max_work) {
  skelwy::CountOptions limits;
  limits.max_names = max_names == nullptr ? kDefaultCap : Whole(max_names, kNoCap, what);
  if (max_work != nullptr && max_work != Py_None) {
    limits.max_work = Whole(max_work, std::numeric_limits<std::uint64_t>::max(), "max_work");
  }
  return limits;
}

// --- The methods of Pattern -------------------------------------------------

constexpr Signature kDraw{"draw", {"rng"}, 1, 1, 0};
py::object Draw(PyObject* self, const Arguments& a) {
  CompiledPattern& p = Self<CompiledPattern>(self);
  Random* rng = RngOf(a[0]);
  skelwy::Result<std::string> name = [&] {
    if (p.short_draws) {
      // Idle() may let the GIL go while it waits; ForDraw() does not.
      skelwy::RandomSource& gen = rng ? rng->Idle() : ThreadGenerator();
      return ForDraw(p).TryDraw(gen);
    }
    return Long(rng, [&](skelwy::RandomSource& gen, Unlocked&) { return p.pattern.TryDraw(gen); });
  }();
  if (!name.ok()) RaiseWorkLimit();
  return Str(*name);
}

// The threads argument of a batch: None for the generator's own stream,
// drawn on this thread; a whole number for the seeded stream of the
// generator's next word, drawn on that many threads (0: one per core).
std::optional<unsigned> ThreadsOf(PyObject* threads) {
  if (threads == nullptr || threads == Py_None) return std::nullopt;
  // More threads than this would be a mistake, not a machine.
  return static_cast<unsigned>(Whole(threads, 4096, "threads"));
}

// Makes str of the names of `batch` from `made` on, into the list `out`;
// between parts of kPart, asks for signals.
void Fill(PyObject* out, const skelwy::Batch& batch, std::size_t& made) {
  for (std::size_t i = 0; i < batch.size(); ++i, ++made) {
    PyObject* name = NewStr(batch[i], true);
    if (name == nullptr) throw py::error_already_set();
    PyList_SET_ITEM(out, static_cast<Py_ssize_t>(made), name);
    if ((i + 1) % kPart == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
}

constexpr Signature kDrawMany{"draw_many", {"count", "rng", "threads"}, 3, 2, 1};
py::object DrawMany(PyObject* self, const Arguments& a) {
  CompiledPattern& p = Self<CompiledPattern>(self);
  const std::int64_t count = DrawCount(a[0]);
  Random* rng = RngOf(a[1]);
  const std::optional<unsigned> threads = ThreadsOf(a[2]);
  const skelwy::Pattern pattern = ForBatch(p, count);
  PyObject* out = PyList_New(static_cast<Py_ssize_t>(count));
  if (out == nullptr) throw py::error_already_set();
  auto list = py::reinterpret_steal<py::object>(out);
  // The names made so far: a list left unfinished by an error holds only
  // those, so that freeing it does not read the rest of its room.
  std::size_t made = 0;
  try {
    if (threads) {
      // Seeded with the generator's next word, taken back if the call raises.
      WithGenerator(rng, [&](skelwy::RandomSource& gen) {
        skelwy::BatchOptions options;
        options.threads = *threads;
        skelwy::Batch batch(16);
        const std::uint64_t seed = gen();
        const skelwy::Result<std::size_t> drawn = [&]() -> skelwy::Result<std::size_t> {
          Unlocked unlocked;
          options.interrupt = {&Unlocked::CheckOrStop, &unlocked};
          try {
            return pattern.TryDrawBatch(static_cast<std::size_t>(count), seed, batch, options);
          } catch (const Unlocked::Stopped&) {
            return std::size_t{0};
          }
        }();
        // What a signal handler raised, now that the GIL is back.
        if (PyErr_Occurred()) throw py::error_already_set();
        if (!drawn.ok()) RaiseWorkLimit();
        Fill(out, batch, made);
        return 0;
      });
      return list;
    }
    const bool unlock = count >= kShortDraws || !p.short_draws;
    WithGenerator(rng, [&](skelwy::RandomSource& gen) {
      // Drawn in parts, each made into str while the memory it was drawn
      // into is still in the cache: a batch drawn in parts is the batch
      // drawn at once. The batch is the thread's, to keep its memory.
      static thread_local skelwy::Batch batch(16);
      while (made < static_cast<std::size_t>(count)) {
        const std::size_t part = std::min(static_cast<std::size_t>(count) - made, kPart);
        batch.clear();
        const skelwy::Result<std::size_t> drawn = [&] {
          if (!unlock) return pattern.TryDrawBatch(part, gen, batch);
          const Unlocked unlocked;
          return pattern.TryDrawBatch(part, gen, batch);
        }();
        if (!drawn.ok()) RaiseWorkLimit();
        Fill(out, batch, made);
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      }
      return 0;
    });
  } catch (...) {
    Py_SET_SIZE(reinterpret_cast<PyVarObject*>(out), static_cast<Py_ssize_t>(made));
    throw;
  }
  return list;
}

constexpr Signature kDistinctNames{"distinct_names", {"count", "rng", "threads"}, 3, 2, 1};
py::object DistinctNames(PyObject* self, const Arguments& a) {
  CompiledPattern& p = Self<CompiledPattern>(self);
  const auto count =
      static_cast<std::int64_t>(Whole(a[0], std::numeric_limits<std::int64_t>::max(), "count"));
  Random* rng = RngOf(a[1]);
  const std::optional<unsigned> threads = ThreadsOf(a[2]);
  const skelwy::Pattern pattern = ForBatch(p, count);
  using Names = skelwy::Result<std::vector<std::string>>;
  // Raised while the generator is held, so that it is left as it was.
  const auto whole = [](Names names) {
    if (!names.ok()) RaiseWorkLimit();
    return std::move(names).value();
  };
  const std::vector<std::string> names = [&] {
    if (threads) {
      // Seeded with the generator's next word, taken back if the call raises.
      return WithGenerator(rng, [&](skelwy::RandomSource& gen) {
        skelwy::BatchOptions options;
        options.threads = *threads;
        const std::uint64_t seed = gen();
        Names found = [&]() -> Names {
          Unlocked unlocked;
          options.interrupt = {&Unlocked::CheckOrStop, &unlocked};
          try {
            return pattern.TryDistinctNames(count, seed, options);
          } catch (const Unlocked::Stopped&) {
            return std::vector<std::string>();
          }
        }();
        // What a signal handler raised, now that the GIL is back.
        if (PyErr_Occurred()) throw py::error_already_set();
        return whole(std::move(found));
      });
    }
    if (count < kShortDraws && p.short_draws) {
      return WithGenerator(rng, [&](skelwy::RandomSource& gen) {
        return whole(pattern.TryDistinctNames(count, gen));
      });
    }
    return Long(
        rng,
        [&](skelwy::RandomSource& gen, Unlocked& unlocked) -> Names {
          if (PyThread_get_thread_ident() != main_thread) {
            return pattern.TryDistinctNames(count, gen);
          }
          // Only this thread sees Ctrl-C: it draws through a generator that
          // asks for it now and then.
          Polled polled{gen, unlocked};
          try {
            return pattern.TryDistinctNames(count, polled);
          } catch (const Polled::Stop&) {
            return std::vector<std::string>();
          }
        },
        whole);
  }();
  return ListOf(names, names.size());
}

constexpr Signature kCountNames{"count_names", {"cap", "max_work"}, 2, 1, 0};
py::object CountNames(PyObject* self, const Arguments& a) {
  const CompiledPattern& p = Self<CompiledPattern>(self);
  skelwy::CountOptions limits = Limits(a[0], "cap", a[1]);
  skelwy::NameCount n;
  {
    Unlocked unlocked;
    limits.interrupt = {&Unlocked::Check, &unlocked};
    n = p.pattern.CountNames(limits);
  }
  // What a signal handler raised, now that the GIL is back.
  if (PyErr_Occurred()) throw py::error_already_set();
  return py::cast(n);
}

constexpr Signature kCountWays{"count_ways", {"cap"}, 1, 1, 0};
py::object CountWays(PyObject* self, const Arguments& a) {
  const CompiledPattern& p = Self<CompiledPattern>(self);
  const std::uint64_t cap =
      a[0] == nullptr || a[0] == Py_None ? kNoCap : Whole(a[0], kNoCap, "cap");
  // One pass over the program: as long as a draw.
  const std::uint64_t ways = [&] {
    if (p.short_draws) return p.pattern.CountWays(cap);
    const Unlocked unlocked;
    return p.pattern.CountWays(cap);
  }();
  if (ways > cap) return py::cast(skelwy::NameCount{cap, skelwy::NameCount::Bound::kMoreThan});
  return py::cast(skelwy::NameCount{ways, skelwy::NameCount::Bound::kExact});
}

constexpr Signature kNames{"names", {"max_names", "max_work"}, 2, 1, 0};
py::object Names(PyObject* self, const Arguments& a) {
  const CompiledPattern& p = Self<CompiledPattern>(self);
  skelwy::CountOptions limits = Limits(a[0], "max_names", a[1]);
  std::vector<std::string> names;
  skelwy::NameCount n;
  {
    Unlocked unlocked;
    limits.interrupt = {&Unlocked::Check, &unlocked};
    n = p.pattern.ForEachName(limits, [&names](std::string_view name) {
      names.emplace_back(name);
      return true;
    });
  }
  if (PyErr_Occurred()) throw py::error_already_set();
  if (n.bound == skelwy::NameCount::Bound::kMoreThan) {
    Raise(PyExc_ValueError,
          "the pattern makes more than " + std::to_string(limits.max_names) + " names");
  }
  if (n.bound == skelwy::NameCount::Bound::kAtLeast) {
    Raise(PyExc_ValueError, "listing the names took more than " + std::to_string(limits.max_work) +
                                " units of work, with " + std::to_string(n.count) + " found");
  }
  return ListOf(names, names.size());
}

constexpr Signature kCanMake{"can_make", {"name", "max_work"}, 2, 1, 1};
py::object CanMake(PyObject* self, const Arguments& a) {
  const CompiledPattern& p = Self<CompiledPattern>(self);
  if (!PyUnicode_Check(a[0])) {
    Raise(PyExc_TypeError, std::string("name must be str, not ") + Py_TYPE(a[0])->tp_name);
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(a[0], &size);
  if (data == nullptr) throw py::error_already_set();
  // A copy: the str's UTF-8 is read without the GIL.
  const std::string name(data, static_cast<std::size_t>(size));
  skelwy::CountOptions limits;
  if (a[1] != nullptr && a[1] != Py_None) {
    limits.max_work = Whole(a[1], std::numeric_limits<std::uint64_t>::max(), "max_work");
  }
  skelwy::MatchResult match;
  {
    Unlocked unlocked;
    limits.interrupt = {&Unlocked::Check, &unlocked};
    match = p.pattern.CanMake(name, limits);
  }
  if (PyErr_Occurred()) throw py::error_already_set();
  if (match.answer == skelwy::MatchResult::Answer::kUnknown) {
    Raise(PyExc_ValueError, "finding whether the pattern makes the name took more than " +
                                std::to_string(limits.max_work) + " units of work");
  }
  return py::bool_(match.yes());
}

constexpr Signature kEq{"__eq__", {"other"}, 1, 1, 1};
py::object PatternEq(PyObject* self, const Arguments& a) {
  if (Py_TYPE(a[0]) != pattern_type) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
  return py::bool_(Self<CompiledPattern>(self).source == Self<CompiledPattern>(a[0]).source);
}

constexpr Signature kHash{"__hash__", {}, 0, 0, 0};
py::object PatternHash(PyObject* self, const Arguments&) {
  const Source& s = Self<CompiledPattern>(self).source;
  return py::int_(py::hash(py::make_tuple(Str(s.text), s.collapse, s.letters.has_value())));
}

constexpr Signature kRepr{"__repr__", {}, 0, 0, 0};
py::object PatternRepr(PyObject* self, const Arguments&) {
  return Str(Repr(Self<CompiledPattern>(self)));
}

// A Pattern is immutable: its copies are itself.
constexpr Signature kPatternCopy{"__copy__", {}, 0, 0, 0};
py::object PatternCopy(PyObject* self, const Arguments&) {
  Self<CompiledPattern>(self);
  return py::reinterpret_borrow<py::object>(self);
}
constexpr Signature kPatternDeepCopy{"__deepcopy__", {"memo"}, 1, 1, 1};
py::object PatternDeepCopy(PyObject* self, const Arguments&) { return PatternCopy(self, {}); }

// --- The methods of Random --------------------------------------------------

// A seed as random.Random takes one, mapped to the engine's 64-bit seed
// the same way on every platform: an int (or anything with __index__),
// negative or of any size, modulo 2**64, so that Random(n) for n below
// 2**64 is RandomSource(n) and Random(-1) is RandomSource(2**64 - 1), as
// C++ converts it; a str (as its UTF-8), bytes or bytearray, the first
// eight bytes of its SHA-512, high byte first; None, a seed from the system.
std::uint64_t SeedOf(PyObject* seed) {
  if (seed == nullptr || seed == Py_None) return skelwy::SystemSeed();
  if (PyUnicode_Check(seed) || PyBytes_Check(seed) || PyByteArray_Check(seed)) {
    py::object data = py::reinterpret_borrow<py::object>(seed);
    if (PyUnicode_Check(seed)) {
      PyObject* utf8 = PyUnicode_AsUTF8String(seed);
      if (utf8 == nullptr) throw py::error_already_set();
      data = py::reinterpret_steal<py::object>(utf8);
    }
    const std::string digest =
        py::module_::import("hashlib").attr("sha512")(data).attr("digest")().cast<std::string>();
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | static_cast<unsigned char>(digest[i]);
    return value;
  }
  PyObject* index = PyNumber_Index(seed);
  if (index == nullptr) {
    PyErr_Clear();
    Raise(PyExc_TypeError, std::string("seed must be an int, str, bytes, bytearray or None, not ") +
                               Py_TYPE(seed)->tp_name);
  }
  const auto number = py::reinterpret_steal<py::object>(index);
  const unsigned long long value = PyLong_AsUnsignedLongLongMask(number.ptr());
  if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    throw py::error_already_set();
  }
  return value;
}

constexpr Signature kSeed{"seed", {"seed"}, 1, 1, 0};
py::object Reseed(PyObject* self, const Arguments& a) {
  Self<Random>(self).Seed(SeedOf(a[0]));
  return py::none();
}

constexpr Signature kGetState{"getstate", {}, 0, 0, 0};
py::object GetState(PyObject* self, const Arguments&) {
  return Str(Self<Random>(self).Idle().SaveState());
}

// A generator continued from the text getstate() gave.
void Restore(Random& random, py::handle state) {
  if (!PyUnicode_Check(state.ptr())) {
    Raise(PyExc_TypeError, std::string("state must be str, not ") + Py_TYPE(state.ptr())->tp_name);
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(state.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();
  if (!random.Idle().RestoreState(std::string_view(data, static_cast<std::size_t>(size)))) {
    Raise(PyExc_ValueError,
          "state must be 64 lower-case hexadecimal digits, not all zero, as getstate() gives");
  }
}

constexpr Signature kSetState{"setstate", {"state"}, 1, 1, 1};
py::object SetState(PyObject* self, const Arguments& a) {
  Restore(Self<Random>(self), a[0]);
  return py::none();
}

constexpr Signature kCopy{"__copy__", {}, 0, 0, 0};
py::object CopyRandom(PyObject* self, const Arguments&) {
  Random& random = Self<Random>(self);
  auto copy = std::make_unique<Random>(random.seed());
  copy->Idle() = random.Idle();
  return py::cast(std::move(copy));
}

constexpr Signature kDeepCopy{"__deepcopy__", {"memo"}, 1, 1, 1};
py::object DeepCopyRandom(PyObject* self, const Arguments&) { return CopyRandom(self, {}); }

constexpr Signature kNextWord{"__call__", {}, 0, 0, 0};
py::object NextWord(PyObject* self, const Arguments&) {
  return py::int_(Self<Random>(self).Idle()());
}

// --- The methods of Letters -------------------------------------------------

// The letters of a mapping, checked and compiled.
std::unique_ptr<Letters> LettersOf(PyObject* mapping) {
  if (Py_TYPE(mapping) == letters_type) return std::make_unique<Letters>(Self<Letters>(mapping));
  if (!py::isinstance(mapping, py::module_::import("collections.abc").attr("Mapping"))) {
    Raise(PyExc_TypeError, std::string("mapping must be a mapping of letters to texts, not ") +
                               Py_TYPE(mapping)->tp_name);
  }
  skelwy::Result<skelwy::CompiledDictionary> compiled =
      skelwy::CompiledDictionary::Compile(DictionaryOf(mapping));
  if (!compiled.ok()) RaiseDictionaryError(compiled.error());
  return std::make_unique<Letters>(Letters{std::move(compiled).value()});
}

constexpr Signature kToDict{"to_dict", {}, 0, 0, 0};
py::object LettersToDict(PyObject* self, const Arguments&) {
  return DictOf(Self<Letters>(self).compiled.ToDictionary());
}

constexpr Signature kLen{"__len__", {}, 0, 0, 0};
py::object LettersLen(PyObject* self, const Arguments&) {
  return py::int_(Self<Letters>(self).compiled.size());
}

py::object LettersEq(PyObject* self, const Arguments& a) {
  if (Py_TYPE(a[0]) != letters_type) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
  return py::bool_(Self<Letters>(self).compiled.ToDictionary() ==
                   Self<Letters>(a[0]).compiled.ToDictionary());
}

py::object LettersRepr(PyObject* self, const Arguments&) {
  return Str("<skelwy.Letters of " + std::to_string(Self<Letters>(self).compiled.size()) +
             " letters>");
}

// --- The module's functions --------------------------------------------------

constexpr Signature kCompile{
    "compile", {"pattern", "collapse", "dictionary", "table_budget", "draw_work_limit"}, 5, 1, 1};
py::object CompileCall(PyObject*, const Arguments& a) {
  return Compile(a[0], a[1], a[2], a[3], a[4]);
}

constexpr Signature kTemplate{"template", {"name"}, 1, 1, 1};
py::object TemplateCall(PyObject*, const Arguments& a) {
  if (!PyUnicode_Check(a[0])) {
    Raise(PyExc_TypeError, std::string("name must be str, not ") + Py_TYPE(a[0])->tp_name);
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(a[0], &size);
  if (data == nullptr) {
    // A str with no UTF-8 names no template.
    PyErr_Clear();
    PyErr_SetObject(PyExc_KeyError, a[0]);
    throw py::error_already_set();
  }
  const std::string_view name(data, static_cast<std::size_t>(size));
  skelwy::Result<skelwy::Pattern> pattern = skelwy::Pattern::FromTemplate(name);
  const skelwy::Template* t = skelwy::FindTemplate(name);
  if (!pattern.ok() || t == nullptr) {
    PyErr_SetObject(PyExc_KeyError, a[0]);
    throw py::error_already_set();
  }
  // What FromTemplate compiles with: the collapser, and the library's
  // other defaults, which set no work limit (no template's draw comes near
  // the command line's).
  const skelwy::Options options;
  return py::cast(CompiledPattern{
      std::move(pattern).value(),
      Source{std::string(t->pattern), true, options.table_budget, options.draw_work_limit},
      t->pattern.size() < kShortPattern, false});
}

// Names given in this many bytes or more are learned without the GIL.
constexpr std::size_t kLongLearning = std::size_t{1} << 16;

constexpr Signature kLearn{"learn", {"names", "units"}, 2, 1, 1};
py::object LearnCall(PyObject*, const Arguments& a) {
  if (PyUnicode_Check(a[0]) || PyBytes_Check(a[0])) {
    Raise(PyExc_TypeError,
          std::string("names must be an iterable of str, not ") + Py_TYPE(a[0])->tp_name);
  }
  skelwy::LearnOptions options;
  if (a[1] != nullptr) {
    static constexpr std::pair<const char*, skelwy::LearnUnits> kUnits[] = {
        {"auto", skelwy::LearnUnits::kAuto},
        {"runs", skelwy::LearnUnits::kRuns},
        {"syllables", skelwy::LearnUnits::kSyllables},
        {"syllables_and_endings", skelwy::LearnUnits::kSyllablesAndEndings}};
    const std::string_view units = Utf8(a[1], "units");
    const auto* found = std::find_if(std::begin(kUnits), std::end(kUnits),
                                     [&](const auto& u) { return units == u.first; });
    if (found == std::end(kUnits)) {
      Raise(PyExc_ValueError,
            "units must be 'auto', 'runs', 'syllables' or 'syllables_and_endings', not " +
                py::repr(a[1]).cast<std::string>());
    }
    options.units = found->second;
  }
  PyObject* fast = PySequence_Fast(a[0], "names must be an iterable of str");
  if (fast == nullptr) throw py::error_already_set();
  const auto items = py::reinterpret_steal<py::object>(fast);
  // Copies: they are read without the GIL.
  std::vector<std::string> names;
  std::size_t bytes = 0;
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast); ++i) {
    PyObject* name = PySequence_Fast_GET_ITEM(fast, i);
    if (!PyUnicode_Check(name)) {
      Raise(PyExc_TypeError,
            "names[" + std::to_string(i) + "] must be str, not " + Py_TYPE(name)->tp_name);
    }
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(name, &size);
    if (data == nullptr) throw py::error_already_set();
    names.emplace_back(data, static_cast<std::size_t>(size));
    bytes += names.back().size();
  }
  skelwy::Result<skelwy::Learned> learned = [&] {
    if (bytes < kLongLearning) return skelwy::Learn(names, options);
    const Unlocked unlocked;
    return skelwy::Learn(names, options);
  }();
  if (!learned.ok()) {
    const skelwy::Error& error = learned.error();
    if (error.code() == skelwy::ErrorCode::kInvalidText && error.has_position()) {
      Raise(PyExc_ValueError, "names[" + std::to_string(error.position()) +
                                  "] is empty or holds a control character (invalid text)");
    }
    Raise(PyExc_ValueError, error.Text());
  }
  // Compiled as it was learned to be: with its dictionary, not collapsed.
  skelwy::Result<skelwy::CompiledDictionary> letters =
      skelwy::CompiledDictionary::Compile(learned->dictionary);
  if (!letters.ok()) RaiseDictionaryError(letters.error());
  Source source{std::move(learned->pattern), false, skelwy::Options{}.table_budget,
                kDefaultDrawWorkLimit, std::move(letters).value()};
  skelwy::Result<skelwy::Pattern> compiled =
      skelwy::Pattern::Compile(source.text, OptionsOf(source));
  if (!compiled.ok()) RaisePatternError(compiled.error(), source.text);
  const bool short_draws = source.text.size() < kShortPattern;
  return py::cast(
      CompiledPattern{std::move(compiled).value(), std::move(source), short_draws, false});
}

constexpr Signature kTemplates{"templates", {}, 0, 0, 0};
py::object TemplatesCall(PyObject*, const Arguments&) {
  py::dict out;
  for (const skelwy::Template& t : skelwy::Templates()) out[Str(t.name)] = Str(t.pattern);
  return out;
}

constexpr Signature kSymbols{"symbols", {}, 0, 0, 0};
py::object SymbolsCall(PyObject*, const Arguments&) {
  py::dict out;
  for (const skelwy::Symbol& s : skelwy::Symbols()) out[Letter(s.letter)] = Str(s.meaning);
  return out;
}

constexpr Signature kBuiltinDictionary{"builtin_dictionary", {}, 0, 0, 0};
py::object BuiltinDictionaryCall(PyObject*, const Arguments&) {
  return DictOf(skelwy::BuiltinDictionary());
}

// Matches the arguments of a call that pybind11 hands over as a tuple and
// a dict (a constructor's) to `s`.
void MatchTuple(const Signature& s, const py::args& args, const py::kwargs& kwargs,
                Arguments& out) {
  std::vector<PyObject*> all;
  for (const py::handle arg : args) all.push_back(arg.ptr());
  py::list names;
  for (const auto& [key, value] : kwargs) {
    names.append(key);
    all.push_back(value.ptr());
  }
  const py::tuple kwnames(names);
  Match(s, all.data(), static_cast<Py_ssize_t>(args.size()),
        kwargs.empty() ? nullptr : kwnames.ptr(), out);
}

constexpr Signature kRandomInit{"Random", {"seed"}, 1, 1, 0};
constexpr Signature kLettersInit{"Letters", {"mapping"}, 1, 1, 1};

}  // namespace
}  // namespace skelwy_python

namespace {
using namespace skelwy_python;  // NOLINT: the module's own namespace

// The docstrings that name the engine's letters and defaults are made from
// them when the module loads, and kept, as the methods are, for its life.
const char* Kept(std::string text) {
  static auto* kept = new std::vector<std::unique_ptr<std::string>>;  // never freed
  return kept->emplace_back(std::make_unique<std::string>(std::move(text)))->c_str();
}

std::string Utf8Of(char32_t letter) { return Letter(letter).cast<std::string>(); }

// The built-in letters, "s v V ...", in the engine's order.
std::string LetterList() {
  std::string out;
  for (const skelwy::Symbol& s : skelwy::Symbols()) {
    if (!out.empty()) out += ' ';
    out += Utf8Of(s.letter);
  }
  return out;
}

// `text` with each mark in it ("{limit}") replaced by its value.
std::string Filled(std::string text,
                   std::initializer_list<std::pair<std::string_view, std::string>> values) {
  for (const auto& [mark, value] : values) {
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

static_assert(std::has_single_bit(kDefaultDrawWorkLimit),
              "compile()'s docstring writes the default limit as a power of two");

std::string CompileDoc() {
  return Filled(
      "compile($module, /, pattern, *, collapse=False, dictionary=None,\n"
      "        table_budget=None, draw_work_limit={limit})\n--\n\n"
      "Compiles pattern, its surrounding white space trimmed. collapse shortens\n"
      "runs of repeated letters in every name as the command line does (runs of\n"
      "a, h, i, j, q, u, v, w, x and y to one letter, others to two); off by\n"
      "default, as in the C++ library: pass collapse=True for the command\n"
      "line's names.\n"
      "dictionary maps symbol letters (one character each) to lists of texts,\n"
      "each drawn equally often, in place of the built-in letters; a letter\n"
      "with an empty list stands for itself.\n"
      "table_budget is how many 8-byte entries the pattern may spend on tables\n"
      "that draw a small group of groups in one pick (None: the library's\n"
      "default, {budget}): a speed-up for drawing many names, paid for once when\n"
      "compiling, that never changes a name. The command line gives one entry\n"
      "per eight draws, up to 2**20.\n"
      "draw_work_limit is the most work one draw may take, in bytes its\n"
      "wrappers go over (0: no limit; the default, 2**{power}, is a fraction of a\n"
      "second). Only capitalizers nested around letters whose casing does not\n"
      "compose (such as 'ß'), or reversers around dictionary texts that are\n"
      "not valid UTF-8, cost more than the pattern and its name; past the\n"
      "limit draw() raises WorkLimitError. The command line sets no limit.\n\n"
      "Raises PatternError when the pattern does not compile.",
      {{"{limit}", std::to_string(kDefaultDrawWorkLimit)},
       {"{power}", std::to_string(std::countr_zero(kDefaultDrawWorkLimit))},
       {"{budget}", std::to_string(skelwy::Options{}.table_budget)}});
}

std::string SymbolsDoc() {
  const skelwy::Symbol& first = skelwy::Symbols().front();
  return Filled(
      "symbols($module, /)\n--\n\n"
      "The built-in symbol letters, {letters}, with what each\n"
      "stands for ('{first}': '{meaning}', ...).",
      {{"{letters}", LetterList()},
       {"{first}", Utf8Of(first.letter)},
       {"{meaning}", std::string(first.meaning)}});
}

// The methods and functions, which must outlive the module.
PyMethodDef pattern_methods[] = {
    Method<kDraw, Draw>("draw($self, /, rng=None)\n--\n\n"
                        "One name, from rng (a skelwy.Random), or from the calling thread's own\n"
                        "generator, seeded from the system, when rng is None. Raises\n"
                        "WorkLimitError when the draw would take more work than the pattern's\n"
                        "draw_work_limit."),
    Method<kDrawMany, DrawMany>(
        "draw_many($self, /, count, rng=None, *, threads=None)\n--\n\n"
        "count names, duplicates kept: the names that count calls of draw() with\n"
        "the same rng would give, drawn without the GIL when there are many.\n"
        "With threads (0: one per core, at most 4096, or OverflowError), the\n"
        "names of the C++ library's seeded batch (DrawBatch with a seed) of the\n"
        "seed rng gives next, one word, drawn on that many threads: the same\n"
        "names for any number of them.\n"
        "Raises WorkLimitError when a draw would take more work than the\n"
        "pattern's draw_work_limit, as draw() does. Ctrl-C stops a long call\n"
        "(KeyboardInterrupt); a call that raises leaves rng as it was."),
    Method<kDistinctNames, DistinctNames>(
        "distinct_names($self, /, count, rng=None, *, threads=None)\n--\n\n"
        "The distinct names of count draws, in the order first drawn: exactly the\n"
        "C++ library's Pattern::DistinctNames for the same pattern, options and\n"
        "seed. Drawing stops once every name the pattern can make is in hand,\n"
        "which leaves the same list as drawing on would. With threads (0: one\n"
        "per core, at most 4096), the distinct names of the seeded batch of the seed rng gives\n"
        "next, found on that many threads, the same for any number of them.\n"
        "Many draws run without the GIL, and Ctrl-C stops them\n"
        "(KeyboardInterrupt). Raises WorkLimitError when a draw would take more\n"
        "work than the pattern's draw_work_limit; a call that raises leaves rng\n"
        "as it was."),
    Method<kCountNames, CountNames>(
        "count_names($self, /, cap=1048576, *, max_work=None)\n--\n\n"
        "The number of distinct names the pattern can make, found within max_work\n"
        "units of work (about a step of the program or a byte written or kept;\n"
        "None: the library's default, 2**22, some 10 to 20 ms): EXACT when\n"
        "counted whole; MORE_THAN with count equal to cap when there are more\n"
        "than cap; AT_LEAST, with the names found, when the work ran out first.\n"
        "Runs without the GIL; Ctrl-C stops it (KeyboardInterrupt)."),
    Method<kCountWays, CountWays>(
        "count_ways($self, /, cap=None)\n--\n\n"
        "The number of ways through the pattern, one per combination of choices,\n"
        "found in one pass without drawing: EXACT, or MORE_THAN with count equal\n"
        "to cap (None: 2**64 - 2)."),
    Method<kNames, Names>("names($self, /, max_names=1048576, *, max_work=None)\n--\n\n"
                          "Every distinct name the pattern can make, once each, in the order of\n"
                          "the first way through it that makes it, as count_names() counts them.\n"
                          "Raises ValueError when there are more than max_names names, or when\n"
                          "max_work units of work (None: the library's default) do not find them\n"
                          "all. Runs without the GIL; Ctrl-C stops it (KeyboardInterrupt)."),
    Method<kCanMake, CanMake>(
        "can_make($self, /, name, *, max_work=None)\n--\n\n"
        "Whether some draw makes exactly name (collapsed when the pattern\n"
        "collapses; case and every character count), found without drawing, in\n"
        "time about linear in the pattern times the name. Raises ValueError when\n"
        "max_work units of work (None: the library's default, 2**22) do not\n"
        "settle it, as for a wrapper around a group of very many texts. Runs\n"
        "without the GIL; Ctrl-C stops it (KeyboardInterrupt)."),
    Method<kEq, PatternEq>("__eq__($self, other, /)\n--\n\nReturn self==other."),
    Method<kHash, PatternHash>("__hash__($self, /)\n--\n\nReturn hash(self)."),
    Method<kRepr, PatternRepr>("__repr__($self, /)\n--\n\nReturn repr(self)."),
    Method<kPatternCopy, PatternCopy>("__copy__($self, /)\n--\n\nThe pattern itself."),
    Method<kPatternDeepCopy, PatternDeepCopy>(
        "__deepcopy__($self, memo, /)\n--\n\nThe pattern itself."),
};

PyMethodDef random_methods[] = {
    Method<kNextWord, NextWord>(
        "__call__($self, /)\n--\n\nThe next 64 random bits, as an int in [0, 2**64)."),
    Method<kSeed, Reseed>("seed($self, /, seed=None)\n--\n\n"
                          "Starts the generator again from seed, as Random(seed) would: from the\n"
                          "system when seed is None."),
    Method<kGetState, GetState>(
        "getstate($self, /)\n--\n\n"
        "The generator's state, as the text every binding of skelwy saves it in:\n"
        "64 lower-case hexadecimal digits. setstate() continues from it."),
    Method<kSetState, SetState>(
        "setstate($self, state, /)\n--\n\n"
        "Continues the stream that getstate() gave state from. Raises ValueError\n"
        "for any other text."),
    Method<kCopy, CopyRandom>("__copy__($self, /)\n--\n\nA new generator in this one's state."),
    Method<kDeepCopy, DeepCopyRandom>(
        "__deepcopy__($self, memo, /)\n--\n\nA new generator in this one's state."),
};

PyMethodDef letters_methods[] = {
    Method<kToDict, LettersToDict>(
        "to_dict($self, /)\n--\n\nThe letters and their texts, as a new dict of lists."),
    Method<kLen, LettersLen>("__len__($self, /)\n--\n\nThe number of letters."),
    Method<kEq, LettersEq>("__eq__($self, other, /)\n--\n\nReturn self==other."),
    Method<kRepr, LettersRepr>("__repr__($self, /)\n--\n\nReturn repr(self)."),
};

PyMethodDef functions[] = {
    Method<kCompile, CompileCall>(nullptr),  // CompileDoc(), when the module loads
    Method<kTemplate, TemplateCall>(
        "template($module, /, name)\n--\n\n"
        "The pattern the command line uses for the built-in template named\n"
        "exactly name: its pattern compiled with collapse=True and no work\n"
        "limit, so that it draws the command line's names. Raises KeyError for\n"
        "a name that is no template's (see templates())."),
    Method<kLearn, LearnCall>(
        "learn($module, /, names, *, units='auto')\n--\n\n"
        "A pattern learned from names, an iterable of str: its .pattern and\n"
        ".dictionary show what was learned, a pattern of name shapes over letters\n"
        "of its own, and it makes every one of names exactly, and new names in\n"
        "their style. It is compiled as learned, without collapse=True. units\n"
        "says what pieces the names are cut into: 'runs' (each run of vowels\n"
        "and of the rest), 'syllables', 'syllables_and_endings', or 'auto' (the\n"
        "default), which measures on the names which suits them. The same names\n"
        "in any order learn the same pattern. Raises ValueError for no names or\n"
        "a name that is empty or holds a control character, TypeError for one\n"
        "that is not a str."),
    Method<kTemplates, TemplatesCall>(
        "templates($module, /)\n--\n\n"
        "The built-in templates, name to pattern, in order of name: compile a\n"
        "template's pattern as any other, or get the command line's with\n"
        "template(name)."),
    Method<kSymbols, SymbolsCall>(nullptr),  // SymbolsDoc(), when the module loads
    Method<kBuiltinDictionary, BuiltinDictionaryCall>(
        "builtin_dictionary($module, /)\n--\n\n"
        "The texts of the built-in symbol letters: a start for a dictionary of\n"
        "one's own to give compile()."),
};

}  // namespace

PYBIND11_MODULE(_skelwy, m) {
  m.doc() = "The skelwy engine's binding; use the package skelwy.";
  // pybind11 names the classes and functions after the scope's __module__
  // when it has one: they are the package's, skelwy.Pattern and so on, in
  // signatures, help() and pickles alike.
  m.attr("__module__") = "skelwy";
  // Each docstring starts with its signature in Python's own terms.
  py::options options;
  options.disable_function_signatures();
  main_thread =
      py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();

  error_code_enum = AddIntEnum<skelwy::ErrorCode>(
      m, "ErrorCode",
      "Why a pattern does not compile, or a draw gave no name.\n\n"
      "EMPTY_STACK: an empty pattern, or a closing bracket with no group open.\n"
      "INVALID_SPLIT: a '|' outside every group.\n"
      "UNBALANCED_GROUP: a group closed by the other kind of bracket, or left open.\n"
      "WORK_LIMIT: a draw would have taken more work than the pattern's\n"
      "    draw_work_limit (WorkLimitError).\n"
      "INVALID_LETTER: a dictionary key that cannot be a symbol letter: a\n"
      "    syntax character of the language, or White_Space.\n"
      "INVALID_TEXT: a dictionary text that is not valid UTF-8.\n"
      "UNKNOWN_TEMPLATE: no template has the name asked for.\n"
      "NO_NAMES: learn() was given no names.",
      {{"EMPTY_STACK", skelwy::ErrorCode::kEmptyStack},
       {"INVALID_SPLIT", skelwy::ErrorCode::kInvalidSplit},
       {"UNBALANCED_GROUP", skelwy::ErrorCode::kUnbalancedGroup},
       {"WORK_LIMIT", skelwy::ErrorCode::kWorkLimit},
       {"INVALID_LETTER", skelwy::ErrorCode::kInvalidLetter},
       {"INVALID_TEXT", skelwy::ErrorCode::kInvalidText},
       {"UNKNOWN_TEMPLATE", skelwy::ErrorCode::kUnknownTemplate},
       {"NO_NAMES", skelwy::ErrorCode::kNoNames}});

  pattern_error =
      AddException(m, "PatternError",
                   "A pattern that does not compile.\n\n"
                   "str() is the command line's text for the error, such as\n"
                   "'pos: 1 error: invalid split' or 'unbalanced group'.\n\n"
                   "Attributes:\n"
                   "    code: the ErrorCode.\n"
                   "    position: the byte offset in the pattern, its surrounding white\n"
                   "        space trimmed, of the character at fault, as str() gives it;\n"
                   "        None where str() gives none.\n"
                   "    open_bracket: for a group left open (UNBALANCED_GROUP without a\n"
                   "        position), the byte offset, counted as position is, of the\n"
                   "        bracket of the innermost group left open; else None.\n"
                   "    pattern: the pattern that was compiled.",
                   PyExc_ValueError, {"code", "position", "open_bracket", "pattern"});

  dictionary_error =
      AddException(m, "DictionaryError",
                   "A dictionary whose keys or texts cannot be symbol letters and their texts.\n\n"
                   "Raised by compile() and Letters(). str() names the key, as the engine\n"
                   "words it ('invalid letter U+003C', 'invalid text for letter U+0073') or\n"
                   "as Python sees it ('dictionary keys must be one character each, ...').\n\n"
                   "Attributes:\n"
                   "    code: ErrorCode.INVALID_LETTER for a key that is no single character,\n"
                   "        a null character, a syntax character of the language (! ~ ( < ) > |)\n"
                   "        or White_Space; ErrorCode.INVALID_TEXT for a text the engine\n"
                   "        refuses, or one holding a null character.\n"
                   "    letter: the key at fault.",
                   PyExc_ValueError, {"code", "letter"});

  work_limit_error =
      AddException(m, "WorkLimitError",
                   "A draw that would take more work than its pattern's draw_work_limit.\n\n"
                   "Raised by Pattern.draw(); str() is 'work limit'. The draw used up the\n"
                   "generator as a finished one would, so the next draw is the one that\n"
                   "would have followed. Compile with a higher draw_work_limit, or 0 for\n"
                   "none, to draw such a name.\n\n"
                   "Attributes:\n"
                   "    code: ErrorCode.WORK_LIMIT.",
                   PyExc_RuntimeError, {"code"});

  bound_enum = AddIntEnum<skelwy::NameCount::Bound>(
      m, "Bound",
      "How a Count relates to the true number.\n\n"
      "EXACT: exactly that many.\n"
      "MORE_THAN: more than that many; the count is the cap asked for.\n"
      "AT_LEAST: at least that many; the work ran out before every way was gone through.",
      {{"EXACT", skelwy::NameCount::Bound::kExact},
       {"MORE_THAN", skelwy::NameCount::Bound::kMoreThan},
       {"AT_LEAST", skelwy::NameCount::Bound::kAtLeast}});

  py::class_<skelwy::NameCount>(m, "Count", py::is_final(),
                                "A number of names or ways, with how far it was counted.")
      .def_property_readonly(
          "count", [](py::handle self) { return Self<skelwy::NameCount>(self.ptr()).count; },
          "The number counted.")
      .def_property_readonly(
          "bound",
          [](py::handle self) {
            return EnumOf(bound_enum, Self<skelwy::NameCount>(self.ptr()).bound);
          },
          "A Bound: EXACT, MORE_THAN or AT_LEAST.")
      .def_property_readonly(
          "exact",
          [](py::handle self) {
            return Self<skelwy::NameCount>(self.ptr()).bound == skelwy::NameCount::Bound::kExact;
          },
          "Whether count is the exact number.")
      .def_property_readonly(
          "work", [](py::handle self) { return Self<skelwy::NameCount>(self.ptr()).work; },
          "The units of work counting took (0 for count_ways(), found without any).")
      .def("__repr__",
           [](py::handle self) { return CountRepr(Self<skelwy::NameCount>(self.ptr())); })
      .def("__eq__",
           [](py::handle self, py::handle other) -> py::object {
             if (Py_TYPE(other.ptr()) != Py_TYPE(self.ptr())) {
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             }
             const auto& a = Self<skelwy::NameCount>(self.ptr());
             const auto& b = Self<skelwy::NameCount>(other.ptr());
             return py::bool_(a.count == b.count && a.bound == b.bound);
           })
      .def("__hash__", [](py::handle self) {
        const auto& n = Self<skelwy::NameCount>(self.ptr());
        return py::hash(py::make_tuple(n.count, static_cast<int>(n.bound)));
      });

  // Pickle protocols 0 and 1 rebuild an object through copyreg with
  // object.__new__, on which pybind11 aborts the interpreter; protocol 2's
  // reduction (the class's own __new__, then __setstate__) loads under every
  // protocol, so a pickled class answers each protocol with that one.
  const auto reduce_ex = [](py::handle self, int protocol) {
    return py::module_::import("builtins")
        .attr("object")
        .attr("__reduce_ex__")(self, std::max(protocol, 2));
  };
  constexpr const char* kReduceExDoc =
      "__reduce_ex__($self, protocol, /)\n--\n\nThe pickle of this object, under any protocol.";

  py::class_<Random> random(
      m, "Random", py::is_final(),
      "Random(seed=None)\n--\n\n"
      "skelwy's seedable generator (xoshiro256** seeded through splitmix64).\n\n"
      "The same seed gives the same names on every machine, and the same\n"
      "names as the C++ library's skelwy::RandomSource and the web page.\n"
      "seed, as random.Random takes it: an int, of any size or sign, is taken\n"
      "modulo 2**64, so that Random(n) is RandomSource(n) (Random(-1) is\n"
      "RandomSource(2**64 - 1), as C++ converts -1); a str (its UTF-8), bytes\n"
      "or bytearray gives the seed int.from_bytes(hashlib.sha512(data).digest()[:8]);\n"
      "None a seed from the system. getstate() and setstate() save and\n"
      "continue the stream, as pickling and copying do. A Random may be shared\n"
      "between threads: each call has it to itself while it draws.");
  random
      .def(py::init([](const py::args& args, const py::kwargs& kwargs) {
             Arguments a{};
             MatchTuple(kRandomInit, args, kwargs, a);
             return std::make_unique<Random>(SeedOf(a[0]));
           }),
           "__init__(self, seed=None)\n--\n\nA generator started from seed (see Random).")
      .def_property_readonly(
          "initial_seed", [](py::handle self) { return Self<Random>(self.ptr()).seed(); },
          "The 64-bit seed this generator started from, or was last seeded with.")
      .def("__repr__",
           [](py::handle self) {
             return "<skelwy.Random started from seed " +
                    std::to_string(Self<Random>(self.ptr()).seed()) + ">";
           })
      .def(py::pickle(
          [](py::handle self) {
            Random& r = Self<Random>(self.ptr());
            return py::make_tuple(Str(r.Idle().SaveState()), r.seed());
          },
          [](const py::tuple& state) {
            if (state.size() != 2) Raise(PyExc_ValueError, "not a pickled skelwy.Random");
            auto r = std::make_unique<Random>(
                Whole(state[1], std::numeric_limits<std::uint64_t>::max(), "seed"));
            Restore(*r, state[0]);
            return r;
          }))
      .def("__reduce_ex__", reduce_ex, kReduceExDoc);
  AddMethods(random, random_methods, std::size(random_methods));
  random_type = reinterpret_cast<PyTypeObject*>(random.ptr());

  py::class_<Letters> letters(
      m, "Letters", py::is_final(),
      "Letters(mapping)\n--\n\n"
      "Symbol letters and their texts, checked and compiled once, for any number\n"
      "of patterns to share: compile(..., dictionary=letters) holds the same\n"
      "compiled texts, not a copy of them, so many patterns cost one\n"
      "dictionary's memory. mapping maps each letter (one character) to a list\n"
      "of texts, as compile()'s dictionary does; Letters(builtin_dictionary() |\n"
      "{...}) extends the built-in ones. Immutable; to_dict() gives the letters\n"
      "back. Raises DictionaryError for a key that cannot be a letter: one that\n"
      "is not one character, or is a syntax character or White_Space.");
  letters
      .def(py::init([](const py::args& args, const py::kwargs& kwargs) {
             Arguments a{};
             MatchTuple(kLettersInit, args, kwargs, a);
             return LettersOf(a[0]);
           }),
           "__init__(self, mapping)\n--\n\nLetters checked and compiled (see Letters).")
      .def(py::pickle([](py::handle self) { return LettersToDict(self.ptr(), {}); },
                      [](const py::object& state) { return LettersOf(state.ptr()); }))
      .def("__reduce_ex__", reduce_ex, kReduceExDoc);
  AddMethods(letters, letters_methods, std::size(letters_methods));
  letters.attr("__hash__") = py::none();
  letters_type = reinterpret_cast<PyTypeObject*>(letters.ptr());

  py::class_<CompiledPattern> pattern(
      m, "Pattern", py::is_final(),
      "A compiled pattern, made by skelwy.compile() or skelwy.template().\n"
      "Immutable: it may be shared between threads, which draw from it in\n"
      "parallel.\n\n"
      "Each drawing method takes rng, a skelwy.Random, and uses it up as the C++\n"
      "library does, so that a seed gives the same names there; with rng None\n"
      "(the default) the calling thread's own generator, seeded from the\n"
      "system, is used.");
  const auto source = [](py::handle self) -> const Source& {
    return Self<CompiledPattern>(self.ptr()).source;
  };
  pattern
      .def_property_readonly(
          "pattern", [source](py::handle self) { return Str(source(self).text); },
          "The pattern text, as given to compile().")
      .def_property_readonly(
          "collapse", [source](py::handle self) { return source(self).collapse; },
          "Whether runs of repeated letters are shortened.")
      .def_property_readonly(
          "table_budget", [source](py::handle self) { return source(self).table_budget; },
          "The table budget the pattern was compiled with.")
      .def_property_readonly(
          "draw_work_limit", [source](py::handle self) { return source(self).draw_work_limit; },
          "The most work one draw may take, as given to compile() (0: none).")
      .def_property_readonly(
          "dictionary",
          [source](py::handle self) -> py::object {
            const std::optional<skelwy::Dictionary> dictionary = source(self).Dictionary();
            if (!dictionary) return py::none();
            return DictOf(*dictionary);
          },
          "A copy of the symbol letters given to compile(), or None for the built-in ones.")
      .def(py::pickle(
          [source](py::handle self) {
            const Source& s = source(self);
            return py::make_tuple(
                Str(s.text), s.collapse,
                s.Dictionary() ? py::object(DictOf(*s.Dictionary())) : py::object(py::none()),
                s.table_budget, s.draw_work_limit);
          },
          [](const py::tuple& state) {
            if (state.size() != 5) Raise(PyExc_ValueError, "not a pickled skelwy.Pattern");
            return Compile(state[0].ptr(), state[1].ptr(), state[2].ptr(), state[3].ptr(),
                           state[4].ptr())
                .cast<CompiledPattern>();
          }))
      .def("__reduce_ex__", reduce_ex, kReduceExDoc);
  AddMethods(pattern, pattern_methods, std::size(pattern_methods));
  pattern_type = reinterpret_cast<PyTypeObject*>(pattern.ptr());

  for (PyMethodDef& def : functions) {
    const std::string_view name = def.ml_name;
    if (name == "compile") def.ml_doc = Kept(CompileDoc());
    if (name == "symbols") def.ml_doc = Kept(SymbolsDoc());
  }
  AddFunctions(m, functions, std::size(functions));
  m.attr("__version__") = Str(skelwy::Version());

  py::delattr(m, "__module__");
}
