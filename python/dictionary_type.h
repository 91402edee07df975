// A dictionary class of the module, written once over a language: an immutable reading
// index with its query defaults and the names of its bundle, made only by the static
// methods load_payload and load_bundle, with three read-only properties and the fifteen
// metric methods, which answer by the language's readings.
//
// A language `D` provides:
//   D::Artifact                  its artifacts as the shared loaders read them (see
//                                reading_index/artifact_bundle.h): index, payload formats,
//                                metadata, texts, verification, payload error
//   D::class_name                "ChineseDictionary": the type's name, also in argument errors
//   D::reading_form_name         the third property, "pinyin_view"
//   D::lattice_of(text, index, options)            a lattice, or the language's reading error
//   D::paths_of(text, index, options)              the reading strings, or that error
//   D::similarity_of(left, right, index, options)  a similarity, or that error
//   D::skips_span(error)         whether a span of a partial alignment with that error is
//                                passed over (any other error ends the alignment)
// Beside its producers, the language's index offers the span readings of the partial
// alignments, `partial_span_readings(index, text, options, width)` with
// `read(const Span&)`: what paths_of gives for each span, read with work shared by spans.
// The loads keep the interpreter lock: they read files and build the index once.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/lattice.h"
#include "core/partial_alignment.h"
#include "core/reading_alignment.h"
#include "core/reading_list.h"
#include "core/reading_patterns.h"
#include "core/readings_of_each.h"
#include "core/refusal.h"
#include "core/result.h"
#include "python/binding.h"
#include "python/call_error.h"
#include "python/dictionary_methods.h"
#include "python/dictionary_options.h"
#include "reading_index/artifact_bundle.h"

namespace vokta::py {

// Made whole by a load and never changed afterwards, so threads share it without locks.
template <class Index>
struct DictionaryValue {
  DictionaryOptions defaults;
  Index index;
  std::optional<ArtifactNames> names;  // a bundle's; none for a payload loaded alone
};

template <class D>
struct PyDictionary {
  PyObject_HEAD
  const DictionaryValue<typename D::Artifact::Index>* value;
};

namespace detail {
template <class T, class E>
Result<T, Refusal> refusable(Result<T, E>&& produced) {
  if (!produced) return Err{refusal_of(produced.error())};
  return std::move(*produced);
}
}  // namespace detail

// The language of the metric methods (python/dictionary_methods.h) that `D` describes.
template <class D>
struct DictionaryLanguage {
  using Value = DictionaryValue<typename D::Artifact::Index>;
  static constexpr const char* class_name = D::class_name;

  static const Value& value(PyObject* self) { return *reinterpret_cast<PyDictionary<D>*>(self)->value; }

  static Outcome<DictionaryOptions> options(const DictionaryOptions& defaults, const OptionOverrides& given) {
    return dictionary_options<typename D::Artifact::PayloadError>(defaults, given);
  }

  static Result<Lattice, Refusal> lattice(std::string_view text, const Value& v, const DictionaryOptions& options) {
    return detail::refusable(D::lattice_of(text, v.index, options));
  }

  static Result<PathSet, Refusal> paths(std::string_view text, const Value& v, const DictionaryOptions& options) {
    return detail::refusable(D::paths_of(text, v.index, options));
  }

  // The readings of the spans of `text`, at most `width` characters, in a partial
  // alignment: null skips a span.
  static auto span_reader(std::string_view text, const Value& v, const DictionaryOptions& options,
                          std::uint64_t width) {
    const auto skips = [](const auto& error) { return D::skips_span(error); };
    using Readings = decltype(partial_span_readings(v.index, text, options, width));
    return SkippingSpanReader<Readings, decltype(skips)>{partial_span_readings(v.index, text, options, width), skips};
  }

  static Result<double, Refusal> similarity(std::string_view left, std::string_view right, const Value& v,
                                            const DictionaryOptions& options) {
    return detail::refusable(D::similarity_of(left, right, v.index, options));
  }

  static Result<std::vector<Lattice>, Refusal> lattices(const Value& v, const DictionaryOptions& options,
                                                        std::span<const std::string> texts) {
    return readings_of_each(texts, [&](const std::string& text) { return D::lattice_of(text, v.index, options); });
  }

