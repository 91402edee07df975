// The records of a canonical payload stream, over which a payload's checksum is computed.
// A record is its tag, the decimal byte length, "\n", the bytes and "\n"; an entry is its
// surface as an "S" record, "R<count>\n", and each reading, in stored order, as an "r"
// record. Each language puts its own header (and views) before the entries.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vokta {

void push_len_prefixed(std::string& buffer, char tag, std::string_view bytes);
void push_canonical_entry(std::string& stream, std::string_view surface, std::span<const std::string_view> readings);

}  // namespace vokta
