// An alignment as Python sees it: the tuple (score, 0, query characters, start, end).
#pragma once

#include "python/binding.h"
#include "python/partial_alignment.h"

namespace vokta::py {

template <class Score>
PyObject* to_python(const Alignment<Score>& a) {
  return Py_BuildValue("(NiKKK)", to_python(a.score), 0, static_cast<unsigned long long>(a.query_chars),
                       static_cast<unsigned long long>(a.start), static_cast<unsigned long long>(a.end));
}

}  // namespace vokta::py
