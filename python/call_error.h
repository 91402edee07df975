// The error of a Python-facing computation, carried as a plain value across the region
// where the interpreter lock is released and raised only once the lock is held again.
#pragma once

#include <string>
#include <utility>

#include "core/result.h"

namespace vokta::py {

enum class ErrorKind {
  Value,     // ValueError: every error value of the module's computations
  Panic,     // the panic exception: an expectation failed
  NoMemory,  // MemoryError
};

struct CallError {
  ErrorKind kind = ErrorKind::Value;
  std::string message;
};

inline CallError value_error(std::string message) { return {ErrorKind::Value, std::move(message)}; }

template <class T>
using Outcome = Result<T, CallError>;

}  // namespace vokta::py
