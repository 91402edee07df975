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
  bool next(YamlEvent& out, bool follow_aliases);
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

  bool parse(yaml_event_t& ev);
  bool note_plain(const yaml_event_t& ev);
  bool note(const yaml_event_t& ev);
  void open_anchor(const yaml_char_t* name);
  void record(const yaml_event_t& ev, std::uint32_t alias_target);
  void close_anchor();
  bool follow(std::uint32_t anchor);
  bool charge_replay(std::size_t text_bytes);
  void read_ahead(std::uint32_t anchor);
  std::size_t document_event_count();
  void release_current();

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

}  // namespace vokta
