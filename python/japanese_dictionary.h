// The Python class JapaneseDictionary: Japanese texts compared by their romaji readings, an
// instance of the module's one dictionary class (python/dictionary_type.h).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace vokta::py {

// Creates the type object on first use and adds it to `module` as "JapaneseDictionary".
// Returns 0, or -1 with the exception set.
int add_japanese_dictionary(PyObject* module);

}  // namespace vokta::py
