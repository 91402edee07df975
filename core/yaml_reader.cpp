/*
 * Turns YAML events into typed records, driven by a table of fields. read_document takes the
 * opening events and hands the root node to read_record, which matches each key to a field and
 * passes the value's first event to that field's read function; nested values pull their remaining
 * events from the same reader. A failure returns false through every caller, with its text left in
 * error_, while path_ tracks the position for messages.
 */
#include "core/yaml_reader.h"

#include <limits>

#include "core/yaml_events.h"
#include "core/yaml_scalar.h"

namespace vokta {
namespace {

constexpr std::string_view kMoreThanOneDocument =
    "deserializing from YAML containing more than one document is not supported";

// An omitted value counts as an empty record or list. A quoted "" does not, nor does a written ~
// or null, so those are type errors there.
bool is_plain_empty(const YamlEvent& e) { return e.kind == YamlEventKind::Scalar && e.plain && e.text.empty(); }

bool is_node_start(const YamlEvent& e) {
  return e.kind == YamlEventKind::SequenceStart || e.kind == YamlEventKind::MappingStart;
}

}  // namespace

std::string display(const YamlError& e) { return e.text; }

bool yaml_is_null(const YamlEvent& e) {
  // Quoting makes a scalar a string, so "null" in quotes is not null.
  if (e.kind != YamlEventKind::Scalar || !e.plain) return false;
  const std::string_view s = e.text;
  return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

YamlReader::YamlReader(std::string_view input) : events_(std::make_unique<YamlEvents>(input)) {}
YamlReader::~YamlReader() = default;

bool YamlReader::next_event(YamlEvent& out, bool follow_aliases) {
  if (events_->next(out, follow_aliases)) return true;
  error_ = events_->error();
  return false;
}

bool YamlReader::next_value(YamlEvent& out) { return next_event(out, true); }

bool YamlReader::read_document(const YamlRecordSpec& spec, void* record) {
  YamlEvent e;
  if (!next_value(e) || !next_value(e)) return false;  // the stream start, then a document or the end
  if (e.kind == YamlEventKind::StreamEnd) {
    // No document at all reads as an empty mapping where the input ends.
    const YamlEvent empty{YamlEventKind::Scalar, true, {}, e.mark, 0};
    return read_record(empty, spec, record);
  }
  if (!next_value(e) || !read_record(e, spec, record)) return false;
  return finish_document();
}

// The rest of the first document must parse; then the stream must end.
bool YamlReader::finish_document() {
  YamlEvent e;
  if (!next_value(e)) return false;
  if (!next_value(e) || e.kind != YamlEventKind::StreamEnd) {
    // A parse error after the first document is also reported with this text, replacing the one
    // next_event stored.
    error_ = kMoreThanOneDocument;
    return false;
  }
  return true;
}

bool YamlReader::fail(std::string_view message, const YamlMark& mark) {
  error_.clear();
  // An empty key marks a list index. Entries "a", index 2 and "b" give "a[2].b: " before the
  // message.
  for (std::size_t i = 0; i < path_.size(); ++i) {
    if (path_[i].key.empty()) {
      error_ += '[' + std::to_string(path_[i].index) + ']';
    } else {
      if (i > 0) error_ += '.';
      error_ += path_[i].key;
    }
  }
  if (!error_.empty()) error_ += ": ";
  error_ += message;
  append_yaml_position(error_, mark);
  return false;
}

bool YamlReader::fail_invalid_type(const YamlEvent& found, std::string_view expected) {
  return fail("invalid type: " + describe_yaml_value(found) + ", expected " + std::string(expected), found.mark);
}

bool YamlReader::fail_invalid_value(std::string_view found, std::string_view expected, const YamlMark& mark) {
  return fail("invalid value: " + std::string(found) + ", expected " + std::string(expected), mark);
}

bool YamlReader::read_record(const YamlEvent& first, const YamlRecordSpec& spec, void* record) {
  // Duplicate and missing fields are reported at the start of the record, not at the key.
  const YamlMark start = first.mark;
  // One bit per field index, so a spec can have at most 64 fields.
  std::uint64_t seen = 0;
  if (!is_plain_empty(first)) {
    if (first.kind != YamlEventKind::MappingStart) return fail_invalid_type(first, spec.expected);
    for (;;) {
      YamlEvent key;
      if (!next_value(key)) return false;
      if (key.kind == YamlEventKind::MappingEnd) break;
      if (is_node_start(key)) return fail_invalid_type(key, "field identifier");
      // The lookup ends before another event is pulled, because key.text may point into a buffer
      // that the next read frees. Later steps use the spec's own field.key.
      std::size_t i = 0;
      while (i < spec.fields.size() && spec.fields[i].key != key.text) ++i;
      if (i == spec.fields.size()) {
        // Unknown keys are ignored, but their value's events must be consumed or they would be
        // taken for keys.
        if (!skip_value()) return false;
        continue;
      }
      const YamlField& field = spec.fields[i];
      if (seen & (std::uint64_t{1} << i)) return fail("duplicate field `" + std::string(field.key) + "`", start);
      seen |= std::uint64_t{1} << i;
      YamlEvent value;
      if (!next_value(value)) return false;
      path_.push_back({field.key, 0});
      // On failure the path entry stays pushed; the message was already built, and the whole read
      // is abandoned.
      if (!field.read(*this, value, record)) return false;
      path_.pop_back();
    }
  }
  // Fields are checked in spec order, so the first missing required one is named. An absent field
  // that is not required leaves the record untouched.
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    if (spec.fields[i].presence == YamlPresence::Required && !(seen & (std::uint64_t{1} << i))) {
      return fail("missing field `" + std::string(spec.fields[i].key) + "`", start);
    }
  }
  return true;
}

bool YamlReader::read_sequence(const YamlEvent& first, void* list, YamlReadFn item) {
  if (is_plain_empty(first)) return true;
  if (first.kind != YamlEventKind::SequenceStart) return fail_invalid_type(first, "a sequence");
  for (std::size_t index = 0;; ++index) {
    YamlEvent e;
    if (!next_value(e)) return false;
    if (e.kind == YamlEventKind::SequenceEnd) return true;
    // The item function gets the element's first event, already pulled, and must consume the rest
    // of that element, or the next turn would start inside it.
    path_.push_back({{}, index});
    if (!item(*this, e, list)) return false;
    path_.pop_back();
  }
}

// Skips one node however deep, without following its aliases.
bool YamlReader::skip_value() {
  // For [a, [b]] the depth goes 1, 1, 2, 2, 1, 0. A scalar or an alias leaves it at 0, so the loop
  // ends after one event.
  std::size_t depth = 0;
  do {
    YamlEvent e;
    if (!next_event(e, false)) return false;
    if (is_node_start(e)) {
      ++depth;
    } else if (e.kind == YamlEventKind::SequenceEnd || e.kind == YamlEventKind::MappingEnd) {
      --depth;
    }
  } while (depth > 0);
  return true;
}

bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::string& out) {
  // Any scalar is accepted as written, so a plain 12 or null becomes the text "12" or "null".
  if (first.kind != YamlEventKind::Scalar) return r.fail_invalid_type(first, "a string");
  out.assign(first.text);
  return true;
}

