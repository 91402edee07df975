/*
 * Converts the arguments of a Python call into owned C++ values, and C++ results and errors back
 * into Python objects. parse_args first sorts the borrowed arguments into one slot per parameter
 * and reports surplus, unknown, repeated or missing ones; only then does it convert each slot by
 * its kind into Args. The converters share one contract: false means that a Python exception is
 * already set, and parse_args may then prefix it with the parameter's name. The rest raises
 * carried errors and registers functions in a module together with its __all__ list. Everything
 * here needs the interpreter lock.
 */
#include "python/binding.h"

#include <cstring>

#include "core/utf8.h"

namespace vokta::py {

std::optional<std::string> Args::take_optional_text(std::size_t i) {
  // The slot of a text that was not given is never filled in, so take_text must not be reached for
  // it.
  if (!given(i)) return std::nullopt;
  return take_text(i);
}

namespace {

// Owner "A" and name "f" give "A.f()"; a null owner gives "f()".
std::string display_name(const Callee& callee) {
  std::string out;
  if (callee.owner) {
    out += callee.owner;
    out += '.';
  }
  out += callee.name;
  out += "()";
  return out;
}

// TypeError "'{type}' object is not an instance of '{expected}'", or the None form.
void refuse_kind(PyObject* obj, const char* expected) {
  if (obj == Py_None) {
    PyErr_Format(PyExc_TypeError, "'None' is not an instance of '%s'", expected);
    return;
  }
  PyObject* qualname = PyType_GetQualName(Py_TYPE(obj));
  // The failed lookup has set its own exception, so the caller's false still has one behind it.
  if (!qualname) return;
  PyErr_Format(PyExc_TypeError, "'%U' object is not an instance of '%s'", qualname, expected);
  Py_DECREF(qualname);
}

// A pending exception that is exactly TypeError (not a subclass) becomes
// TypeError "argument '{name}': {message}"; any other stays as it is.
void name_argument_in_type_error(const char* name) {
#if PY_VERSION_HEX >= 0x030C0000
  // This takes the exception out of the interpreter and hands over its reference; putting it back
  // gives that reference away again, so that branch needs no decref.
  PyObject* exc = PyErr_GetRaisedException();
  if (Py_TYPE(exc) != reinterpret_cast<PyTypeObject*>(PyExc_TypeError)) {
    PyErr_SetRaisedException(exc);
    return;
  }
  PyObject* message = PyObject_Str(exc);
  Py_DECREF(exc);
#else
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  if (type != PyExc_TypeError) {
    PyErr_Restore(type, value, traceback);
    return;
  }
  // A fetched value may not be an exception instance yet; normalizing makes it one, so that its
  // str is the message.
  PyErr_NormalizeException(&type, &value, &traceback);
  PyObject* message = PyObject_Str(value);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
#endif
  if (!message) return;
  PyErr_Format(PyExc_TypeError, "argument '%s': %U", name, message);
  Py_DECREF(message);
}

// The buffer belongs to the str, so its bytes are copied out, and by explicit size, which keeps
// embedded NUL characters.
bool convert_text(PyObject* obj, std::string& out) {
  if (!PyUnicode_Check(obj)) {
    refuse_kind(obj, "str");
    return false;
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(obj, &size);  // a lone surrogate: UnicodeEncodeError
  if (!data) return false;
  out.append(data, static_cast<std::size_t>(size));  // `out` is empty: append is the cheap copy
  return true;
}

// Encodes a str's characters, `Unit` wide, straight into `out`; false at a surrogate,
// which UTF-8 cannot hold (the interpreter then reports it).
template <class Unit>
bool encode_units(const void* data, std::size_t length, char* out, std::size_t& written) {
  const Unit* units = static_cast<const Unit*>(data);
  std::size_t n = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const Symbol c = units[i];
    // `written` stays unset here and the bytes already encoded are abandoned: the caller falls
    // through to the heap path, where the interpreter raises the error.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    n += write_utf8(c, out + n);
  }
  written = n;
  return true;
}

// The text kind into the call's own copy. A short str is encoded from its own
// representation into place, without the UTF-8 form the interpreter would otherwise
// make and keep inside it; a pure ASCII str is that form already. A longer one is
// copied from the interpreter's UTF-8 form, which a str keeps once made, so that
// passing it again costs only the copy.
bool convert_text(PyObject* obj, OwnedText& out) {
  if (!PyUnicode_Check(obj)) {
    refuse_kind(obj, "str");
    return false;
  }
#if PY_VERSION_HEX < 0x030C0000
  // A legacy str may still lack its final representation, which the length, data and kind macros
  // below rely on; such a str takes the heap path.
  const bool ready = PyUnicode_IS_READY(obj);
#else
  const bool ready = true;
#endif
  if (ready) {
    const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(obj));
    const void* data = PyUnicode_DATA(obj);
    if (PyUnicode_IS_ASCII(obj) && length <= OwnedText::kInline) {
      std::memcpy(out.inline_data(), data, length);
      out.set_inline_size(length);
      return true;
    }
    const int kind = PyUnicode_KIND(obj);
    std::size_t written = 0;
    bool encoded = false;
    // The bounds take the widest UTF-8 form for each unit width: 2, 3 or 4 bytes a character. With
    // 128 bytes in place that admits 64, 42 or 32 characters, so no write can pass the end of the
    // buffer. A 2-byte str of 43 characters goes to the heap even if its encoding would have
    // fitted.
    if (kind == PyUnicode_1BYTE_KIND && 2 * length <= OwnedText::kInline) {
      encoded = encode_units<Py_UCS1>(data, length, out.inline_data(), written);
    } else if (kind == PyUnicode_2BYTE_KIND && 3 * length <= OwnedText::kInline) {
      encoded = encode_units<Py_UCS2>(data, length, out.inline_data(), written);
    } else if (kind == PyUnicode_4BYTE_KIND && 4 * length <= OwnedText::kInline) {
      encoded = encode_units<Py_UCS4>(data, length, out.inline_data(), written);
    }
    if (encoded) {
      out.set_inline_size(written);
      return true;
    }
  }
  // Reached by long texts, by a str that is not ready and by one with a surrogate. Calling heap()
  // also marks the text as heap-held, so view() and take() read the right storage.
  return convert_text(obj, out.heap());
}

// One owned reference, dropped also when copying a text runs out of memory.
struct Reference {
  // Takes over a reference the caller already owns, without incrementing it; null may be held and
  // tests false.
  explicit Reference(PyObject* owned) : object(owned) {}
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  ~Reference() { Py_XDECREF(object); }
  explicit operator bool() const { return object != nullptr; }
  PyObject* const object;
};

bool convert_text_list(PyObject* obj, std::vector<std::string>& out) {
  if (PyUnicode_Check(obj)) {
    // Splitting a str into its characters is never what the caller meant.
    PyErr_SetString(PyExc_TypeError, "a 'str' is not accepted as a sequence of 'str'");
    return false;
  }
  // Turns away iterables that are not sequences, such as sets and generators, which the iteration
  // below would otherwise accept.
  if (!PySequence_Check(obj)) {
    refuse_kind(obj, "Sequence");
    return false;
  }
  // Only for exact lists and tuples is the stored size certain to match what iteration yields, as
  // a subclass may define its own; others simply grow the vector as they go.
  if (PyList_CheckExact(obj) || PyTuple_CheckExact(obj)) out.reserve(static_cast<std::size_t>(Py_SIZE(obj)));
  const Reference iter{PyObject_GetIter(obj)};
  if (!iter.object) return false;
  while (const Reference item{PyIter_Next(iter.object)}) {
    // A fresh string for each item, since convert_text appends to what it is given.
    std::string text;
    if (!convert_text(item.object, text)) return false;
    out.push_back(std::move(text));
  }
  // PyIter_Next returns null both at the end and on an error, so the pending exception tells a
  // finished list from a broken one.
  return !PyErr_Occurred();
}

bool convert_unsigned_count(PyObject* obj, std::uint64_t& out) {
  // Takes ints and objects with __index__, and refuses floats instead of truncating them. True
  // passes as 1.
  PyObject* index = PyNumber_Index(obj);
  if (!index) return false;
  const unsigned long long value = PyLong_AsUnsignedLongLong(index);  // OverflowError when out of range
  Py_DECREF(index);
  // The error value equals 2^64 - 1, which is also a valid count, so only a pending exception
  // makes it a failure.
  if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
  out = value;
  return true;
}

bool convert_fraction(PyObject* obj, double& out) {
  const double value = PyFloat_AsDouble(obj);
  // -1.0 is a legitimate input too; the pending exception decides.
  if (value == -1.0 && PyErr_Occurred()) return false;
  out = value;
  return true;
}

// Accepts null, so that the result of a failed lookup can be passed in unchecked.
bool has_ascii_value(PyObject* str, const char* expected) {
  return str && PyUnicode_Check(str) && PyUnicode_CompareWithASCIIString(str, expected) == 0;
}

// NumPy's boolean scalar, recognized by name so that NumPy need not be imported.
bool is_numpy_bool(PyObject* obj) {
  PyTypeObject* type = Py_TYPE(obj);
  PyObject* name = PyType_GetName(type);
  // NumPy releases differ in which of the two names they use. Other classes may share them, which
  // is why the module is compared as well.
  const bool name_fits = has_ascii_value(name, "bool_") || has_ascii_value(name, "bool");
  Py_XDECREF(name);
  if (!name_fits) {
    // A failed lookup only means "not NumPy's"; its exception must not stay pending, because the
    // caller raises its own or goes on.
    PyErr_Clear();
    return false;
  }
  PyObject* module = PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__");
  const bool from_numpy = has_ascii_value(module, "numpy");
  Py_XDECREF(module);
  PyErr_Clear();
  return from_numpy;
}

// Strict on purpose of type: an int such as 1 is refused, not read for its truth value.
bool convert_flag(PyObject* obj, bool& out) {
  if (obj == Py_True || obj == Py_False) {
    out = obj == Py_True;
    return true;
  }
  if (!is_numpy_bool(obj)) {
    refuse_kind(obj, "bool");
    return false;
  }
  const int truth = PyObject_IsTrue(obj);
  if (truth < 0) return false;
  out = truth != 0;
  return true;
}

// The combined metrics' own check of score_cutoff, with texts of its own that are never
// wrapped. `obj` is not None here.
bool validate_distance_score_cutoff(PyObject* obj, std::uint64_t& out) {
  constexpr const char* kNotInt = "score_cutoff must be an int for distance metrics";
  // bool is a subclass of int, so without this test True would be converted to a cutoff of 1.
  if (Py_IS_TYPE(obj, &PyBool_Type)) {
    PyErr_SetString(PyExc_TypeError, kNotInt);
    return false;
  }
  const long long value = PyLong_AsLongLong(obj);
  // Whatever went wrong, a wrong type or an int beyond the signed 64-bit range, is replaced by the
  // one fixed text. A genuine -1 has no pending exception and reaches the sign check below.
  if (value == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    PyErr_SetString(PyExc_TypeError, kNotInt);
    return false;
  }
  if (value < 0) {
    PyErr_SetString(PyExc_ValueError, "score_cutoff must be >= 0 for distance metrics");
    return false;
  }
  out = static_cast<std::uint64_t>(value);
  return true;
}

std::size_t count_kind(std::span<const Param> params, Kind kind) {
  std::size_t n = 0;
  for (const Param& p : params) n += p.kind == kind;
  return n;
}

std::size_t positional_count(std::span<const Param> params) {
  std::size_t n = 0;
  for (const Param& p : params) n += p.placement == Positional;
  return n;
}

// Optional and Defaulted parameters do not count, which gives the lower end of the range in
// too_many_positional's message.
std::size_t required_positional_count(std::span<const Param> params) {
  std::size_t n = 0;
  for (const Param& p : params) n += p.placement == Positional && p.presence == Required;
  return n;
}

void too_many_positional(const Callee& callee, std::span<const Param> params, Py_ssize_t nargs) {
  const std::size_t all = positional_count(params);
  const std::size_t required = required_positional_count(params);
  const std::string name = display_name(callee);
  const char* verb = nargs == 1 ? "was" : "were";
  // With three required parameters and four arguments: "f() takes 3 positional arguments but 4
  // were given". With a fourth that may be left out and five arguments: "f() takes from 3 to 4
  // positional arguments but 5 were given".
  if (required == all) {
    PyErr_Format(PyExc_TypeError, "%s takes %zu positional arguments but %zd %s given", name.c_str(), all, nargs,
                 verb);
  } else {
    PyErr_Format(PyExc_TypeError, "%s takes from %zu to %zu positional arguments but %zd %s given", name.c_str(),
                 required, all, nargs, verb);
  }
}

// The parameter a keyword names: a keyword-only one first, then a positional one.
std::optional<std::size_t> find_keyword(std::span<const Param> params, PyObject* key) {
  for (const Placement placement : {KeywordOnly, Positional}) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i].placement == placement && PyUnicode_CompareWithASCIIString(key, params[i].name) == 0) return i;
    }
  }
  return std::nullopt;
}

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'".
std::string quoted_list(const std::vector<const char*>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // For three names, i = 1 adds ", " and i = 2, the last, adds ", and "; two names get " and "
    // without a comma.
    if (i > 0) out += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
    out += '\'';
    out += names[i];
    out += '\'';
  }
  return out;
}

