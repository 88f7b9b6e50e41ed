// The Python module skelwy._skelwy: the engine's public API seen from
// Python. Every call into the library is in this file, so that a change of
// that API is met here alone; the package's __init__.py re-exports it.
//
// Drawing, counting and enumerating run without the GIL, so that threads
// drawing from one pattern run in parallel. A Random holds a mutex, taken
// only with the GIL released, so that threads sharing one generator take
// turns instead of racing on it; no one ever waits for it while holding the
// GIL, which is what keeps the two locks from deadlocking.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skelwy/skelwy.h"

namespace py = pybind11;

namespace {

// Needs the GIL, since it sets the Python error and then throws pybind11's carrier, which picks up
// the pending error. PyErr_SetString makes its own str, so message may be a temporary.
[[noreturn]] void Raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// The UTF-8 of a str. Python's str may hold lone surrogates, which have no
// UTF-8 (UnicodeEncodeError, a ValueError); a null character is refused as
// Python refuses it in a path, since no pattern on a command line can hold one.
std::string Utf8(py::handle text, const char* what) {
  // Subclasses of str pass too. Checking here lets the error name the argument, which the
  // conversion below could not do.
  if (!PyUnicode_Check(text.ptr())) {
    Raise(PyExc_TypeError, std::string(what) + " must be str, not " + Py_TYPE(text.ptr())->tp_name);
  }
  Py_ssize_t size = 0;
  // The bytes belong to the str object, which caches them, so the result is returned as a copy
  // that can outlive the str and be read without the GIL.
  const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();
  const std::string_view view(data, static_cast<std::size_t>(size));
  // The view carries the full size, so a null in the middle is found; a search that stopped at the
  // terminator would miss it and accept a cut text.
  if (view.find('\0') != std::string_view::npos) {
    Raise(PyExc_ValueError, std::string(what) + " contains a null character");
  }
  return std::string(view);
}

// The null last argument asks for strict decoding: bytes that are not UTF-8 raise
// UnicodeDecodeError instead of being replaced. The call returns a new reference, which is stolen;
// borrowing it would leak one str a call.
py::str Str(std::string_view utf8) {
  PyObject* s = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), nullptr);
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
std::uint64_t Whole(const py::handle& number, std::uint64_t most, const char* what) {
  // Goes through __index__, so True counts as 1 while 3.0 and "3" are refused. The error left by a
  // failed call is cleared and replaced by one that names the argument.
  PyObject* index = PyNumber_Index(number.ptr());
  if (index == nullptr) {
    PyErr_Clear();
    Raise(PyExc_TypeError,
          std::string(what) + " must be an integer, not " + Py_TYPE(number.ptr())->tp_name);
  }
  const auto value = py::reinterpret_steal<py::int_>(index);
  // The sign is tested first because the unsigned conversion below raises OverflowError for a
  // negative int too, and -1 would then be reported as too large.
  if (PyObject_RichCompareBool(value.ptr(), py::int_(0).ptr(), Py_LT) == 1) {
    Raise(PyExc_ValueError, std::string(what) + " must not be negative");
  }
  const unsigned long long v = PyLong_AsUnsignedLongLong(value.ptr());
  // All ones is both the conversion's error mark and the valid number 2**64 - 1, so a pending
  // Python error is what tells the two apart.
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    Raise(PyExc_OverflowError, std::string(what) + " is too large");
  }
  // Catches numbers that fit 64 bits but not the caller's range: with most at 2**63 - 1, 2**63
  // converts without trouble and is stopped here.
  if (v > most) Raise(PyExc_OverflowError, std::string(what) + " is too large");
  return v;
}

// A count of names to list. A list of that many names must fit in memory's
// address space, as for [None] * count.
std::int64_t DrawCount(const py::handle& value) {
  const std::uint64_t count = Whole(value, std::numeric_limits<std::int64_t>::max(), "count");
  // With 8-byte pointers the largest count let through is 2**60 - 1. pybind11 turns bad_alloc into
  // MemoryError, so an impossible count fails before any name is drawn.
  if (count > static_cast<std::uint64_t>(PY_SSIZE_T_MAX) / sizeof(PyObject*))
    throw std::bad_alloc();
  return static_cast<std::int64_t>(count);
}

// A list of str from names, made with the GIL held.
template <typename Names>
py::list ListOf(const Names& names, std::size_t size) {
  // The list starts with empty slots, and each is filled by PyList_SET_ITEM, which takes over the
  // reference that release() gives up. If Str throws halfway, the list is dropped with the rest of
  // its slots still null, which Python's list deallocation allows.
  py::list out(static_cast<Py_ssize_t>(size));
  for (std::size_t i = 0; i < size; ++i) {
    PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), Str(names[i]).release().ptr());
  }
  return out;
}

