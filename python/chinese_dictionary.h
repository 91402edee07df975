// The Python class ChineseDictionary: an immutable Chinese reading index with its query
// defaults and the names of its bundle, made only by the static methods load_payload
// and load_bundle, and answering the metric methods by pinyin readings.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace vokta::py {

// Creates the type object on first use and adds it to `module` as "ChineseDictionary".
// Returns 0, or -1 with the exception set.
int add_chinese_dictionary(PyObject* module);

}  // namespace vokta::py
