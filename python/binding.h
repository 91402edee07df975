// The binding layer over the CPython C API. A parameter table per callable drives the
// matching of fast-call arguments, their conversion into owned C++ values and every
// TypeError text; computations run with the interpreter lock released and hand back
// plain values, a computation's Refusal or a carried CallError, which become Python
// objects once it is held again.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/expect.h"
#include "core/refusal.h"
#include "core/result.h"
#include "python/call_error.h"
#include "python/param.h"
#include "python/text_signature.h"

namespace vokta::py {

// Who is called, for the texts of argument errors: "name()" for a module function,
// "owner.name()" for a method.
struct Callee {
  const char* owner;  // class name, or nullptr
  const char* name;
};

// The owned UTF-8 copy of one text argument: in place when it is short, so that a call
// on short texts allocates nothing.
class OwnedText {
 public:
  static constexpr std::size_t kInline = 128;

  OwnedText() {}
  std::string_view view() const {
    return inline_size_ <= kInline ? std::string_view(inline_.data(), inline_size_) : std::string_view(heap_);
  }
  std::string take() { return inline_size_ <= kInline ? std::string(view()) : std::move(heap_); }
  void assign(std::string_view text) {
    if (text.size() > kInline) {
      heap() = text;
      return;
    }
    std::copy(text.begin(), text.end(), inline_.begin());
    inline_size_ = text.size();
  }
  // Room for up to kInline bytes in place; set_inline_size says how many were written.
  char* inline_data() { return inline_.data(); }
  void set_inline_size(std::size_t n) { inline_size_ = n; }
  std::string& heap() {
    inline_size_ = kInline + 1;
    return heap_;
  }

 private:
  std::array<char, kInline> inline_;
  std::size_t inline_size_ = 0;
  std::string heap_;
};

// The converted arguments of one call, indexed like the parameter table. A parameter
// left out (or None for an Optional one) holds nothing; the accessors then give nullopt
// (the take_ accessors must only be used on given values). A Defaulted one left out
// holds its default, as if given.
class Args {
 public:
  // User-provided, so that making one does not zero the whole table first.
  Args() {}
  bool given(std::size_t i) const { return (given_ >> i) & 1u; }
  std::string take_text(std::size_t i) { return texts_[slot_[i]].take(); }
  // The owned copy of a given text, alive as long as these arguments.
  std::string_view text(std::size_t i) const { return texts_[slot_[i]].view(); }
  std::vector<std::string> take_texts(std::size_t i) { return std::move(lists_[slot_[i]]); }
  std::optional<std::string> take_optional_text(std::size_t i);
  std::optional<std::uint64_t> count(std::size_t i) const { return given_number<std::uint64_t>(i); }
  std::optional<double> fraction(std::size_t i) const { return given_number<double>(i); }
  std::optional<bool> flag(std::size_t i) const { return given_number<bool>(i); }

 private:
  friend bool parse_args(const Callee&, std::span<const Param>, PyObject* const*, Py_ssize_t, PyObject*, Args&);
  template <class T>
  std::optional<T> given_number(std::size_t i) const {
    if (!given(i)) return std::nullopt;
    if constexpr (std::is_same_v<T, std::uint64_t>) return numbers_[i].count;
    if constexpr (std::is_same_v<T, double>) return numbers_[i].fraction;
    if constexpr (std::is_same_v<T, bool>) return numbers_[i].flag;
  }