// skelwy.Random: the engine's generator, with the seed it started from.
class Random {
 public:
  // The seed is kept beside the generator because gen_ moves on with each draw and could not give
  // it back.
  explicit Random(std::uint64_t seed) : seed_(seed), gen_(seed) {}
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;

  // A new generator in this one's state.
  std::unique_ptr<Random> Copy() const {
    auto copy = std::make_unique<Random>(seed_);
    // No lock is taken on the copy, since no other thread can reach it yet. Locked() has let go of
    // this object's mutex and holds the GIL again by the time the assignment runs.
    copy->gen_ = Locked();
    return copy;
  }

  // The seed is read and written with the GIL held, the generator only
  // under its mutex.
  std::uint64_t seed() const { return seed_; }
  void Seed(std::uint64_t seed) {
    seed_ = seed;
    // The order of these two locals matters. The GIL is let go before the mutex is waited for,
    // and, as locals are destroyed in reverse, the mutex is let go before the GIL is waited for.
    // Swapping them would let one thread hold the mutex while waiting for the GIL.
    py::gil_scoped_release unlocked;
    const std::lock_guard lock(mutex_);
    gen_.Seed(seed);
  }
  // Runs f(generator) with the generator to itself. Called without the GIL.
  template <typename F>
  auto With(F&& f) {
    // The plain auto return type makes the result a value, so a reference to gen_ cannot leave
    // through it once the lock is gone. f must not call back into this Random, because the mutex
    // is not recursive.
    const std::lock_guard lock(mutex_);
    return std::forward<F>(f)(gen_);
  }

 private:
  skelwy::RandomSource Locked() const {
    py::gil_scoped_release unlocked;
    const std::lock_guard lock(mutex_);
    // The returned copy is made before the locals are destroyed, so the state is read while the
    // mutex is still held and cannot be half of another thread's update.
    return gen_;
  }
  std::uint64_t seed_;
  skelwy::RandomSource gen_;
  // Mutable so that the const Copy() can lock it through Locked().
  mutable std::mutex mutex_;
};

std::uint64_t FreshSeed() {
  std::random_device device;
  // Joins two 32-bit draws into one 64-bit seed: 1 and then 2 would give 0x0000000100000002. The
  // first is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return std::uint64_t{device()} << 32 | device();
}

// Runs f(generator) without the GIL: on rng's generator, or, when rng is
// None, on this thread's own, seeded from the system once: asking the
// system for a seed costs far more than a draw, as Pattern::Draw() finds.
template <typename F>
auto WithGenerator(Random* rng, F&& f) {
  // pybind11 passes None as a null pointer. The generator is thread_local, so it needs no mutex,
  // and it goes on from where this thread's last such call left it, whichever pattern that call
  // drew from.
  if (rng == nullptr) {
    static thread_local skelwy::RandomSource own(FreshSeed());
    py::gil_scoped_release unlocked;
    return std::forward<F>(f)(own);
  }
  // Released before With() locks the mutex and taken back after With() has unlocked it. f
  // therefore runs without the GIL on both paths and must not touch Python objects.
  py::gil_scoped_release unlocked;
  return rng->With(std::forward<F>(f));
}

// What a Pattern was compiled from, kept for its repr, equality and pickling.
struct Source {
  std::string text;
  bool collapse;
  std::optional<skelwy::Dictionary> dictionary;
  // Holds the budget in force, not what was passed: None is replaced by the library's default.
  // Compiling with None and with that default written out thus give equal patterns.
  std::size_t table_budget;
  std::uint64_t draw_work_limit;

  // Compares all five members, so two patterns with the same text but different work limits are
  // unequal, even where they would draw the same names.
  friend bool operator==(const Source&, const Source&) = default;
};

// Raises skelwy.WorkLimitError: a draw would have gone past the pattern's
// draw_work_limit.
[[noreturn]] void RaiseWorkLimit();

// skelwy.Pattern: a compiled pattern with its source. Immutable.
class CompiledPattern {
 public:
  CompiledPattern(skelwy::Pattern pattern, Source source)
      : pattern_(std::move(pattern)), source_(std::move(source)) {}

  const Source& source() const { return source_; }

