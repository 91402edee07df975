// The module definition of vokta._vokta and its execution step: __version__, then the
// functions in their fixed order, then the two dictionary classes, each name entering
// __all__ as it is added.
#include "python/binding.h"
#include "python/chinese_dictionary.h"
#include "python/functions.h"
#include "python/japanese_dictionary.h"

namespace vokta::py {
namespace {

int add_functions(PyObject* module, std::span<PyMethodDef> defs) {
  for (PyMethodDef& def : defs) {
    if (add_function(module, &def) < 0) return -1;
  }
  return 0;
}

int exec_module(PyObject* module) {
  if (add_to_module(module, "__version__", PyUnicode_FromString("0.2.3")) < 0) return -1;
  for (auto group : {string_functions, alignment_functions, matrix_functions, path_functions}) {
    if (add_functions(module, group()) < 0) return -1;
  }
  if (add_japanese_dictionary(module) < 0) return -1;
  return add_chinese_dictionary(module);
}

PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
#ifdef Py_MOD_GIL_NOT_USED
    {Py_mod_gil, Py_MOD_GIL_NOT_USED},
#endif
    {0, nullptr},
};

PyModuleDef definition = {PyModuleDef_HEAD_INIT, "_vokta", "", 0, nullptr, slots, nullptr, nullptr, nullptr};

}  // namespace
}  // namespace vokta::py

PyMODINIT_FUNC PyInit__vokta() { return PyModuleDef_Init(&vokta::py::definition); }