  // Plain per-kind slots rather than a table of variants: making and dropping the
  // arguments of a call is on the hot path of every short comparison.
  union Number {
    std::uint64_t count;
    double fraction;
    bool flag;
  };
  std::uint32_t given_ = 0;
  std::array<Number, kMaxParams> numbers_;
  // Texts and lists of texts are few per call: each given one takes the next free slot.
  std::array<std::uint8_t, kMaxParams> slot_;
  std::array<OwnedText, kMaxTexts> texts_;
  std::array<std::vector<std::string>, kMaxTexts> lists_;
  std::uint8_t texts_used_ = 0;
  std::uint8_t lists_used_ = 0;
};

// Matches the fast-call arguments (positional ones, then the keyword values named by
// `kwnames`) against `params` and converts them, holding the interpreter lock. On
// failure the Python exception is set and false returned. `params` lists the
// positional parameters first; at most kMaxParams.
bool parse_args(const Callee& callee, std::span<const Param> params, PyObject* const* args, Py_ssize_t nargs,
                PyObject* kwnames, Args& out);

// Sets the Python exception of a carried error; returns nullptr for `return raise(e);`.
PyObject* raise(const CallError& error);

// The exception raised for failed expectations: derived from BaseException, so that
// `except Exception` does not swallow a broken invariant.
PyObject* panic_exception_type();

// A computation's refusal is the ValueError of its text.
inline CallError value_error(const Refusal& refusal) { return value_error(display(refusal)); }

namespace detail {
template <class T>
struct OutcomeOf {
  using type = Outcome<T>;
};
template <class T>
struct OutcomeOf<Result<T, CallError>> {
  using type = Outcome<T>;
};
template <class T>
struct OutcomeOf<Result<T, Refusal>> {
  using type = Outcome<T>;
};

template <class T>
Outcome<T> as_outcome(Result<T, Refusal>&& result) {
  if (!result) return Err{value_error(result.error())};
  return std::move(*result);
}
template <class T>
Outcome<T>&& as_outcome(Outcome<T>&& outcome) {
  return std::move(outcome);
}
template <class T>
T&& as_outcome(T&& value) {
  return std::forward<T>(value);
}

template <class R, class F>
R run_caught(F& f) noexcept {
  try {
    return R(as_outcome(f()));
  } catch (const ExpectationFailure& e) {
    return Err{CallError{ErrorKind::Panic, e.what()}};
  } catch (const std::bad_alloc&) {
    return Err{CallError{ErrorKind::NoMemory, {}}};
  } catch (const std::length_error&) {
    return Err{CallError{ErrorKind::NoMemory, {}}};
  } catch (const std::exception& e) {
    return Err{CallError{ErrorKind::Panic, e.what()}};
  }
}
}  // namespace detail

// Runs `f` with the interpreter lock released. `f` returns a T, a Result<T, Refusal> or
// an Outcome<T> and must not touch any Python object; a refusal comes back as its
// ValueError. A failed expectation (or any other C++ exception) comes back as a Panic
// CallError and exhausted memory as NoMemory, so no exception leaves the region and the
// lock is always taken back.
template <class F>
auto without_gil(F&& f) -> typename detail::OutcomeOf<std::invoke_result_t<F&>>::type {
  using R = typename detail::OutcomeOf<std::invoke_result_t<F&>>::type;
  std::optional<R> out;
  Py_BEGIN_ALLOW_THREADS
  out.emplace(detail::run_caught<R>(f));
  Py_END_ALLOW_THREADS
  return std::move(*out);
}

// Result conversion, with the lock held. Each gives a new reference or nullptr with the
// exception set.
PyObject* to_python(std::uint64_t value);
PyObject* to_python(double value);
PyObject* to_python(bool value);

template <class T>
PyObject* to_python(const std::vector<T>& items) {
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(items.size()));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* item = to_python(items[i]);
    if (!item) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
  }
  return list;
}

template <class T>
PyObject* to_python(const std::optional<T>& value) {
  if (!value) Py_RETURN_NONE;
  return to_python(*value);
}

// The Python result of a computation: its value converted, or its error raised.
template <class T>
PyObject* finish(const Outcome<T>& outcome) {
  if (!outcome) return raise(outcome.error());
  return to_python(*outcome);
}

using FastFunction = PyObject* (*)(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// The entry CPython calls: `F` with the C++ exceptions that may arise while the lock is
// held (copying arguments, building results) turned into Python exceptions.
template <FastFunction F>
PyObject* guarded(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
  try {
    return F(self, args, nargs, kwnames);
  } catch (const ExpectationFailure& e) {
    return raise({ErrorKind::Panic, e.what()});
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  } catch (const std::length_error&) {
    return PyErr_NoMemory();
  } catch (const std::exception& e) {
    return raise({ErrorKind::Panic, e.what()});
  }
}

// A method-table entry for the fast-call-with-keywords callable `F`, named `Name` and
// taking `Params`. Its documentation is the text signature alone, so that the
// interpreter exposes the signature and the callable has no other documentation.
template <FastFunction F, CallableName Name, const auto& Params, Receiver R = Receiver::None>
PyMethodDef fast_method() {
  // Cast through void(*)(): the method table stores every entry as a PyCFunction.
  return {Name.text, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&guarded<F>)),
          METH_FASTCALL | METH_KEYWORDS, kTextSignature<Name, Params, R>.data()};
}

// Appends `name` to the module's __all__ (creating the list on first use), then sets the
// attribute. Steals `value` (which may be nullptr after a failed creation: then -1).
// Returns 0, or -1 with the exception set.
int add_to_module(PyObject* module, PyObject* name, PyObject* value);
int add_to_module(PyObject* module, const char* name, PyObject* value);

// Creates the built-in function of `def` bound to `module` (its __self__; __module__ is
// the module's __name__) and adds it under its __name__. `def` must outlive the module.
int add_function(PyObject* module, PyMethodDef* def);

}  // namespace vokta::py