  static Result<std::vector<PathSet>, Refusal> path_sets(const Value& v, const DictionaryOptions& options,
                                                         std::span<const std::string> texts) {
    return readings_of_each(texts, [&](const std::string& text) { return D::paths_of(text, v.index, options); });
  }
};

namespace dictionary_type {

struct LoadPayload {
  static constexpr CallableName name{"load_payload"};
  static constexpr Param params[] = {
      {"path", Kind::Text},
      {"payload_format", Kind::Text, Positional, Defaulted, "yaml"},
  };
};

struct LoadBundle {
  static constexpr CallableName name{"load_bundle"};
  static constexpr Param params[] = {
      {"metadata_path", Kind::Text},
      {"bundle_dir", Kind::Text, Positional, Optional},
  };
};

template <class D>
PyTypeObject* type();

// A new object owning `value`; the value is allocated before the object, so a failure
// leaves nothing behind.
template <class D>
PyObject* wrap(typename DictionaryLanguage<D>::Value value) {
  auto owned = std::make_unique<const typename DictionaryLanguage<D>::Value>(std::move(value));
  PyDictionary<D>* object = PyObject_New(PyDictionary<D>, type<D>());
  if (!object) return nullptr;
  object->value = owned.release();
  return reinterpret_cast<PyObject*>(object);
}

template <class D>
void dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  delete reinterpret_cast<PyDictionary<D>*>(self)->value;
  PyObject_Free(self);
  Py_DECREF(type);
}

template <class D>
PyObject* load_payload(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  using M = LoadPayload;
  Args a;
  if (!parse_args({D::class_name, M::name.text}, M::params, args, nargs, kwnames, a)) return nullptr;
  const std::string path = a.take_text(param_index(M::params, "path"));
  const std::string format = a.take_text(param_index(M::params, "payload_format"));
  auto index = load_artifact_payload<typename D::Artifact>(path, format);
  if (!index) return raise(value_error(index.error()));
  return wrap<D>({kPayloadDefaults, std::move(*index), std::nullopt});
}

template <class D>
PyObject* load_bundle(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  using M = LoadBundle;
  Args a;
  if (!parse_args({D::class_name, M::name.text}, M::params, args, nargs, kwnames, a)) return nullptr;
  const std::string metadata_path = a.take_text(param_index(M::params, "metadata_path"));
  const std::optional<std::string> bundle_dir = a.take_optional_text(param_index(M::params, "bundle_dir"));
  auto bundle = load_artifact_bundle<typename D::Artifact>(metadata_path, bundle_dir);
  if (!bundle) return raise(value_error(bundle.error()));
  return wrap<D>({bundle->defaults, std::move(bundle->index), std::move(bundle->names)});
}

template <class D, std::string ArtifactNames::*Name>
PyObject* get_name(PyObject* self, void*) {
  const std::optional<ArtifactNames>& names = DictionaryLanguage<D>::value(self).names;
  if (!names) Py_RETURN_NONE;
  const std::string& text = *names.*Name;
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

inline PyMethodDef static_method(PyMethodDef def) {
  def.ml_flags |= METH_STATIC;
  return def;
}

// The metric methods go into the class dictionary after the properties, so the members
// appear in the order load_payload, load_bundle, the properties, the metrics.
template <class D>
int add_metric_methods(PyTypeObject* type) {
  for (PyMethodDef& def : methods::metric_methods<DictionaryLanguage<D>>()) {
    PyObject* descriptor = PyDescr_NewMethod(type, &def);
    if (!descriptor) return -1;
    const int status = PyDict_SetItemString(type->tp_dict, def.ml_name, descriptor);
    Py_DECREF(descriptor);
    if (status < 0) return -1;
  }
  PyType_Modified(type);
  return 0;
}

template <class D>
PyTypeObject* create_type() {
  static PyMethodDef static_methods[] = {
      static_method(fast_method<load_payload<D>, LoadPayload::name, LoadPayload::params>()),
      static_method(fast_method<load_bundle<D>, LoadBundle::name, LoadBundle::params>()),
      {nullptr, nullptr, 0, nullptr},
  };
  static PyGetSetDef properties[] = {
      {"artifact_name", get_name<D, &ArtifactNames::artifact_name>, nullptr, nullptr, nullptr},
      {"source_name", get_name<D, &ArtifactNames::source_name>, nullptr, nullptr, nullptr},
      {D::reading_form_name, get_name<D, &ArtifactNames::reading_form>, nullptr, nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  static PyType_Slot slots[] = {
      {Py_tp_dealloc, reinterpret_cast<void*>(dealloc<D>)},
      {Py_tp_methods, static_methods},
      {Py_tp_getset, properties},
      {0, nullptr},
  };
  // The module part of the name makes __module__ "builtins". No base-type flag (no
  // subclasses), no instance dictionary, no weak references, no constructor.
  static const std::string name = std::string("builtins.") + D::class_name;
  static PyType_Spec spec = {
      name.c_str(),
      sizeof(PyDictionary<D>),
      0,
      Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION | Py_TPFLAGS_IMMUTABLETYPE,
      slots,
  };
  PyObject* type = PyType_FromSpec(&spec);
  if (!type) return nullptr;
  if (add_metric_methods<D>(reinterpret_cast<PyTypeObject*>(type)) < 0) {
    Py_DECREF(type);
    return nullptr;
  }
  return reinterpret_cast<PyTypeObject*>(type);
}

// Created once, on first use (the module's execution step, under the import lock), and
// kept for the life of the process; a failed creation is retried by the next import.
template <class D>
PyTypeObject* type() {
  static PyTypeObject* created = nullptr;
  if (!created) created = create_type<D>();
  return created;
}

}  // namespace dictionary_type

// Creates the type object of `D` on first use and adds it to `module` under its class
// name. Returns 0, or -1 with the exception set.
template <class D>
int add_dictionary_type(PyObject* module) {
  PyTypeObject* type = dictionary_type::type<D>();
  if (!type) return -1;
  Py_INCREF(type);
  return add_to_module(module, D::class_name, reinterpret_cast<PyObject*>(type));
}

}  // namespace vokta::py
