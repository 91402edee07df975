// Harness tooling: the checks a harness makes beyond the sanitizers' (a failed one stops
// the run, so that libFuzzer keeps the input as a crash), a scratch file for readers that
// take a path, and the cutting of an input into the lines of a text format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "tests/support/temp_dir.h"

namespace vokta::fuzz {

[[noreturn]] inline void fail(std::string_view what) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void check(bool ok, std::string_view what) {
  if (!ok) fail(what);
}

// `expected` and `got` shown when they differ.
template <class T>
void check_equal(const T& expected, const T& got, std::string_view what) {
  if (expected == got) return;
  std::string message(what);
  if constexpr (requires(std::string& s) { s += expected; }) {
    message += "\n  expected: ";
    message += expected;
    message += "\n  got:      ";
    message += got;
  }
  fail(message);
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline bool is_utf8(std::string_view text) { return !validate_utf8(text).has_value(); }

// Pieces of `text` between `separator`s; a text of n separators has n + 1 pieces.
inline std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t begin = 0;;) {
    const std::size_t at = text.find(separator, begin);
    pieces.push_back(text.substr(begin, at == std::string_view::npos ? std::string_view::npos : at - begin));
    if (at == std::string_view::npos) return pieces;
    begin = at + 1;
  }
}

// A directory of this process (libFuzzer's jobs are processes, so each has its own),
// removed when the process ends normally.
inline const TempDir& scratch() {
  static const TempDir dir("vokta-fuzz-");
  return dir;
}
inline const std::filesystem::path& scratch_dir() { return scratch().path(); }

// `bytes` as the file `name` of the scratch directory, replacing what it held.
inline std::filesystem::path scratch_file(const std::string& name, std::string_view bytes) {
  return scratch().write(name, std::string(bytes));
}

}  // namespace vokta::fuzz
