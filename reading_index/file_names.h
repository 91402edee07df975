// Paths reach the system as C strings, where a NUL byte would end the name early and so
// name another, shorter path. A path holding one names no file at all.
#pragma once

#include <string_view>

namespace vokta {

inline constexpr const char* kNulInFileName = "file name contained an unexpected NUL byte";

inline bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

}  // namespace vokta
