/*
 * Reads small YAML documents into a probe record and compares the outcome, nearly always as the
 * exact error text. The two yaml_record_spec functions tie keys to members, read_yaml_record fills
 * the record from them, and read_error reduces the result to a string that is empty on success.
 * The early tests settle how scalars are typed and which of several faults is reported; the later
 * ones bound what aliases and nesting may cost. Expected columns are counted from 1 and follow
 * from the length of the text before the faulty node.
 */
#include "core/yaml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/yaml_scalar.h"
#include "tests/support/deep_yaml.h"

namespace vokta {
namespace {

// The nested record. Its one key is required, so it supplies the "missing field" cases that the
// probe itself cannot produce.
struct Inner {
  std::string name;
  bool operator==(const Inner&) const = default;
};

// Every value kind once; all keys may be left out so that each case sets only its own.
struct Probe {
  // The initial values are what a key left out of the document leaves behind; the comparison with
  // a fresh Probe in the value test relies on this.
  std::uint32_t u32 = 0;
  std::uint64_t u64 = 0;
  bool flag = false;
  std::optional<std::uint64_t> opt;
  std::optional<std::string> opt_text;
  std::string text;
  std::vector<std::string> items;
  std::vector<std::vector<std::string>> lists;
  std::vector<Inner> inners;
  Inner inner;
  bool operator==(const Probe&) const = default;
};

// The pointer is never read: its type alone selects the overload. Table and spec are static
// because the caller receives a reference that must outlive the call.
const YamlRecordSpec& yaml_record_spec(const Inner*) {
  static constexpr YamlField kFields[] = {yaml_field<&Inner::name>("name", YamlPresence::Required)};
  // This name appears word for word in messages, as in "expected struct Inner".
  static constexpr YamlRecordSpec kSpec{"struct Inner", kFields};
  return kSpec;
}

const YamlRecordSpec& yaml_record_spec(const Probe*) {
  constexpr auto d = YamlPresence::Defaulted;
  static constexpr YamlField kFields[] = {
      yaml_field<&Probe::u32>("u32", d),         yaml_field<&Probe::u64>("u64", d),
      yaml_field<&Probe::flag>("flag", d),       yaml_field<&Probe::opt>("opt", YamlPresence::Optional),
      yaml_field<&Probe::opt_text>("opt_text", YamlPresence::Optional),
      yaml_field<&Probe::text>("text", d),       yaml_field<&Probe::items>("items", d),
      yaml_field<&Probe::lists>("lists", d),     yaml_field<&Probe::inners>("inners", d),
      yaml_field<&Probe::inner>("inner", d),
  };
  static constexpr YamlRecordSpec kSpec{"struct Probe", kFields};
  return kSpec;
}

// An empty string stands for success, so an empty error in the case tables below means that the
// document must be read without fault.
std::string read_error(const std::string& doc) {
  auto r = read_yaml_record<Probe>(doc);
  return r.ok() ? "" : r.error().text;
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  // Reserved at full size up front, since some callers ask for hundreds of thousands of bytes.
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A scalar or a list can never be a struct Inner, so each value is refused and the message reveals
// what type and value the reader gave it.
TEST(YamlReader, FoundValueDescriptions) {
  struct Case {
    std::string value, found;
  };
  // Integers step from 64 bits to i128 or u128 and, from 2^128 on, to floating point. A float that
  // overflows stays a string, as 1e400 does, yet 1e-400 underflows to 0.0. A leading zero makes 00
  // and -01 strings but is accepted in 01.5. Prefixes are lowercase only, and quotes make any
  // scalar a string.
  const Case cases[] = {
      {"~", "unit value"},
      {"Null", "unit value"},
      {"NULL", "unit value"},
      {"nULL", "string \"nULL\""},
      {"True", "boolean `true`"},
      {"true", "boolean `true`"},
      {"FALSE", "boolean `false`"},
      {"yes", "string \"yes\""},
      {"-5", "integer `-5`"},
      {"-0x10", "integer `-16`"},
      {"-0", "integer `0`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"-9223372036854775809", "integer `-9223372036854775809` as i128"},
      {"340282366920938463463374607431768211455", "integer `340282366920938463463374607431768211455` as u128"},
      {"0xffffffffffffffffffffffffffffffff", "integer `340282366920938463463374607431768211455` as u128"},
      {"340282366920938463463374607431768211456", "floating point `340282366920938500000000000000000000000.0`"},
      {"1e3", "floating point `1000.0`"},
      {"1.5", "floating point `1.5`"},
      {".5", "floating point `0.5`"},
      {"1.", "floating point `1.0`"},
      {"-0.0", "floating point `-0.0`"},
      {"+2.5E-3", "floating point `0.0025`"},
      {"1e-7", "floating point `0.0000001`"},
      {"1e21", "floating point `1000000000000000000000.0`"},
      {"123456789.125", "floating point `123456789.125`"},
      {"1e-400", "floating point `0.0`"},
      {"01.5", "floating point `1.5`"},
      {".inf", "floating point `inf`"},
      {"+.Inf", "floating point `inf`"},
      {"-.INF", "floating point `-inf`"},
      {".NaN", "floating point `NaN`"},
      {"-.nan", "string \"-.nan\""},
      {"1e400", "string \"1e400\""},
      {"inf", "string \"inf\""},
      {"1e", "string \"1e\""},
      {".", "string \".\""},
      {"0x", "string \"0x\""},
      {"0X1", "string \"0X1\""},
      {"0x1g", "string \"0x1g\""},
      {"+-1", "string \"+-1\""},
      {"++1", "string \"++1\""},
      {"00", "string \"00\""},
      {"-01", "string \"-01\""},
      {"1_000", "string \"1_000\""},
      {"'1'", "string \"1\""},
      {"\"a\\tb\\\"\"", "string \"a\\tb\\\"\""},
      {"|\n  x\n", "string \"x\\n\""},
      {"[1]", "sequence"},
      {"中文", "string \"中文\""},
  };
  for (const auto& c : cases) {
    // "inner: " takes 7 characters, so each value starts at column 8.
    EXPECT_EQ(read_error("inner: " + c.value), "inner: invalid type: " + c.found + ", expected struct Inner at line 1 column 8")
        << c.value;
  }
}

TEST(YamlReader, Values) {
  struct Case {
    std::string doc, error;
  };
  // 4294967296 fits 64 bits but not the field, so it is an invalid value; 2^64 is already of
  // another type, so it is an invalid type. Only a plain null empties an optional, as '' is a
  // string. An empty value after "inner:" acts as a record without keys, whereas ~ is refused.
  // Paths such as lists[1][1] count from 0, and a duplicate key at top level is reported without a
  // position.
  const Case cases[] = {
      {"u32: 4294967295\nu64: 18446744073709551615\nu32: 0", "duplicate field `u32`"},
      {"u32: 0b11111111111111111111111111111111\n", ""},
      {"u32: 4294967296", "u32: invalid value: integer `4294967296`, expected u32 at line 1 column 6"},
      {"u32: 18446744073709551615", "u32: invalid value: integer `18446744073709551615`, expected u32 at line 1 column 6"},
      {"u32: 18446744073709551616", "u32: invalid type: integer `18446744073709551616` as u128, expected u32 at line 1 column 6"},
      {"u64: 0o1777777777777777777777", ""},
      {"u64: 0o2000000000000000000000",
       "u64: invalid type: integer `18446744073709551616` as u128, expected u64 at line 1 column 6"},
      {"u64: -1", "u64: invalid type: integer `-1`, expected u64 at line 1 column 6"},
      {"u64: \"5\"", "u64: invalid type: string \"5\", expected u64 at line 1 column 6"},
      {"u64: ~", "u64: invalid type: unit value, expected u64 at line 1 column 6"},
      {"opt: ''", "opt: invalid type: string \"\", expected u64 at line 1 column 6"},
      {"opt: [1]", "opt: invalid type: sequence, expected u64 at line 1 column 6"},
      {"opt_text: 'null'\nopt_text: x", "duplicate field `opt_text`"},
      {"text: {a: b}", "text: invalid type: map, expected a string at line 1 column 7"},
      {"items: ~", "items: invalid type: unit value, expected a sequence at line 1 column 8"},
      {"items: ''", "items: invalid type: string \"\", expected a sequence at line 1 column 8"},
      {"items: [a, [b]]", "items[1]: invalid type: sequence, expected a string at line 1 column 12"},
      {"lists: [[a], [b, {c: d}]]", "lists[1][1]: invalid type: map, expected a string at line 1 column 18"},
      {"inners: [{name: a}, {nam: b}]", "inners[1]: missing field `name` at line 1 column 21"},
      {"inners:\n- name: a\n- name: b\n  name: c", "inners[1]: duplicate field `name` at line 3 column 3"},
      {"inner: ~", "inner: invalid type: unit value, expected struct Inner at line 1 column 8"},
      {"inner: ''", "inner: invalid type: string \"\", expected struct Inner at line 1 column 8"},
      {"inner:\n", "inner: missing field `name` at line 1 column 7"},
      {"inner: {}", "inner: missing field `name` at line 1 column 8"},
      {"inner: {name: x, name: y}", "inner: duplicate field `name` at line 1 column 8"},
      {"inner: {[name]: x}", "inner: invalid type: sequence, expected field identifier at line 1 column 9"},
      {"? {a: 1}\n: x", "invalid type: map, expected field identifier at line 1 column 3"},
      {"- a", "invalid type: sequence, expected struct Probe"},
      {"x", "invalid type: string \"x\", expected struct Probe"},
      {"'text': a\n\"u32\": 1\n? flag\n: true", ""},
      {"Text: a\ntext : b\n  ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.doc), c.error) << c.doc;

  // One good document for many kinds at once: trailing commas, a hexadecimal number, a plus sign
  // before the largest u64, and a null for an optional.
  auto r = read_yaml_record<Probe>(
      "text: 中文\nitems: [a, 'b', \"c\", \"d\"]\nlists: [[], [x], ]\ninners: [{name: n}]\n"
      "opt: 0x10\nopt_text: ~\nu64: +18446744073709551615\n");
  ASSERT_TRUE(r.ok()) << r.error().text;
  // Keys absent from the document keep their defaults; inner may be missing as a whole even though
  // its name is required once it is present.
  Probe want;
  want.text = "中文";
  want.items = {"a", "b", "c", "d"};
  want.lists = {{}, {"x"}};
  want.inners = {{"n"}};
  want.opt = 16;
  want.u64 = 18446744073709551615u;
  EXPECT_TRUE(*r == want);
}

TEST(YamlReader, Documents) {
  struct Case {
    std::string doc, error;
  };
  const std::string more = "deserializing from YAML containing more than one document is not supported";
  // The fault met first in reading order wins: a bad u32 hides a later second document or an
  // unclosed brace. Syntax errors under unknown keys still count. After the "..." marker anything
  // more is a further document, even a lone bracket. Byte positions count from 0, so \xff after
  // the 8 bytes of "text: a" and its newline is at 8, while a fault at the very start is shown
  // without a position.
  const Case cases[] = {
      {"", ""},
      {"text: a\n...\n", ""},
      {"--- \ntext: a\n", ""},
      {"text: a\n--- \ntext: b\n", more},
      {"text: a\n...\n]", more},
      {"u32: x\n---\n", "u32: invalid type: string \"x\", expected u32 at line 1 column 6"},
      {"items: [a\n", "did not find expected ',' or ']' at line 2 column 1, while parsing a flow sequence at line 1 column 8"},
      {"text: 'a", "found unexpected end of stream at line 1 column 9, while scanning a quoted scalar at line 1 column 7"},
      {"text: a\n\xff", "invalid leading UTF-8 octet at position 8"},
      {"\xff", "invalid leading UTF-8 octet"},
      {"text: \xe6\x97", "incomplete UTF-8 octet sequence at position 6"},
      {"]", "did not find expected node content, while parsing a block node"},
      {"text: a\n b: c", "mapping values are not allowed in this context at line 2 column 3"},
      {"text: a\nzzz: {", "did not find expected node content at line 3 column 1, while parsing a flow node"},
      {"u32: x\nzzz: {", "u32: invalid type: string \"x\", expected u32 at line 1 column 6"},
      {"inner: {name: a\ntext: b", "did not find expected ',' or '}' at line 2 column 5, while parsing a flow mapping at line 1 column 8"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.doc), c.error) << c.doc;
}

TEST(YamlReader, Aliases) {
  struct Case {
    std::string doc, error;
  };
  // Errors in replayed nodes point at the anchored text, not at the alias. In `lists: &l [[a],
  // *l]` the alias yields the list again, and its first element, at column 12, is not a string. A
  // self-reference under an unknown key does no harm because it is not expanded, but an undefined
  // anchor is an error even there. `<<` has no merge meaning: it is one more unknown key, so name
  // is still missing.
  const Case cases[] = {
      {"a: &x [p, q]\nitems: *x", ""},
      {"items: *x", "unknown anchor at line 1 column 8"},
      {"*x : 1", "unknown anchor"},
      {"skipped: [*x]\ntext: a", "unknown anchor at line 1 column 11"},
      {"a: &x 1\nb: &x 2\nu32: *x\nu32: 3", "duplicate field `u32`"},
      {"k: &k text\n*k : a\n", ""},
      {"k: &k [text]\n*k : a\n", "invalid type: sequence, expected field identifier at line 1 column 4"},
      {"items: &a [x, *a]", "items[1]: invalid type: sequence, expected a string at line 1 column 8"},
      {"items: &a [x, *a", "items[1]: invalid type: sequence, expected a string at line 1 column 8"},
      {"lists: &l [[a], *l]", "lists[1][0]: invalid type: sequence, expected a string at line 1 column 12"},
      {"inner: &i {name: x, self: *i}", ""},
      {"inner: &i {name: x, self: *i", "did not find expected ',' or '}' at line 2 column 1, while parsing a flow mapping at line 1 column 11"},
      {"base: &b {name: x}\ninner:\n  <<: *b\n", "inner: missing field `name` at line 3 column 3"},
      {"a: &a {name: [1]}\ninners: [*a]", "inners[0].name: invalid type: sequence, expected a string at line 1 column 14"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.doc), c.error) << c.doc;

  // The keys a and s are unknown to the record and their values are skipped, yet the anchors on
  // them must be kept for the aliases that follow.
  auto r = read_yaml_record<Probe>("a: &a {name: n}\ns: &s str\ninners: [*a, *a]\nitems: [*s, *s]\ntext: *s\nopt_text: *s\n");
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(r->inners, (std::vector<Inner>{{"n"}, {"n"}}));
  EXPECT_EQ(r->items, (std::vector<std::string>{"str", "str"}));
  EXPECT_EQ(r->text, "str");
  EXPECT_EQ(r->opt_text, "str");
}

// 100 replays per event of the document: with m aliases in an anchored list and n
// aliases of that list, the replays are n * (m + 1) and the events m + n + 10.
TEST(YamlReader, RepetitionLimit) {
  // Each *r replays itself and the m aliases inside the list, hence m + 1. The fixed 10 events are
  // the mapping's start and end, three keys, the scalar x, and the start and end of both lists.
  auto doc = [](std::size_t m, std::size_t n) {
    return "s: &s x\nr: &r [" + repeat("*s, ", m) + "]\nlists: [" + repeat("*r, ", n) + "]\n";
  };
  // 207 * 201 = 41607 replays stay under 100 * 417 = 41700; one more alias gives 41808 against
  // 41800.
  EXPECT_EQ(read_error(doc(200, 207)), "");
  EXPECT_EQ(read_error(doc(200, 208)), "repetition limit exceeded");
  // The limit counts the whole document, also the part not yet read when it is reached.
  EXPECT_EQ(read_error(doc(200, 208) + "pad: [" + repeat("p, ", 100) + "]\n"), "");
  // 10^8 strings if nothing stopped it.
  EXPECT_EQ(read_error(doc(10000, 10000)), "repetition limit exceeded");

  // Ten levels of ten under a key that is skipped: nothing is replayed.
  std::string bomb = "l0: &l0 [" + repeat("x, ", 10) + "]\n";
  // Each level holds ten aliases of the one before, so l9 expanded would be 10^10 scalars.
  for (int i = 1; i < 10; ++i) {
    bomb += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " [" +
            repeat("*l" + std::to_string(i - 1) + ", ", 10) + "]\n";
  }
  EXPECT_EQ(read_error(bomb + "ignored: [" + repeat("*l9, ", 10000) + "]\n"), "");
}

// A few aliases of a large node expand a small input without many replays: what replays
// add, in events plus scalar bytes, may reach the input's size or 2^20, no more.
TEST(YamlReader, ReplayedVolumeLimit) {
  // Replaying r once costs m + 2 events, the list's start and end included, plus m bytes, as each
  // x is one byte long.
  auto lists = [](std::size_t m, std::size_t n) {
    return "r: &r [" + repeat("x, ", m) + "]\nlists: [" + repeat("*r, ", n) + "]\n";
  };
  // The opposite shape: a replay is a single event, and nearly all of its cost is the scalar's
  // bytes.
  auto texts = [](std::size_t bytes, std::size_t n) {
    return "s: &s " + std::string(bytes, 'a') + "\nitems: [" + repeat("*s, ", n) + "]\n";
  };
  struct Case {
    std::string doc, error;
  };
  // 260 * 4002 = 1040520 stays below 2^20 = 1048576, and 263 * 4002 = 1052526 does not. Five long
  // texts add 1000005, six add 1200006. With a text of 2000000 bytes the input is itself larger
  // than 2^20 and becomes the limit, which leaves room for one copy but not two. The replay counts
  // here are far too low for the repetition limit to be the cause.
  const Case cases[] = {
      {lists(2000, 260), ""},  // 260 replays of 2002 events and 2000 bytes
      {lists(2000, 263), "repetition limit exceeded"},
      {lists(20000, 20000), "repetition limit exceeded"},
      {texts(200000, 5), ""},
      {texts(200000, 6), "repetition limit exceeded"},
      {texts(2000000, 1), ""},  // within the input's own size
      {texts(2000000, 2), "repetition limit exceeded"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.doc), c.error) << c.doc.size();
}

// Nesting is refused past 8 levels (the top mapping is the first), before libyaml's scanner slows down on it; below
// that, skipping and replaying deep nodes takes no recursion.
TEST(YamlReader, DeepNesting) {
  // The depths and columns below are worked out for 8 levels, so another limit must stop the build
  // here.
  static_assert(kYamlMaxNesting == 8);
  auto flow = [](std::size_t depth) { return repeat("[", depth) + repeat("]", depth); };
  // Seven brackets and the top mapping make 8 levels. With eight, the last one opens at column 9 +
  // 8 = 17.
  EXPECT_EQ(read_error("ignored: " + flow(7) + "\ntext: a"), "");
  EXPECT_EQ(read_error("ignored: " + flow(8) + "\ntext: a"), "recursion limit exceeded at line 1 column 17");
  EXPECT_EQ(read_error("ignored: " + flow(100000)), "recursion limit exceeded at line 1 column 17");
  // Each "{a: " takes 4 characters, so the eighth brace is at 9 + 7 * 4 + 1 = 38.
  EXPECT_EQ(read_error("ignored: " + repeat("{a: ", 100000)), "recursion limit exceeded at line 1 column 38");
  // A block list may not begin on its key's line, so this is a syntax error before any nesting
  // builds up; on a line of its own the eighth dash is at 7 * 2 + 1 = 15.
  EXPECT_EQ(read_error("ignored: " + repeat("- ", 100000)),
            "block sequence entries are not allowed in this context at line 1 column 10");
  EXPECT_EQ(read_error("ignored:\n" + repeat("- ", 100000)), "recursion limit exceeded at line 2 column 15");
  EXPECT_EQ(read_error("items: " + flow(6)), "items[0]: invalid type: sequence, expected a string at line 1 column 9");
  // The replayed list fails at its first element, the second bracket of the anchored text: 15
  // characters and one bracket come before it.
  EXPECT_EQ(read_error("ignored: &deep " + flow(6) + "\nitems: *deep"),
            "items[0]: invalid type: sequence, expected a string at line 1 column 17");
  // The nested mappings sit under a key that Inner lacks, so they are skipped to their end and
  // only then is name found missing.
  EXPECT_EQ(read_error("inner: " + repeat("{a: ", 6) + "1" + repeat("}", 6)),
            "inner: missing field `name` at line 1 column 8");
}

// Megabytes nested as deep as allowed, or deeper: libyaml pays for every token in
// proportion to the flow nesting around it, so what the limit lets through reads in time
// proportional to the size, and a deeper line stops at its first level too many.
TEST(YamlReader, DeepDocumentsReadInBoundedTime) {
  constexpr std::size_t kBytes = 1 << 20;
  // A steady clock, since a change of the wall clock during the test must not affect the bound.
  // Building the texts is counted in as well.
  const auto started = std::chrono::steady_clock::now();
  std::string at_limit = deep_flow_lines(kYamlMaxNesting, kBytes);
  // Counted before the extra line is appended, because the last check has to name the line after
  // these.
  const auto lines = static_cast<std::size_t>(std::count(at_limit.begin(), at_limit.end(), '\n'));
  EXPECT_EQ(read_error(at_limit), "");
  EXPECT_EQ(read_error(deep_flow_list(kYamlMaxNesting, kBytes)), "");
  // The first bracket past the limit: after "x0: " and 7 brackets; after "x: " and 7.
  EXPECT_EQ(read_error(deep_flow_lines(kYamlMaxNesting + 1, kBytes)), "recursion limit exceeded at line 1 column 12");
  // Ten times the bytes and far deeper, yet the same column: the reader must stop at the first
  // level too many and not look at the rest.
  EXPECT_EQ(read_error(deep_flow_lines(1000, 10 << 20)), "recursion limit exceeded at line 1 column 12");
  EXPECT_EQ(read_error(deep_flow_list(kYamlMaxNesting + 1, kBytes)), "recursion limit exceeded at line 1 column 11");
  // None of these brackets is closed, and the limit is still reported instead of a syntax error,
  // because the end is never reached.
  EXPECT_EQ(read_error("ignored: " + std::string(kBytes, '[')), "recursion limit exceeded at line 1 column 17");
  // A single line one level too deep, after a full megabyte that is allowed: depth must fall back
  // after each line and the limit still apply at the end. Its eighth bracket is at column 6 + 8 =
  // 14.
  at_limit += "last: " + repeat("[", kYamlMaxNesting) + repeat("]", kYamlMaxNesting) + "\n";
  EXPECT_EQ(read_error(at_limit), "recursion limit exceeded at line " + std::to_string(lines + 1) + " column 14");
  // Many times what the reads take; a scanner that went through the megabyte of brackets
  // before the limit stopped it would take hours.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST(YamlScalar, FloatsInPlainDecimal) {
  struct Case {
    double v;
    std::string text;
  };
  // No exponent at either end of the range: 1.5e300 has 301 digits before the point, and 5e-324,
  // the smallest positive double, has 323 zeros after it. Whole numbers keep a ".0" so that they
  // still read as floats, and 0.1 shows its short form, not the digits of its exact binary value.
  const Case cases[] = {
      {0.0, "0.0"},       {1000.0, "1000.0"},  {0.1, "0.1"},       {1.5e300, "15" + std::string(299, '0') + ".0"},
      {5e-324, "0." + std::string(323, '0') + "5"}, {-2.25, "-2.25"}, {123.456, "123.456"}, {1e16, "10000000000000000.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_yaml_float(c.v), c.text);
}

}  // namespace
}  // namespace vokta
