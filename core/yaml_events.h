// The event stream of one YAML input as the typed reader sees it: libyaml's events in
// document order, with an alias, when asked, replaced by the recorded events of its
// anchor's node. Only nodes that carry an anchor are recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <yaml.h>

#include "core/yaml_reader.h"

namespace vokta {

class YamlEvents {
 public:
  explicit YamlEvents(std::string_view input);
  ~YamlEvents();
  YamlEvents(const YamlEvents&) = delete;
  YamlEvents& operator=(const YamlEvents&) = delete;

  // The next event; with `follow_aliases` an alias becomes its anchored node's first
  // event. False on a syntax error, an unknown anchor or too many alias replays.
  inline bool next(YamlEvent& out, bool follow_aliases);
  const std::string& error() const { return error_; }

 private:
  struct Recorded {
    YamlEventKind kind;
    bool plain;
    std::uint32_t anchor;
    YamlMark mark;
    std::string text;
  };
  struct Anchor {
    std::size_t begin = 0, end = 0;  // in log_
    bool complete = false;
  };
  struct OpenAnchor {
    std::uint32_t anchor;
    std::size_t depth;
  };
  struct Replay {
    std::size_t pos, end;  // end == kOpen: the anchor never completed
  };
  static constexpr std::size_t kOpen = static_cast<std::size_t>(-1);

  // next() once a replay or an event parsed ahead is pending, or an alias is followed.
  bool next_in_turn(YamlEvent& out, bool follow_aliases);
  inline bool parse(yaml_event_t& ev);
  bool refuse_parse();
  inline bool note_plain(const yaml_event_t& ev);
  bool note_or_drop(yaml_event_t& ev);
  bool note(const yaml_event_t& ev);
  void open_anchor(const yaml_char_t* name);
  void record(const yaml_event_t& ev, std::uint32_t alias_target);
  void close_anchor();
  bool follow(std::uint32_t anchor);
  bool charge_replay(std::size_t text_bytes);
  void read_ahead(std::uint32_t anchor);
  std::size_t document_event_count();
  void release_current() {
    if (have_current_) yaml_event_delete(&current_);
    have_current_ = false;
  }

  std::string_view input_;
  yaml_parser_t parser_;
  yaml_event_t current_;
  bool have_current_ = false;
  std::deque<std::pair<yaml_event_t, std::uint32_t>> ahead_;  // parsed early while an aliased anchor was completed
  bool ahead_ends_in_error_ = false;
  bool parse_failed_ = false;
  std::uint32_t parsed_alias_ = 0;  // the anchor named by the alias just parsed

  std::unordered_map<std::string, std::uint32_t> anchor_ids_;
  std::vector<Anchor> anchors_;
  std::vector<OpenAnchor> open_;
  std::deque<Recorded> log_;
  std::vector<Replay> replays_;
  std::size_t depth_ = 0;
  std::size_t events_seen_ = 0;
  std::size_t document_events_ = 0;  // 0: not yet known
  bool document_done_ = false;
  std::uint64_t jumps_ = 0;
  std::uint64_t replayed_ = 0;  // events plus scalar bytes served from replays
  std::string error_;
};

// " at line L column C" (1-based), or nothing at line 1 column 1.
void append_yaml_position(std::string& out, const YamlMark& mark);

namespace yaml_events_detail {

inline YamlMark to_mark(const yaml_mark_t& m) { return {m.line, m.column}; }

inline const yaml_char_t* anchor_of(const yaml_event_t& ev) {
  switch (ev.type) {
    case YAML_SCALAR_EVENT: return ev.data.scalar.anchor;
    case YAML_SEQUENCE_START_EVENT: return ev.data.sequence_start.anchor;
    case YAML_MAPPING_START_EVENT: return ev.data.mapping_start.anchor;
    default: return nullptr;
  }
}

inline YamlEventKind kind_of(yaml_event_type_t t) {
  switch (t) {
    case YAML_STREAM_START_EVENT: return YamlEventKind::StreamStart;
    case YAML_DOCUMENT_START_EVENT: return YamlEventKind::DocumentStart;
    case YAML_DOCUMENT_END_EVENT: return YamlEventKind::DocumentEnd;
    case YAML_SCALAR_EVENT: return YamlEventKind::Scalar;
    case YAML_SEQUENCE_START_EVENT: return YamlEventKind::SequenceStart;
    case YAML_SEQUENCE_END_EVENT: return YamlEventKind::SequenceEnd;
    case YAML_MAPPING_START_EVENT: return YamlEventKind::MappingStart;
    case YAML_MAPPING_END_EVENT: return YamlEventKind::MappingEnd;
    case YAML_ALIAS_EVENT: return YamlEventKind::Alias;
    default: return YamlEventKind::StreamEnd;
  }
}

// The scalar's text is libyaml's own buffer, alive as long as the event.
inline YamlEvent view_of(const yaml_event_t& ev, std::uint32_t alias_target) {
  YamlEvent out;
  out.kind = kind_of(ev.type);
  out.mark = to_mark(ev.start_mark);
  out.anchor = alias_target;
  if (ev.type == YAML_SCALAR_EVENT) {
    out.plain = ev.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
    out.text = {reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length};
  }
  return out;
}

}  // namespace yaml_events_detail

// Inline, so that the typed reader takes most events in a few steps: straight from the
// parser, with nothing pending and nothing to record.
bool YamlEvents::next(YamlEvent& out, bool follow_aliases) {
  release_current();
  if (!replays_.empty() || !ahead_.empty()) return next_in_turn(out, follow_aliases);
  if (!parse(current_)) return false;
  have_current_ = true;
  out = yaml_events_detail::view_of(current_, parsed_alias_);
  if (out.kind != YamlEventKind::Alias || !follow_aliases) return true;
  return follow(out.anchor) && next_in_turn(out, follow_aliases);
}

bool YamlEvents::parse(yaml_event_t& ev) {
  if (parse_failed_ || !yaml_parser_parse(&parser_, &ev)) return refuse_parse();
  if (open_.empty() && note_plain(ev)) return true;
  return note_or_drop(ev);
}

// The books on most events, kept in a few steps: a node's event that carries no anchor,
// outside every anchored node and within the nesting limit, only counts and nests. False,
// with nothing kept, for any other event. Tests in order of frequency rather than a
// switch: the jump of a switch is mispredicted on most of the changes of event kind.
bool YamlEvents::note_plain(const yaml_event_t& ev) {
  const yaml_event_type_t t = ev.type;
  if (t == YAML_SCALAR_EVENT) {
    if (ev.data.scalar.anchor != nullptr) return false;
  } else if (t == YAML_SEQUENCE_START_EVENT || t == YAML_MAPPING_START_EVENT) {
    const yaml_char_t* anchor =
        t == YAML_SEQUENCE_START_EVENT ? ev.data.sequence_start.anchor : ev.data.mapping_start.anchor;
    if (anchor != nullptr || depth_ == kYamlMaxNesting) return false;
    ++depth_;
  } else if (t == YAML_SEQUENCE_END_EVENT || t == YAML_MAPPING_END_EVENT) {
    --depth_;
  } else {
    return false;
  }
  if (!document_done_) ++events_seen_;
  return true;
}

}  // namespace vokta