  std::string Draw(Random* rng) const {
    skelwy::Result<std::string> name =
        WithGenerator(rng, [&](skelwy::RandomSource& gen) { return pattern_.TryDraw(gen); });
    // Checked here and not inside the lambda, because raising builds Python objects and the GIL is
    // back only once WithGenerator has returned. A failed result of whatever kind is reported as
    // the work limit.
    if (!name.ok()) RaiseWorkLimit();
    return std::move(name).value();
  }

  py::list DrawMany(std::int64_t count, Random* rng) const {
    skelwy::Batch batch;
    WithGenerator(rng, [&](skelwy::RandomSource& gen) {
      // The cast loses nothing: the binding passes count through DrawCount, which refuses
      // negatives and numbers too large for a list. The names stay in the C++ batch until the GIL
      // is back and ListOf can make str objects of them.
      pattern_.DrawBatch(static_cast<std::size_t>(count), gen, batch);
      return 0;
    });
    return ListOf(batch, batch.size());
  }

  py::list DistinctNames(std::int64_t count, Random* rng) const {
    // The names come back as C++ strings owned by this vector, so neither the generator's mutex
    // nor the released GIL matters while the list is built from them.
    const std::vector<std::string> names = WithGenerator(
        rng, [&](skelwy::RandomSource& gen) { return pattern_.DistinctNames(count, gen); });
    return ListOf(names, names.size());
  }

  skelwy::NameCount CountNames(const skelwy::CountOptions& limits) const {
    // Counting uses no generator, so there is no mutex to take. pattern_ is read through a const
    // method, and limits is a C++ value, so nothing here needs the interpreter.
    py::gil_scoped_release unlocked;
    return pattern_.CountNames(limits);
  }

  skelwy::NameCount CountWays(std::uint64_t cap) const {
    std::uint64_t ways = 0;
    {
      py::gil_scoped_release unlocked;
      ways = pattern_.CountWays(cap);
    }
    // A result above cap is the sign that there are more ways than asked for, and the count is cut
    // back to cap: with cap 100, a result of 101 becomes 100 with MORE_THAN, while 100 itself
    // stays EXACT.
    if (ways > cap) return {cap, skelwy::NameCount::Bound::kMoreThan};
    return {ways, skelwy::NameCount::Bound::kExact};
  }

  py::list Names(const skelwy::CountOptions& limits) const {
    std::vector<std::string> names;
    skelwy::NameCount n;
    {
      // The block ends, and with it the release of the GIL, before the checks below raise errors
      // or build the list.
      py::gil_scoped_release unlocked;
      n = pattern_.ForEachName(limits, [&names](std::string_view name) {
        // Copies the name out of the view, so the vector does not depend on how long the bytes
        // behind it last. The callback runs without the GIL and so collects C++ strings, not
        // Python ones.
        names.emplace_back(name);
        return true;
      });
    }
    // Both checks come before ListOf, so a caller gets the whole list or a ValueError and cannot
    // mistake a partial list for a full one. The names gathered so far are dropped.
    if (n.bound == skelwy::NameCount::Bound::kMoreThan) {
      Raise(PyExc_ValueError,
            "the pattern makes more than " + std::to_string(limits.max_names) + " names");
    }
    if (n.bound == skelwy::NameCount::Bound::kAtLeast) {
      Raise(PyExc_ValueError, "listing the names took more than " +
                                  std::to_string(limits.max_work) + " units of work, with " +
                                  std::to_string(n.count) + " found");
    }
    return ListOf(names, names.size());
  }

 private:
  skelwy::Pattern pattern_;
  Source source_;
};

// skelwy.PatternError, skelwy.WorkLimitError and the enums, made when the
// module is; the module keeps them alive.
PyObject* pattern_error = nullptr;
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

// Raises skelwy.PatternError for a compile error of `text`.
[[noreturn]] void RaisePatternError(const skelwy::Error& error, const std::string& text) {
  // Makes the exception object first, so that the attributes can be set on it before it is raised.
  // Raise() could pass a message and nothing more.
  py::object exception = py::reinterpret_borrow<py::object>(pattern_error)(error.Text());
  exception.attr("code") = EnumOf(error_code_enum, error.code());
  // A group left open is found at the end of the pattern, and its text
  // names no position: as on the web page, .position is None for it, and
  // the bracket that opened it is .open_bracket.
  const auto offset = [](std::size_t at) { return py::object(py::int_(at)); };
  // Splits one offset into two attributes. An error at 1 that is not an open group gives position
  // 1 and open_bracket None; a group left open at 0 gives position None and open_bracket 0; an
  // error without a position gives None for both.
  const bool left_open = error.has_position() && error.left_open();
  exception.attr("position") =
      error.has_position() && !left_open ? offset(error.position()) : py::object(py::none());
  exception.attr("open_bracket") = left_open ? offset(error.position()) : py::object(py::none());
  exception.attr("pattern") = Str(text);
  // Python takes its own reference to the exception, so the local one may go away while the C++
  // exception unwinds.
  PyErr_SetObject(pattern_error, exception.ptr());
  throw py::error_already_set();
}

