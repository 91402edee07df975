/*
 * Decides what an unquoted YAML scalar stands for and words it for error messages. Integers share
 * one path: the caller strips the sign, parse_magnitude picks the radix and parse_digits
 * accumulates into 128 bits. Floats must match a narrow grammar before std::from_chars converts
 * them. describe_plain tries the readings in a fixed order and falls back to a string, with
 * format_yaml_float writing out the floating-point ones. No state is kept between calls.
 */
#include "core/yaml_scalar.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/debug_str.h"

namespace vokta {
namespace {

// The largest value described without a suffix: 18446744073709551616, one more, is shown "as
// u128".
constexpr YamlU128 kU64Max = std::numeric_limits<std::uint64_t>::max();
// A signed type reaches one further below zero than above it, so -9223372036854775808 still takes
// no suffix.
constexpr YamlU128 kI64MinMagnitude = YamlU128{1} << 63;
constexpr YamlU128 kI128MinMagnitude = YamlU128{1} << 127;

bool starts_with_sign(std::string_view s) { return !s.empty() && (s[0] == '+' || s[0] == '-'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Higher than any radix used here, so parse_digits refuses the character with its one range
  // test.
  return 99;
}

std::optional<YamlU128> parse_digits(std::string_view s, unsigned radix) {
  if (s.empty()) return std::nullopt;
  YamlU128 v = 0;
  for (char c : s) {
    const int d = digit_value(c);
    if (d >= static_cast<int>(radix)) return std::nullopt;
    // Tested before multiplying, because unsigned arithmetic would wrap silently: v * radix + d
    // fits exactly when v <= (max - d) / radix.
    if (v > (~YamlU128{0} - static_cast<unsigned>(d)) / radix) return std::nullopt;
    v = v * radix + static_cast<unsigned>(d);
  }
  return v;
}

// 0 followed by more digits reads as text, not as an octal or decimal number.
bool leading_zero_digits(std::string_view s) {
  if (starts_with_sign(s)) s.remove_prefix(1);
  if (s.size() < 2 || s[0] != '0') return false;
  for (char c : s.substr(1)) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// The magnitude after an optional radix prefix, with no further sign allowed.
std::optional<YamlU128> parse_magnitude(std::string_view s, std::string_view whole) {
  static constexpr struct {
    std::string_view prefix;
    unsigned radix;
  } kRadixes[] = {{"0x", 16}, {"0o", 8}, {"0b", 2}};
  for (const auto& r : kRadixes) {
    if (s.starts_with(r.prefix)) {
      auto rest = s.substr(2);
      if (starts_with_sign(rest)) return std::nullopt;
      // A failed radix parse falls through to the decimal one, which refuses the prefix letter: x
      // and o are no digits, and b counts as 11.
      if (auto v = parse_digits(rest, r.radix)) return v;
    }
  }
  // `whole` may still carry the sign that the caller cut from `s`; leading_zero_digits skips it,
  // so "-007" is refused like "007". A lone "0" passes.
  if (starts_with_sign(s) || leading_zero_digits(whole)) return std::nullopt;
  return parse_digits(s, 10);
}

std::string u128_to_string(YamlU128 v) {
  std::string out;
  // The body runs once even for 0, which gives "0" and not an empty text.
  do {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return out;
}

// Optional "-", then digits with a fraction and/or an exponent, or a bare integer.
bool is_float_syntax(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
  // "-" do not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

// A finite number; a value too large for a double is not one, a value too small is zero.
std::optional<double> parse_decimal_float(std::string_view s) {
  // std::from_chars alone would also take "inf" and "nan", and would stop quietly before trailing
  // text.
  if (!is_float_syntax(s)) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec == std::errc()) return v;
  if (ec != std::errc::result_out_of_range || end != s.data() + s.size()) return std::nullopt;
  // Out of range: overflow when the first significant digit stands far left of the point.
  auto e = s.find_first_of("eE");
  const std::string_view mantissa = s.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    auto exp_text = s.substr(e + 1);
    if (!exp_text.empty() && exp_text[0] == '+') exp_text.remove_prefix(1);
    if (std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent).ec != std::errc()) {
      // The syntax is already checked, so this parse fails only when the exponent overflows. Half
      // the limit keeps its direction and leaves room for the sum below.
      exponent = exp_text.starts_with('-') ? std::numeric_limits<long long>::min() / 2
                                           : std::numeric_limits<long long>::max() / 2;
    }
  }
  const auto point = mantissa.find('.');
  const auto first = mantissa.find_first_of("123456789");
  const long long int_digits = static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
  // The decimal position of the first significant digit relative to the point. "1e400" gives 1 - 0
  // + 400 = 401, an overflow; "0.001e-400" gives 1 - 4 - 400 = -403, which becomes zero. A leading
  // "-" adds one to both positions and cancels out.
  const long long magnitude = int_digits - static_cast<long long>(first) + exponent;
  if (magnitude > 0) return std::nullopt;
  return mantissa.starts_with('-') ? -0.0 : 0.0;
}

std::optional<double> parse_yaml_float(std::string_view s) {
  std::string_view unsigned_part = s;
  // std::from_chars does not accept a leading "+", so it is removed here, and a second sign such
  // as "+-1" is refused.
  if (s.starts_with('+')) {
    unsigned_part.remove_prefix(1);
    if (starts_with_sign(unsigned_part)) return std::nullopt;
  }
  if (unsigned_part == ".inf" || unsigned_part == ".Inf" || unsigned_part == ".INF") {
    return std::numeric_limits<double>::infinity();
  }
  if (s == "-.inf" || s == "-.Inf" || s == "-.INF") return -std::numeric_limits<double>::infinity();
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return std::numeric_limits<double>::quiet_NaN();
  return parse_decimal_float(unsigned_part);
}

// The order matters: an integer also fits the float syntax, so integers are tried first. One too
// large for 128 bits falls through and is described as a floating point.
std::string describe_plain(std::string_view s) {
  if (yaml_is_null(YamlEvent{YamlEventKind::Scalar, true, s, {}, 0})) return "unit value";
  if (auto b = parse_yaml_bool(s)) return *b ? "boolean `true`" : "boolean `false`";
  if (auto v = parse_yaml_unsigned(s)) {
    return "integer `" + u128_to_string(*v) + (*v > kU64Max ? "` as u128" : "`");
  }
  if (s.starts_with('-')) {
    if (auto v = parse_magnitude(s.substr(1), s); v && *v <= kI128MinMagnitude) {
      // "-0" is described as the integer `0`.
      const std::string sign = *v == 0 ? "" : "-";
      return "integer `" + sign + u128_to_string(*v) + (*v > kI64MinMagnitude ? "` as i128" : "`");
    }
  }
  // The float syntax would accept "007", so this test keeps such text a string.
  if (!leading_zero_digits(s)) {
    if (auto f = parse_yaml_float(s)) return "floating point `" + format_yaml_float(*f) + "`";
  }
  return "string " + debug_str(s);
}

}  // namespace

// Only "+" is stripped; a "-" stays on and makes parse_magnitude refuse the text. "+0x10" gives
// 16.
std::optional<YamlU128> parse_yaml_unsigned(std::string_view s) {
  std::string_view unsigned_part = s;
  if (s.starts_with('+')) unsigned_part.remove_prefix(1);
  return parse_magnitude(unsigned_part, s);
}

std::optional<bool> parse_yaml_bool(std::string_view s) {
  if (s == "true" || s == "True" || s == "TRUE") return true;
  if (s == "false" || s == "False" || s == "FALSE") return false;
  return std::nullopt;
}

std::string describe_yaml_value(const YamlEvent& e) {
  switch (e.kind) {
    case YamlEventKind::SequenceStart: return "sequence";
    case YamlEventKind::MappingStart: return "map";
    // A quoted scalar skips the number, boolean and null readings, whatever its text looks like.
    default: return e.plain ? describe_plain(e.text) : "string " + debug_str(e.text);
  }
}

std::string format_yaml_float(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));  // [-]d[.ddd]e[+-]xx
  std::string out;
  if (sci.starts_with('-')) {
    out += '-';
    sci.remove_prefix(1);
  }
  const auto e = sci.find('e');
  // The digits without their point, to be placed again by the exponent: 1.5e-03 gives "15" and -3,
  // so "0." + "00" + "15"; 1e+03 gives "1" padded to "1000" and ".0"; 1.25e+01 is split after two
  // digits into "12.5".
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  auto exp_text = sci.substr(e + 1);
  if (exp_text.starts_with('+')) exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    out += ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
    out += '.';
    out += digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

}  // namespace vokta
