// The typed YAML reader: one document of libyaml events streamed straight into a record
// declared by a table of its keys. Nothing of the document is kept beyond the record
// itself and the events of anchored nodes, which aliases replay.
//
// A record type T is made readable by a function found by argument-dependent lookup,
//   const YamlRecordSpec& yaml_record_spec(const T*);
// returning its table, e.g.
//   static constexpr YamlField kFields[] = {
//       yaml_field<&Source::name>("name", YamlPresence::Required), ...};
// The kind of a key is its member's type: std::string (text), std::uint32_t,
// std::uint64_t, bool, std::optional<X>, std::vector<X>, or another record; a record has
// at most 64 keys. Nesting deeper than kYamlMaxNesting levels fails with "recursion limit
// exceeded"; aliases followed more than 100 times per event of the document, or replaying
// more events plus scalar bytes than the input holds (or 2^20), with "repetition limit
// exceeded".
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vokta {

// The deepest nesting of sequences and mappings read, the top node being the first level.
// The records use four; libyaml spends time on every token in proportion to the flow
// nesting around it, so each level allowed makes a file of deep lines cost more than a
// flat file of its size: at eight the deepest lines take about 1.4 times as long.
inline constexpr std::size_t kYamlMaxNesting = 8;

// The whole error is its text, path and position included.
struct YamlError {
  std::string text;
};
std::string display(const YamlError& e);

// libyaml's 0-based position of an event.
struct YamlMark {
  std::size_t line = 0, column = 0;
};

enum class YamlEventKind : std::uint8_t {
  StreamStart, StreamEnd, DocumentStart, DocumentEnd,
  Scalar, SequenceStart, SequenceEnd, MappingStart, MappingEnd, Alias,
};

// A view of one event; `text` (a scalar's content) lives until the next event is taken.
struct YamlEvent {
  YamlEventKind kind = YamlEventKind::StreamEnd;
  bool plain = false;  // an unquoted scalar: the only kind that can be a number, bool or null
  std::string_view text;
  YamlMark mark;
  std::uint32_t anchor = 0;  // for an alias: the anchor it names
};

// An absent key: Required fails with "missing field"; Optional (a std::optional member)
// stays none; Defaulted keeps the member's default, false for a boolean.
enum class YamlPresence : std::uint8_t { Required, Optional, Defaulted };

class YamlReader;
using YamlReadFn = bool (*)(YamlReader& reader, const YamlEvent& first, void* record);

struct YamlField {
  std::string_view key;
  YamlPresence presence;
  YamlReadFn read;
};

struct YamlRecordSpec {
  std::string_view expected;  // "struct ZhArtifactMetadata"
  std::span<const YamlField> fields;
};

class YamlEvents;

class YamlReader {
 public:
  explicit YamlReader(std::string_view input);
  ~YamlReader();
  YamlReader(const YamlReader&) = delete;
  YamlReader& operator=(const YamlReader&) = delete;

  // Reads the input's single document as `spec` into `record`; on false, error() says why.
  bool read_document(const YamlRecordSpec& spec, void* record);
  const std::string& error() const { return error_; }

  // For the value readers: the next node's first event, aliases followed.
  bool next_value(YamlEvent& out);
  bool read_record(const YamlEvent& first, const YamlRecordSpec& spec, void* record);
  // Calls `item` for each element of the sequence that starts with `first`.
  bool read_sequence(const YamlEvent& first, void* list, YamlReadFn item);
  bool fail_invalid_type(const YamlEvent& found, std::string_view expected);
  bool fail_invalid_value(std::string_view found, std::string_view expected, const YamlMark& mark);

 private:
  struct PathPart {
    std::string_view key;  // empty: a list position
    std::size_t index;
  };
  bool fail(std::string_view message, const YamlMark& mark);
  // The next event, its error copied on failure.
  bool next_event(YamlEvent& out, bool follow_aliases);
  bool skip_value();
  bool finish_document();

  std::unique_ptr<YamlEvents> events_;
  std::vector<PathPart> path_;
  std::string error_;
};

// Unquoted empty, ~, null, Null or NULL.
bool yaml_is_null(const YamlEvent& e);

bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::string& out);
bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::uint32_t& out);
bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::uint64_t& out);
bool read_yaml_value(YamlReader& r, const YamlEvent& first, bool& out);

template <class T>
concept YamlRecord = requires(const T* t) {
  { yaml_record_spec(t) } -> std::same_as<const YamlRecordSpec&>;
};

template <YamlRecord T>
bool read_yaml_value(YamlReader& r, const YamlEvent& first, T& out) {
  return r.read_record(first, yaml_record_spec(static_cast<const T*>(nullptr)), &out);
}

template <class T>
bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::optional<T>& out) {
  if (yaml_is_null(first)) {
    out.reset();
    return true;
  }
  return read_yaml_value(r, first, out.emplace());
}

template <class T>
bool read_yaml_value(YamlReader& r, const YamlEvent& first, std::vector<T>& out) {
  if (!r.read_sequence(first, &out, [](YamlReader& r, const YamlEvent& item, void* list) {
        return read_yaml_value(r, item, static_cast<std::vector<T>*>(list)->emplace_back());
      })) {
    return false;
  }
  // A small list's spare capacity is heap memory that is paid for; a large list's unused
  // tail is never touched, so trimming it would only add a copy.
  if (out.capacity() * sizeof(T) <= 4096) out.shrink_to_fit();
  return true;
}

namespace yaml_detail {
template <auto Member>
struct MemberOf;
template <class C, class V, V C::*M>
struct MemberOf<M> {
  using Class = C;
  using Value = V;
};
}  // namespace yaml_detail

// One row of a record table: the key, its presence, and the member it fills.
template <auto Member>
constexpr YamlField yaml_field(std::string_view key, YamlPresence presence) {
  using Class = typename yaml_detail::MemberOf<Member>::Class;
  return {key, presence, [](YamlReader& r, const YamlEvent& first, void* record) {
            return read_yaml_value(r, first, static_cast<Class*>(record)->*Member);
          }};
}

// Reads `input` (the whole text of one YAML document) as the record T.
template <YamlRecord T>
Result<T, YamlError> read_yaml_record(std::string_view input) {
  T record{};
  YamlReader reader(input);
  if (!reader.read_document(yaml_record_spec(static_cast<const T*>(nullptr)), &record)) {
    return Err(YamlError{reader.error()});
  }
  return record;
}

}  // namespace vokta