// True means that something is missing and the TypeError is set, the opposite sense of the
// converters' result.
bool report_missing(const Callee& callee, std::span<const Param> params, const std::array<PyObject*, kMaxParams>& raw) {
  std::vector<const char*> missing;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].presence == Required && !raw[i]) missing.push_back(params[i].name);
  }
  if (missing.empty()) return false;
  const std::string text = display_name(callee) + " missing " + std::to_string(missing.size()) +
                           " required positional " + (missing.size() == 1 ? "argument" : "arguments") + ": " +
                           quoted_list(missing);
  PyErr_SetString(PyExc_TypeError, text.c_str());
  return true;
}

}  // namespace

bool parse_args(const Callee& callee, std::span<const Param> params, PyObject* const* args, Py_ssize_t nargs,
                PyObject* kwnames, Args& out) {
  // Args holds fixed arrays that are indexed without further checks, so a table too large for them
  // is refused before anything is stored.
  if (params.size() > kMaxParams || count_kind(params, Kind::Text) > kMaxTexts ||
      count_kind(params, Kind::TextList) > kMaxTexts) {
    PyErr_Format(PyExc_SystemError, "%s has more parameters than the binding layer holds", display_name(callee).c_str());
    return false;
  }
  std::array<PyObject*, kMaxParams> raw{};  // borrowed from the call
  // Checked before the copy below, which thereby stays within `raw`. That copy pairs argument i
  // with params[i], which is why positional parameters must come first in the table.
  if (static_cast<std::size_t>(nargs) > positional_count(params)) {
    too_many_positional(callee, params, nargs);
    return false;
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) raw[static_cast<std::size_t>(i)] = args[i];
  const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    const std::optional<std::size_t> slot = find_keyword(params, key);
    if (!slot) {
      PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%U'", display_name(callee).c_str(), key);
      return false;
    }
    // The slot may have been filled by position or by an earlier keyword.
    if (raw[*slot]) {
      PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%U'", display_name(callee).c_str(), key);
      return false;
    }
    // In a fast call the keyword values follow the positional ones in the same array, in the order
    // of kwnames.
    raw[*slot] = args[nargs + k];
  }
  // Comes before any conversion, so a missing argument is reported ahead of a wrongly typed one.
  if (report_missing(callee, params, raw)) return false;

  // Returns true without setting the given bit when an argument was left out or is None for an
  // Optional parameter; the accessors then give nullopt.
  auto convert = [&](std::size_t i) {
    PyObject* obj = raw[i];
    if (!obj && params[i].presence == Defaulted) {
      // A default takes up a text slot like a passed text and sets the given bit, so readers
      // cannot tell the two apart.
      out.slot_[i] = out.texts_used_++;
      out.texts_[out.slot_[i]].assign(params[i].text_default);
      out.given_ |= 1u << i;
      return true;
    }
    // None for a parameter that is not Optional goes on to the converter of its kind.
    if (!obj || (obj == Py_None && params[i].presence == Optional)) return true;
    bool ok = false;
    switch (params[i].kind) {
      case Kind::Text:
        out.slot_[i] = out.texts_used_++;
        ok = convert_text(obj, out.texts_[out.slot_[i]]);
        break;
      case Kind::TextList:
        out.slot_[i] = out.lists_used_++;
        ok = convert_text_list(obj, out.lists_[out.slot_[i]]);
        break;
      case Kind::UnsignedCount: ok = convert_unsigned_count(obj, out.numbers_[i].count); break;
      case Kind::CombinedCutoff: ok = validate_distance_score_cutoff(obj, out.numbers_[i].count); break;
      case Kind::Fraction: ok = convert_fraction(obj, out.numbers_[i].fraction); break;
      case Kind::Flag: ok = convert_flag(obj, out.numbers_[i].flag); break;
    }
    // Set only after success, so a given bit guarantees a filled value.
    if (ok) out.given_ |= 1u << i;
    return ok;
  };
  // Positional parameters, then keyword-only ones; the combined cutoff's own check
  // comes after every other argument.
  for (const Placement placement : {Positional, KeywordOnly}) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      // The order of these passes decides which error is seen when several arguments are bad.
      if (params[i].placement != placement || params[i].kind == Kind::CombinedCutoff) continue;
      if (!convert(i)) {
        name_argument_in_type_error(params[i].name);
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    // No name is prefixed here: this check's messages already mention score_cutoff.
    if (params[i].kind == Kind::CombinedCutoff && !convert(i)) return false;
  }
  return true;
}

