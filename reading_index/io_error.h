// A file-system failure as the payload readers report it: the system's description
// followed by " (os error N)", or a message the reader makes itself.
#pragma once

#include <string>

namespace vokta {

struct IoError {
  int os_code = 0;  // 0 for an error made by the reader itself
  std::string message;
};

// The error of `errnum` as "<strerror> (os error <errnum>)".
IoError os_error(int errnum);
std::string display(const IoError& e);

}  // namespace vokta
