#include "tests/support/deep_yaml.h"

namespace vokta {

std::string deep_flow_lines(std::size_t levels, std::size_t min_bytes) {
  const std::size_t lists = levels > 1 ? levels - 1 : 0;
  std::string out;
  out.reserve(min_bytes + 2 * lists + 32);
  for (std::size_t line = 0; out.size() < min_bytes; ++line) {
    out += 'x' + std::to_string(line) + ": ";
    out.append(lists, '[');
    out.append(lists, ']');
    out += '\n';
  }
  return out;
}

std::string deep_flow_list(std::size_t levels, std::size_t min_bytes) {
  // The empty lists are the deepest level, so the lists around them are two fewer.
  const std::size_t around = levels > 2 ? levels - 2 : 0;
  std::string out = "x: ";
  out.reserve(min_bytes + 2 * around + 8);
  out.append(around, '[');
  out += "[]";
  while (out.size() + around + 1 < min_bytes) out += ",[]";
  out.append(around, ']');
  out += '\n';
  return out;
}

}  // namespace vokta
