// The Python class ChineseDictionary: Chinese texts compared by their pinyin readings, an
// instance of the module's one dictionary class (python/dictionary_type.h).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace vokta::py {

// Creates the type object on first use and adds it to `module` as "ChineseDictionary".
// Returns 0, or -1 with the exception set.
int add_chinese_dictionary(PyObject* module);

}  // namespace vokta::py
