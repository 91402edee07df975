// What an unquoted YAML scalar stands for: null, a boolean, an integer in one of its
// spellings, a floating-point number, or just text; and how a found value is described
// in "invalid type" texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/yaml_reader.h"

namespace vokta {

__extension__ typedef unsigned __int128 YamlU128;

// Decimal without a leading zero, or 0x / 0o / 0b digits; one leading "+" allowed.
// None when malformed or beyond 128 bits.
std::optional<YamlU128> parse_yaml_unsigned(std::string_view s);
// true, True, TRUE, false, False, FALSE.
std::optional<bool> parse_yaml_bool(std::string_view s);

// "unit value", "boolean `true`", "integer `-5`", "floating point `1000.0`",
// "string \"1\"", "sequence", "map".
std::string describe_yaml_value(const YamlEvent& e);

// Shortest round-trip digits in plain decimal notation, ".0" added when there is no
// point: 1e3 gives "1000.0"; "inf", "-inf", "NaN".
std::string format_yaml_float(double v);

}  // namespace vokta