// Must be called with the GIL held and after the module has filled in work_limit_error. The
// message comes from the error code alone, so the draw's own error need not be passed in.
void RaiseWorkLimit() {
  const skelwy::ErrorCode code = skelwy::ErrorCode::kWorkLimit;
  py::object exception =
      py::reinterpret_borrow<py::object>(work_limit_error)(std::string(skelwy::ToString(code)));
  exception.attr("code") = EnumOf(error_code_enum, code);
  PyErr_SetObject(work_limit_error, exception.ptr());
  throw py::error_already_set();
}

// Turns a Python dict into the library's form, checking as it goes. The first bad key or text
// raises, and the half-built dictionary is dropped with the stack.
skelwy::Dictionary DictionaryOf(const py::dict& entries) {
  skelwy::Dictionary dictionary;
  for (const auto& [key, value] : entries) {
    if (!PyUnicode_Check(key.ptr())) {
      Raise(PyExc_TypeError,
            std::string("dictionary keys must be str, not ") + Py_TYPE(key.ptr())->tp_name);
    }
    // Length counts code points, not bytes or visible characters: an emoji of one code point
    // passes, while an e followed by a combining accent has length 2 and is refused.
    if (PyUnicode_GetLength(key.ptr()) != 1) {
      Raise(PyExc_ValueError,
            "dictionary keys must be one character each, not " + py::repr(key).cast<std::string>());
    }
    const char32_t letter = PyUnicode_ReadChar(key.ptr(), 0);
    // A pattern holds neither a null character nor a lone surrogate.
    if (letter == 0) Raise(PyExc_ValueError, "a dictionary key is a null character");
    if (letter >= 0xD800 && letter <= 0xDFFF) {
      Raise(PyExc_ValueError, "a dictionary key is a lone surrogate, which has no UTF-8");
    }
    // A str is a sequence of its own characters, so without the first test {"s": "ab"} would
    // quietly become the two texts "a" and "b". Lists and tuples pass; sets and generators are not
    // sequences and are refused.
    if (PyUnicode_Check(value.ptr()) || !PySequence_Check(value.ptr())) {
      Raise(PyExc_TypeError,
            std::string("the texts of a dictionary letter must be a list of str, not ") +
                Py_TYPE(value.ptr())->tp_name);
    }
    // Makes the entry before any text is read, so a letter with an empty list is still present in
    // the dictionary, with no texts. Leaving it out would lose the meaning that compile() gives
    // such a letter.
    std::vector<std::string>& texts = dictionary[letter];
    for (const py::handle text : py::reinterpret_borrow<py::sequence>(value)) {
      texts.push_back(Utf8(text, "a dictionary text"));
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

// Each draw of the bindings and the page may take this much work unless
// told otherwise: some 16 MiB of text gone over by wrappers, a fraction of
// a second, so that a pattern from a stranger cannot hold a core for
// minutes. The command line sets none.
constexpr std::uint64_t kDefaultDrawWorkLimit = std::uint64_t{1} << 24;

CompiledPattern Compile(const py::handle& pattern, bool collapse, const py::object& dictionary,
                        const py::object& table_budget, const py::object& draw_work_limit) {
  skelwy::Options options;
  // Braces evaluate their items from left to right, so a bad pattern is reported before a bad
  // draw_work_limit. The table budget starts as the library's default and is replaced below when
  // one is given.
  Source source{
      Utf8(pattern, "pattern"), collapse, std::nullopt, options.table_budget,
      Whole(draw_work_limit, std::numeric_limits<std::uint64_t>::max(), "draw_work_limit")};
  if (!table_budget.is_none()) {
    source.table_budget = static_cast<std::size_t>(
        Whole(table_budget, std::numeric_limits<std::size_t>::max(), "table_budget"));
  }
  if (!dictionary.is_none()) {
    // A list of pairs would satisfy dict() but is not a Mapping, so it is refused here. Other
    // mapping types, such as a read-only proxy, pass and are turned into a dict below.
    if (!py::isinstance(dictionary, py::module_::import("collections.abc").attr("Mapping"))) {
      Raise(PyExc_TypeError, std::string("dictionary must be a mapping or None, not ") +
                                 Py_TYPE(dictionary.ptr())->tp_name);
    }
    source.dictionary = DictionaryOf(py::dict(dictionary));
  }
  options.collapse = collapse;
  // A pointer into source, not a copy: source must stay in place until the compile is done, and it
  // is moved from only in the return statement.
  if (source.dictionary) options.dictionary = &*source.dictionary;
  options.table_budget = source.table_budget;
  options.draw_work_limit = source.draw_work_limit;
  skelwy::Result<skelwy::Pattern> compiled = [&] {
    // What the compile reads is already in C++ objects, so other Python threads can run meanwhile.
    // The lambda's end takes the GIL back before an error is raised.
    py::gil_scoped_release unlocked;
    return skelwy::Pattern::Compile(source.text, options);
  }();
  if (!compiled.ok()) RaisePatternError(compiled.error(), source.text);
  // The source moves along with the pattern, since repr, equality, hashing and pickling read it
  // and not the compiled form.
  return CompiledPattern(std::move(compiled).value(), std::move(source));
}

std::string Repr(const CompiledPattern& p) {
  // As re shows a pattern: the first 200 characters at most.
  py::str text = Str(p.source().text);
  // Cuts the Python str, not the UTF-8 bytes, so a character of several bytes is not split. The
  // limit applies before quoting, so escapes can still make the shown text longer than 200.
  if (py::len(text) > 200) text = text[py::slice(0, 200, 1)];
  std::string out = "skelwy.compile(" + py::repr(text).cast<std::string>();
  // Options are shown where they differ from compile()'s defaults, so a plain pattern prints as
  // skelwy.compile('...'). A dictionary's contents are left out, since they can be long.
  if (p.source().collapse) out += ", collapse=True";
  if (p.source().dictionary) out += ", dictionary={...}";
  if (p.source().table_budget != skelwy::Options{}.table_budget) {
    out += ", table_budget=" + std::to_string(p.source().table_budget);
  }
  if (p.source().draw_work_limit != kDefaultDrawWorkLimit) {
    out += ", draw_work_limit=" + std::to_string(p.source().draw_work_limit);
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

// One below the largest 64-bit number, so that a count above the cap can still be represented.
// With a cap of 2**64 - 1, the test ways > cap in CountWays could not come true.
constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max() - 1;

// The limits of counting or listing names: at most `max_names` of them,
// within `max_work` units of work (None: the library's default).
skelwy::CountOptions Limits(const py::object& max_names, const char* what,
                            const py::object& max_work) {
  // Starts from the library's defaults, so None leaves max_work as it is. what names the argument
  // in errors, because callers know the same limit as cap or as max_names.
  skelwy::CountOptions limits;
  limits.max_names = Whole(max_names, kNoCap, what);
  if (!max_work.is_none()) {
    limits.max_work = Whole(max_work, std::numeric_limits<std::uint64_t>::max(), "max_work");
  }
  return limits;
}

}  // namespace

// Fills the module in order: the enums and exception types first, which set the pointers used by
// the functions above, then the three classes, then the module's functions.
PYBIND11_MODULE(_skelwy, m) {
  m.doc() = "The skelwy engine's binding; use the package skelwy.";
  // pybind11 names the classes and functions after the scope's __module__
  // when it has one: they are the package's, skelwy.Pattern and so on, in
  // signatures, help() and pickles alike.
  m.attr("__module__") = "skelwy";
  // Each docstring starts with its signature in Python's own terms.
  py::options options;
  // The setting lasts as long as the options object, which is to the end of this function, so it
  // covers all the bindings below.
  options.disable_function_signatures();

  error_code_enum = AddIntEnum<skelwy::ErrorCode>(
      m, "ErrorCode",
      "Why a pattern does not compile, or a draw gave no name.\n\n"
      "EMPTY_STACK: an empty pattern, or a closing bracket with no group open.\n"
      "INVALID_SPLIT: a '|' outside every group.\n"
      "UNBALANCED_GROUP: a group closed by the other kind of bracket, or left open.\n"
      "WORK_LIMIT: a draw would have taken more work than the pattern's\n"
      "    draw_work_limit (WorkLimitError).",
      {{"EMPTY_STACK", skelwy::ErrorCode::kEmptyStack},
       {"INVALID_SPLIT", skelwy::ErrorCode::kInvalidSplit},
       {"UNBALANCED_GROUP", skelwy::ErrorCode::kUnbalancedGroup},
       {"WORK_LIMIT", skelwy::ErrorCode::kWorkLimit}});

  // Derived from ValueError, so one except ValueError around compile() catches both a bad pattern
  // and a text refused by Utf8; code that must tell them apart catches this type first.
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

  // Derived from RuntimeError because the arguments were valid and the draw itself gave up; a
  // handler for ValueError does not catch it.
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

  // No constructor is bound, so calling skelwy.Count() from Python raises TypeError; the counting
  // methods make the objects.
  py::class_<skelwy::NameCount>(m, "Count",
                                "A number of names or ways, with how far it was counted.")
      .def_readonly("count", &skelwy::NameCount::count, "The number counted.")
      .def_property_readonly(
          "bound", [](const skelwy::NameCount& n) { return EnumOf(bound_enum, n.bound); },
          "A Bound: EXACT, MORE_THAN or AT_LEAST.")
      .def_property_readonly(
          "exact",
          [](const skelwy::NameCount& n) { return n.bound == skelwy::NameCount::Bound::kExact; },
          "Whether count is the exact number.")
      .def_readonly("work", &skelwy::NameCount::work,
                    "The units of work counting took (0 for count_ways(), found without any).")
      .def("__repr__", &CountRepr)
      .def("__eq__",
           [](const skelwy::NameCount& a, const skelwy::NameCount& b) {
             // Leaves work out, so two counts that found the same number are equal even if one
             // took longer.
             return a.count == b.count && a.bound == b.bound;
           })
      .def("__hash__", [](const skelwy::NameCount& n) {
        // Hashes the same two fields that equality compares, so equal counts hash alike. Adding
        // work here would break that.
        return py::hash(py::make_tuple(n.count, static_cast<int>(n.bound)));
      });

  py::class_<Random>(m, "Random",
                     "skelwy's seedable generator (xoshiro256** seeded through splitmix64).\n\n"
                     "The same seed gives the same names on every machine, and the same\n"
                     "names as the C++ library's skelwy::RandomSource and the web page.\n"
                     "A Random may be shared between threads: calls take turns on it.")
      .def(py::init([](const py::object& seed) {
             // Returns a pointer because a Random can be neither copied nor moved. A seed taken
             // from the system can be read back through initial_seed, so such a run can be
             // repeated.
             return std::make_unique<Random>(
                 seed.is_none() ? FreshSeed()
                                : Whole(seed, std::numeric_limits<std::uint64_t>::max(), "seed"));
           }),
           py::arg("seed") = py::none(),
           "Random(seed=None)\n\nA generator started from seed, a whole number below 2**64;\n"
           "from a seed taken from the system when seed is None.")
      .def_property_readonly("initial_seed", &Random::seed,
                             "The seed this generator started from (or was last seeded with).")
      .def(
          "seed",
          [](Random& self, const py::object& seed) {
            // The number is converted while the GIL is held; Seed() lets it go only afterwards. A
            // bad seed raises before the generator is touched.
            self.Seed(Whole(seed, std::numeric_limits<std::uint64_t>::max(), "seed"));
          },
          py::arg("seed"),
          "seed(seed)\n\nStarts the generator again from seed, as Random(seed) would.")
      .def(
          "__call__",
          [](Random& self) {
            // With() expects the GIL to be released already. The lambda returns a plain 64-bit
            // number, which pybind11 makes into an int once the GIL is back.
            py::gil_scoped_release unlocked;
            return self.With([](skelwy::RandomSource& gen) { return gen(); });
          },
          "__call__() -> int\n\nThe next 64 random bits, as an int in [0, 2**64).")
      .def("__copy__", &Random::Copy,
           "__copy__() -> Random\n\nA new generator in this one's state.")
      .def(
          "__deepcopy__", [](const Random& self, const py::dict&) { return self.Copy(); },
          py::arg("memo"))
      .def("__repr__", [](const Random& self) {
        // Shows the starting seed, not the present state, so two generators with the same repr may
        // be at different points.
        return "<skelwy.Random started from seed " + std::to_string(self.seed()) + ">";
      });

  py::class_<CompiledPattern>(
      m, "Pattern",
      "A compiled pattern, made by skelwy.compile(). Immutable: it may be shared\n"
      "between threads, which draw from it in parallel.\n\n"
      "Each drawing method takes rng, a skelwy.Random, and uses it up as the C++\n"
      "library does, so that a seed gives the same names there; with rng None\n"
      "(the default) a generator seeded from the system is used.")
      .def_property_readonly(
          "pattern", [](const CompiledPattern& p) { return Str(p.source().text); },
          "The pattern text, as given to compile().")
      .def_property_readonly(
          "collapse", [](const CompiledPattern& p) { return p.source().collapse; },
          "Whether runs of repeated letters are shortened.")
      .def_property_readonly(
          "table_budget", [](const CompiledPattern& p) { return p.source().table_budget; },
          "The table budget the pattern was compiled with.")
      .def_property_readonly(
          "draw_work_limit", [](const CompiledPattern& p) { return p.source().draw_work_limit; },
          "The most work one draw may take, as given to compile() (0: none).")
      .def_property_readonly(
          "dictionary",
          [](const CompiledPattern& p) -> py::object {
            // None and an empty dict stay apart: a pattern compiled with {} gives back {}, and one
            // compiled without a dictionary gives None.
            if (!p.source().dictionary) return py::none();
            return DictOf(*p.source().dictionary);
          },
          "A copy of the symbol letters given to compile(), or None for the built-in ones.")
      .def("draw", &CompiledPattern::Draw, py::arg("rng") = py::none(),
           "draw(rng=None) -> str\n\n"
           "One name. Raises WorkLimitError when the draw would take more work than\n"
           "the pattern's draw_work_limit.")
      .def(
          "draw_many",
          [](const CompiledPattern& p, const py::object& count, Random* rng) {
            // The count is checked here, with the GIL held, so DrawMany can start drawing at once.
            return p.DrawMany(DrawCount(count), rng);
          },
          py::arg("count"), py::arg("rng") = py::none(),
          "draw_many(count, rng=None) -> list[str]\n\n"
          "count names, duplicates kept: the names that count calls of draw() with\n"
          "the same rng would give, drawn without the GIL. A draw past the\n"
          "pattern's draw_work_limit gives an empty name in its place, as the C++\n"
          "library's DrawBatch does, and the draws after it go on as they would.")
      .def(
          "distinct_names",
          [](const CompiledPattern& p, const py::object& count, Random* rng) {
            // Checks the range of count but not whether a list that long fits in memory, as
            // DrawCount does: this counts draws, and a huge number of them may yield just a few
            // names.
            return p.DistinctNames(static_cast<std::int64_t>(Whole(
                                       count, std::numeric_limits<std::int64_t>::max(), "count")),
                                   rng);
          },
          py::arg("count"), py::arg("rng") = py::none(),
          "distinct_names(count, rng=None) -> list[str]\n\n"
          "The distinct names of count draws, in the order first drawn: exactly the\n"
          "C++ library's Pattern::DistinctNames for the same pattern, options and\n"
          "seed. Drawing stops once every name the pattern can make is in hand,\n"
          "which leaves the same list as drawing on would. Runs without the GIL.\n"
          "A draw past the pattern's draw_work_limit gives an empty name, as in\n"
          "the C++ library, so the list may hold '' where draw() would raise.")
      .def(
          "count_names",
          [](const CompiledPattern& p, const py::object& cap, const py::object& max_work) {
            return p.CountNames(Limits(cap, "cap", max_work));
          },
          py::arg("cap") = 1 << 20, py::kw_only(), py::arg("max_work") = py::none(),
          "count_names(cap=1048576, *, max_work=None) -> Count\n\n"
          "The number of distinct names the pattern can make, found within max_work\n"
          "units of work (about a step of the program or a byte written or kept;\n"
          "None: the library's default, 2**22, some 10 to 20 ms): EXACT when\n"
          "counted whole; MORE_THAN with count equal to cap when there are more\n"
          "than cap; AT_LEAST, with the names found, when the work ran out first.\n"
          "Runs without the GIL.")
      .def(
          "count_ways",
          [](const CompiledPattern& p, const py::object& cap) {
            // None means the largest cap allowed, the same as passing 2**64 - 2; 2**64 - 1 raises
            // OverflowError.
            return p.CountWays(cap.is_none() ? kNoCap : Whole(cap, kNoCap, "cap"));
          },
          py::arg("cap") = py::none(),
          "count_ways(cap=None) -> Count\n\n"
          "The number of ways through the pattern, one per combination of choices,\n"
          "found in one pass without drawing: EXACT, or MORE_THAN with count equal\n"
          "to cap (None: 2**64 - 2).")
      .def(
          "names",
          [](const CompiledPattern& p, const py::object& max_names, const py::object& max_work) {
            return p.Names(Limits(max_names, "max_names", max_work));
          },
          py::arg("max_names") = 1 << 20, py::kw_only(), py::arg("max_work") = py::none(),
          "names(max_names=1048576, *, max_work=None) -> list[str]\n\n"
          "Every distinct name the pattern can make, once each, in the order of\n"
          "the first way through it that makes it, as count_names() counts them.\n"
          "Raises ValueError when there are more than max_names names, or when\n"
          "max_work units of work (None: the library's default) do not find them\n"
          "all. Runs without the GIL.")
      .def("__repr__", &Repr)
      .def("__eq__", [](const CompiledPattern& a,
                        const CompiledPattern& b) { return a.source() == b.source(); })
      .def("__hash__",
           [](const CompiledPattern& p) {
             // Uses part of what equality compares. Equal patterns still hash alike, while those
             // that differ only in the dictionary's contents, the table budget or the work limit
             // share a hash and are told apart by equality.
             return py::hash(py::make_tuple(Str(p.source().text), p.source().collapse,
                                            p.source().dictionary.has_value()));
           })
      .def("__copy__", [](const CompiledPattern& p) { return p; })
      .def(
          "__deepcopy__", [](const CompiledPattern& p, const py::dict&) { return p; },
          py::arg("memo"))
      .def(py::pickle(
          [](const CompiledPattern& p) {
            // Saves what the pattern was compiled from, not its compiled form, so unpickling
            // compiles again. The order of the five items must match the indices read below.
            const Source& s = p.source();
            return py::make_tuple(
                Str(s.text), s.collapse,
                s.dictionary ? py::object(DictOf(*s.dictionary)) : py::object(py::none()),
                s.table_budget, s.draw_work_limit);
          },
          [](const py::tuple& state) {
            // A change in the number of items saved above must be made here too. Compile() then
            // checks the values as it would for a direct call.
            if (state.size() != 5) Raise(PyExc_ValueError, "not a pickled skelwy.Pattern");
            return Compile(state[0], state[1].cast<bool>(), state[2], state[3], state[4]);
          }));

  // Options after the pattern must be given by keyword. The default work limit is also written out
  // in the docstring and compared in Repr, so the number in the text must follow
  // kDefaultDrawWorkLimit if that changes.
  m.def("compile", &Compile, py::arg("pattern"), py::kw_only(), py::arg("collapse") = false,
        py::arg("dictionary") = py::none(), py::arg("table_budget") = py::none(),
        py::arg("draw_work_limit") = kDefaultDrawWorkLimit,
        "compile(pattern, *, collapse=False, dictionary=None, table_budget=None,\n"
        "        draw_work_limit=16777216) -> Pattern\n\n"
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
        "default, 4096): a speed-up for drawing many names, paid for once when\n"
        "compiling, that never changes a name. The command line gives one entry\n"
        "per eight draws, up to 2**20.\n"
        "draw_work_limit is the most work one draw may take, in bytes its\n"
        "wrappers go over (0: no limit; the default, 2**24, is a fraction of a\n"
        "second). Only capitalizers nested around letters whose casing does not\n"
        "compose (such as 'ß'), or reversers around dictionary texts that are\n"
        "not valid UTF-8, cost more than the pattern and its name; past the\n"
        "limit draw() raises WorkLimitError. The command line sets no limit.\n\n"
        "Raises PatternError when the pattern does not compile.");

  m.def(
      "templates",
      [] {
        py::dict out;
        // Fills a new dict on each call, so callers may change theirs freely. Python dicts keep
        // insertion order, so the order is that of Templates().
        for (const skelwy::Template& t : skelwy::Templates()) out[Str(t.name)] = Str(t.pattern);
        return out;
      },
      "templates() -> dict[str, str]\n\n"
      "The built-in templates, name to pattern, in order of name: compile a\n"
      "template's pattern as any other.");

  m.def(
      "symbols",
      [] {
        py::dict out;
        // The letter is a code point and not a string, hence Letter() for the key and Str() for
        // the meaning.
        for (const skelwy::Symbol& s : skelwy::Symbols()) out[Letter(s.letter)] = Str(s.meaning);
        return out;
      },
      "symbols() -> dict[str, str]\n\n"
      "The built-in symbol letters, s v V c B C i m M D d, with what each\n"
      "stands for ('s': 'generic syllable', ...).");

  // The result has the form that compile() takes as its dictionary, so it can be changed and
  // passed straight back.
  m.def(
      "builtin_dictionary", [] { return DictOf(skelwy::BuiltinDictionary()); },
      "builtin_dictionary() -> dict[str, list[str]]\n\n"
      "The texts of the built-in symbol letters: a start for a dictionary of\n"
      "one's own to give compile().");

  m.attr("__version__") = Str(skelwy::Version());

  // Has to stay last: the attribute was there for naming what is bound above, and a class or
  // function added after this line would be named after the inner module instead.
  py::delattr(m, "__module__");
}
