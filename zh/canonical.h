// The canonical stream of a Chinese payload, over which its checksum is computed: a
// header line, the view as a "V" record, then per entry (ascending surface bytes) an "S"
// record, "R<count>\n" and one "r" record per reading. A record is tag, decimal length,
// "\n", bytes, "\n".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vokta {

void push_len_prefixed(std::string& buffer, char tag, std::string_view bytes);

// Starts a stream: the header line and the view record.
std::string zh_canonical_stream_start(std::string_view view_name);
void push_zh_canonical_entry(std::string& stream, std::string_view surface,
                             std::span<const std::string_view> readings);

// "sha256-canonical-v1" gives the SHA-256 of the stream in lowercase hex; any other name none.
std::optional<std::string> canonical_checksum_for_algorithm(std::string_view stream, std::string_view algorithm);

}  // namespace vokta
