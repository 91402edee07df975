#include "reading_index/io_error.h"

#include <cstring>

namespace vokta {

IoError os_error(int errnum) {
  char buf[256];
  // GNU strerror_r: returns a pointer to the text, which may be a static string.
  const char* text = strerror_r(errnum, buf, sizeof buf);
  return IoError{errnum, std::string(text) + " (os error " + std::to_string(errnum) + ")"};
}

std::string display(const IoError& e) { return e.message; }

}  // namespace vokta