namespace {

template <class Unsigned>
bool read_unsigned(YamlReader& r, const YamlEvent& first, Unsigned& out, std::string_view name) {
  std::optional<YamlU128> v;
  if (first.kind == YamlEventKind::Scalar && first.plain) v = parse_yaml_unsigned(first.text);
  // Values beyond 64 bits count as a wrong type, while those that fit 64 bits but not the target
  // are a wrong value. For u32, 4294967296 is an invalid value and 18446744073709551616 an invalid
  // type, as is a quoted "5".
  if (!v || *v > std::numeric_limits<std::uint64_t>::max()) return r.fail_invalid_type(first, name);
  if (*v > std::numeric_limits<Unsigned>::max()) return r.fail_invalid_value(describe_yaml_value(first), name, first.mark);
  out = static_cast<Unsigned>(*v);
  return true;
}

}  // namespace

bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::uint32_t& out) {
  return read_unsigned(r, first, out, "u32");
}

bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::uint64_t& out) {
  return read_unsigned(r, first, out, "u64");
}

bool read_yaml_value(YamlReader& r, const YamlEvent& first, bool& out) {
  std::optional<bool> v;
  // Only plain scalars are parsed, so a quoted "true" leaves v empty and is refused as a wrong
  // type.
  if (first.kind == YamlEventKind::Scalar && first.plain) v = parse_yaml_bool(first.text);
  if (!v) return r.fail_invalid_type(first, "a boolean");
  out = *v;
  return true;
}

}  // namespace vokta
