#include "python/chinese_dictionary.h"

#include <memory>
#include <optional>
#include <string>

#include "python/binding.h"
#include "python/bundle.h"
#include "python/dictionary_methods.h"
#include "python/zh_language.h"
#include "python/zh_payload.h"

namespace vokta::py {

namespace {

PyTypeObject* chinese_dictionary_type();

// A new object owning `value`; the value is allocated before the object, so a failure
// leaves nothing behind.
PyObject* wrap(ZhDictionaryValue value) {
  auto owned = std::make_unique<const ZhDictionaryValue>(std::move(value));
  PyChineseDictionary* object = PyObject_New(PyChineseDictionary, chinese_dictionary_type());
  if (!object) return nullptr;
  object->value = owned.release();
  return reinterpret_cast<PyObject*>(object);
}

void dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  delete reinterpret_cast<PyChineseDictionary*>(self)->value;
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* wrap_loaded(Outcome<ZhDictionaryValue> loaded) {
  if (!loaded) return raise(loaded.error());
  return wrap(std::move(*loaded));
}

constexpr Param kLoadPayloadParams[] = {
    {"path", Kind::Text},
    {"payload_format", Kind::Text, Positional, Defaulted, "yaml"},
};

// Loads keep the interpreter lock: they read files and build the index once.
PyObject* load_payload(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a;
  if (!parse_args({"ChineseDictionary", "load_payload"}, kLoadPayloadParams, args, nargs, kwnames, a)) return nullptr;
  const std::string path = a.take_text(0);
  const std::string format = a.take_text(1);
  Outcome<CedictReadingIndex> index = load_zh_payload(path, format);
  if (!index) return raise(index.error());
  return wrap(ZhDictionaryValue{kPayloadDefaults, std::move(*index), std::nullopt, std::nullopt, std::nullopt});
}

constexpr Param kLoadBundleParams[] = {
    {"metadata_path", Kind::Text},
    {"bundle_dir", Kind::Text, Positional, Optional},
};

PyObject* load_bundle(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a;
  if (!parse_args({"ChineseDictionary", "load_bundle"}, kLoadBundleParams, args, nargs, kwnames, a)) return nullptr;
  const std::string metadata_path = a.take_text(0);
  const std::optional<std::string> bundle_dir = a.take_optional_text(1);
  return wrap_loaded(load_zh_bundle(metadata_path, bundle_dir));
}

PyObject* optional_str(const std::optional<std::string>& text) {
  if (!text) Py_RETURN_NONE;
  return PyUnicode_FromStringAndSize(text->data(), static_cast<Py_ssize_t>(text->size()));
}

template <std::optional<std::string> ZhDictionaryValue::*Field>
PyObject* get_name(PyObject* self, void*) {
  return optional_str(ZhLanguage::value(self).*Field);
}

PyMethodDef static_method(PyMethodDef def) {
  def.ml_flags |= METH_STATIC;
  return def;
}

PyMethodDef static_methods[] = {
    static_method(fast_method<load_payload, "load_payload", kLoadPayloadParams>()),
    static_method(fast_method<load_bundle, "load_bundle", kLoadBundleParams>()),
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef properties[] = {
    {"artifact_name", get_name<&ZhDictionaryValue::artifact_name>, nullptr, nullptr, nullptr},
    {"source_name", get_name<&ZhDictionaryValue::source_name>, nullptr, nullptr, nullptr},
    {"pinyin_view", get_name<&ZhDictionaryValue::pinyin_view>, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The metric methods go into the class dictionary after the properties, so the members
// appear in the order load_payload, load_bundle, the properties, the metrics.
int add_metric_methods(PyTypeObject* type) {
  for (PyMethodDef& def : methods::metric_methods<ZhLanguage>()) {
    PyObject* descriptor = PyDescr_NewMethod(type, &def);
    if (!descriptor) return -1;
    const int status = PyDict_SetItemString(type->tp_dict, def.ml_name, descriptor);
    Py_DECREF(descriptor);
    if (status < 0) return -1;
  }
  PyType_Modified(type);
  return 0;
}

PyTypeObject* create_type() {
  static PyType_Slot slots[] = {
      {Py_tp_dealloc, reinterpret_cast<void*>(dealloc)},
      {Py_tp_methods, static_methods},
      {Py_tp_getset, properties},
      {0, nullptr},
  };
  // The module part of the name makes __module__ "builtins". No base-type flag (no
  // subclasses), no instance dictionary, no weak references, no constructor.
  static PyType_Spec spec = {
      "builtins.ChineseDictionary",
      sizeof(PyChineseDictionary),
      0,
      Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION | Py_TPFLAGS_IMMUTABLETYPE,
      slots,
  };
  PyObject* type = PyType_FromSpec(&spec);
  if (!type) return nullptr;
  if (add_metric_methods(reinterpret_cast<PyTypeObject*>(type)) < 0) {
    Py_DECREF(type);
    return nullptr;
  }
  return reinterpret_cast<PyTypeObject*>(type);
}

// Created once, on first use (the module's execution step, under the import lock), and
// kept for the life of the process; a failed creation is retried by the next import.
PyTypeObject* chinese_dictionary_type() {
  static PyTypeObject* type = nullptr;
  if (!type) type = create_type();
  return type;
}

}  // namespace

int add_chinese_dictionary(PyObject* module) {
  PyTypeObject* type = chinese_dictionary_type();
  if (!type) return -1;
  Py_INCREF(type);
  return add_to_module(module, "ChineseDictionary", reinterpret_cast<PyObject*>(type));
}

}  // namespace vokta::py
