// An alignment as Python sees it: the tuple (score, 0, query characters, start, end).
#pragma once

#include "core/partial_alignment.h"
#include "python/binding.h"

// Beside Alignment, so that the binding layer's conversion of an optional finds it.
namespace vokta {

template <class Score>
PyObject* to_python(const Alignment<Score>& a) {
  using py::to_python;
  return Py_BuildValue("(NiKKK)", to_python(a.score), 0, static_cast<unsigned long long>(a.query_chars),
                       static_cast<unsigned long long>(a.start), static_cast<unsigned long long>(a.end));
}

}  // namespace vokta
