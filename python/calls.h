// The module's calls from Python, by the vectorcall convention
// (METH_FASTCALL | METH_KEYWORDS), in place of pybind11's general dispatch:
// that dispatch costs about 210 ns a call, over three times the command
// line's whole cost per name, where this costs what matching the arguments
// does. Each call names its parameters once, in a Signature, from which
// come the matching of positions and keywords, Python's own one-line
// TypeErrors for a wrong call, and the text signature that
// inspect.signature() and help() read from the docstring.
//
// pybind11 still makes the module, the classes with their constructors,
// properties and pickling, and Count's few methods; every other method and
// function is one of these.
#ifndef SKELWY_PYTHON_CALLS_H_
#define SKELWY_PYTHON_CALLS_H_

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace skelwy_python {

namespace py = pybind11;

[[noreturn]] inline void Raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// A function's parameters: `positional` of them may come by position (the
// rest only by keyword), and the first `required` must come.
struct Signature {
  static constexpr std::size_t kMost = 6;
  const char* function;
  std::array<const char*, kMost> names;
  std::size_t count;
  std::size_t positional;
  std::size_t required;
};

// The arguments of one call, borrowed, by parameter: null where not given.
using Arguments = std::array<PyObject*, Signature::kMost>;

// Matches a call's arguments to `s`'s parameters, raising TypeError with
// Python's wording for a call that does not fit.
inline void Match(const Signature& s, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                  Arguments& out) {
  const auto given = static_cast<std::size_t>(PyVectorcall_NARGS(static_cast<std::size_t>(nargs)));
  const std::string name = std::string(s.function) + "()";
  if (given > s.positional) {
    Raise(PyExc_TypeError, name + " takes at most " + std::to_string(s.positional) +
                               " positional argument" + (s.positional == 1 ? "" : "s") + " (" +
                               std::to_string(given) + " given)");
  }
  for (std::size_t i = 0; i < given; ++i) out[i] = args[i];
  const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    std::size_t i = 0;
    while (i < s.count && PyUnicode_CompareWithASCIIString(key, s.names[i]) != 0) ++i;
    if (i == s.count) {
      Raise(PyExc_TypeError, name + " got an unexpected keyword argument '" +
                                 py::str(key).cast<std::string>() + "'");
    }
    if (out[i] != nullptr) {
      Raise(PyExc_TypeError,
            name + " got multiple values for argument '" + std::string(s.names[i]) + "'");
    }
    out[i] = args[given + static_cast<std::size_t>(k)];
  }
  for (std::size_t i = 0; i < s.required; ++i) {
    if (out[i] == nullptr) {
      Raise(PyExc_TypeError, name + " missing required argument '" + std::string(s.names[i]) + "'");
    }
  }
}

// A C++ exception as the Python error it stands for.
inline void SetError() noexcept {
  try {
    throw;
  } catch (py::error_already_set& e) {
    e.restore();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
  }
}

// The body of a call: `self` (the object, or the module for a function)
// and its arguments by parameter.
using Body = py::object (*)(PyObject* self, const Arguments& args);

template <const Signature& S, Body B>
PyObject* Call(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  try {
    Arguments matched{};
    Match(S, args, nargs, kwnames, matched);
    return B(self, matched).release().ptr();
  } catch (...) {
    SetError();
    return nullptr;
  }
}

// A method or function: its signature, body and docstring. The docstring
// must begin with the text signature, "name($self, /, a, b=1)\n--\n\n",
// which CPython gives inspect.signature() and leaves out of __doc__.
template <const Signature& S, Body B>
PyMethodDef Method(const char* doc) {
  return PyMethodDef{S.function,
                     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&Call<S, B>)),
                     METH_FASTCALL | METH_KEYWORDS, doc};
}

// Puts the methods `defs` (which must outlive the module: static storage)
// on the class `type`.
inline void AddMethods(py::handle type, PyMethodDef* defs, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    PyObject* descriptor = PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(type.ptr()), &defs[i]);
    if (descriptor == nullptr) throw py::error_already_set();
    py::setattr(type, defs[i].ml_name, py::reinterpret_steal<py::object>(descriptor));
  }
}

// Puts the functions `defs` (static storage) in the module `m`.
inline void AddFunctions(py::module_& m, PyMethodDef* defs, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    PyObject* function = PyCFunction_NewEx(&defs[i], m.ptr(), py::str("skelwy").ptr());
    if (function == nullptr) throw py::error_already_set();
    m.add_object(defs[i].ml_name, py::reinterpret_steal<py::object>(function));
  }
}

// The C++ object behind `self`, an instance of a pybind11 class made
// final, so that its layout is pybind11's simple one: TypeError for one
// made by calling __new__ without __init__, which holds none.
template <typename T>
T& Self(PyObject* self) {
  auto* instance = reinterpret_cast<py::detail::instance*>(self);
  if (!instance->simple_layout || !instance->simple_holder_constructed) {
    Raise(PyExc_TypeError,
          std::string("this ") + Py_TYPE(self)->tp_name + " was made without its constructor");
  }
  return *static_cast<T*>(instance->simple_value_holder[0]);
}

}  // namespace skelwy_python

#endif  // SKELWY_PYTHON_CALLS_H_