PyObject* panic_exception_type() {
  // Created on the first call and kept for the life of the process. If creation fails the null is
  // kept too, and raise falls back on SystemError.
  static PyObject* const type = PyErr_NewExceptionWithDoc(
      "vokta._vokta.PanicException", "An internal expectation of the module failed.", PyExc_BaseException, nullptr);
  return type;
}

namespace {

// The whole message: a NUL byte from a user's string must not end it early.
void set_message(PyObject* type, const std::string& message) {
  // Invalid UTF-8 is replaced rather than refused, so a bad byte in the text does not put a
  // decoding error in place of the intended one.
  PyObject* text = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace");
  if (!text) return;
  PyErr_SetObject(type, text);
  Py_DECREF(text);
}

}  // namespace

PyObject* raise(const CallError& error) {
  switch (error.kind) {
    case ErrorKind::Value:
      set_message(PyExc_ValueError, error.message);
      break;
    case ErrorKind::Panic: {
      PyObject* type = panic_exception_type();
      set_message(type ? type : PyExc_SystemError, error.message);
      break;
    }
    case ErrorKind::NoMemory:
      PyErr_NoMemory();
      break;
  }
  return nullptr;
}

PyObject* to_python(std::uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
PyObject* to_python(double value) { return PyFloat_FromDouble(value); }
PyObject* to_python(bool value) { return PyBool_FromLong(value); }

int add_to_module(PyObject* module, PyObject* name, PyObject* value) {
  // The failed creation has left its exception set; there is nothing to release.
  if (!value) return -1;
  PyObject* all = PyObject_GetAttrString(module, "__all__");
  if (!all) {
    // Only an AttributeError means that the list does not exist yet; any other failure is passed
    // on.
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) {
      Py_DECREF(value);
      return -1;
    }
    PyErr_Clear();
    all = PyList_New(0);
    // The module takes its own reference to the new list, so `all` is still owned here and the
    // append below changes the module's list.
    if (!all || PyObject_SetAttrString(module, "__all__", all) < 0) {
      Py_XDECREF(all);
      Py_DECREF(value);
      return -1;
    }
  }
  int rc = -1;
  if (!PyList_Check(all)) {
    PyErr_SetString(PyExc_TypeError, "__all__ must be a list");
  } else if (PyList_Append(all, name) < 0) {
    // Replaces the exception that the failed append left pending.
    raise({ErrorKind::Panic, "could not append __name__ to __all__"});
  } else {
    rc = PyObject_SetAttr(module, name, value);
  }
  Py_DECREF(all);
  // Setting the attribute took a reference of its own, so the stolen one is dropped on success and
  // on failure alike.
  Py_DECREF(value);
  return rc;
}

int add_to_module(PyObject* module, const char* name, PyObject* value) {
  PyObject* key = PyUnicode_FromString(name);
  if (!key) {
    // The value is consumed on this path too, since callers hand it over whatever the outcome.
    Py_XDECREF(value);
    return -1;
  }
  const int rc = add_to_module(module, key, value);
  Py_DECREF(key);
  return rc;
}

int add_function(PyObject* module, PyMethodDef* def) {
  PyObject* module_name = PyModule_GetNameObject(module);
  if (!module_name) return -1;
  // The function keeps its own references to the module and its name, but only the bare pointer to
  // `def`.
  PyObject* function = PyCFunction_NewEx(def, module, module_name);
  Py_DECREF(module_name);
  if (!function) return -1;
  PyObject* name = PyObject_GetAttrString(function, "__name__");
  if (!name) {
    Py_DECREF(function);
    return -1;
  }
  // Ownership of the function passes on here, so it is not released afterwards, even on failure.
  const int rc = add_to_module(module, name, function);
  Py_DECREF(name);
  return rc;
}

}  // namespace vokta::py
