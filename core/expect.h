// Steps that cannot fail on validated data stop with a fixed expectation text. This is
// the one C++ exception of the code base; the Python binding layer catches it at the
// boundary and raises its panic exception with the text.
#pragma once

#include <stdexcept>
#include <string>

namespace vokta {

class ExpectationFailure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] inline void expectation_failed(const std::string& text) { throw ExpectationFailure(text); }

// For a result holding an error: "text: <debug form of the error>".
[[noreturn]] inline void expectation_failed(const std::string& text, const std::string& error_debug) {
  throw ExpectationFailure(text + ": " + error_debug);
}

}  // namespace vokta
