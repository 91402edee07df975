#include "core/yaml_events.h"

#include <algorithm>
#include <unordered_set>

namespace vokta {
namespace {

using yaml_events_detail::anchor_of;
using yaml_events_detail::to_mark;
using yaml_events_detail::view_of;

constexpr std::uint64_t kReplaysPerEvent = 100;
// What replays may add to a document, in events plus scalar bytes: as much as the input
// itself, or this much for a small one. Counting jumps alone does not bound the work,
// since one jump can replay a large node.
constexpr std::uint64_t kMinReplayBudget = std::uint64_t{1} << 20;
constexpr char kRepetitionLimit[] = "repetition limit exceeded";

bool at_start(const yaml_mark_t& m) { return m.line == 0 && m.column == 0; }

std::string libyaml_error_text(const yaml_parser_t& p) {
  std::string text = p.problem != nullptr ? p.problem : "unknown libyaml error";
  if (!at_start(p.problem_mark)) {
    append_yaml_position(text, to_mark(p.problem_mark));
  } else if (p.problem_offset != 0) {
    text += " at position " + std::to_string(p.problem_offset);
  }
  if (p.context != nullptr) {
    text += ", ";
    text += p.context;
    const bool same = p.context_mark.line == p.problem_mark.line && p.context_mark.column == p.problem_mark.column;
    if (!at_start(p.context_mark) && !same) append_yaml_position(text, to_mark(p.context_mark));
  }
  return text;
}

void init_parser(yaml_parser_t& p, std::string_view input) {
  yaml_parser_initialize(&p);
  yaml_parser_set_input_string(&p, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  yaml_parser_set_encoding(&p, YAML_UTF8_ENCODING);
}

std::string_view name_of(const yaml_char_t* s) { return reinterpret_cast<const char*>(s); }

// The events the replay limit is measured against: nodes' starts, ends and aliases of
// the first document, up to its end or its first error.
bool counts_as_document_event(yaml_event_type_t t) {
  return t == YAML_SCALAR_EVENT || t == YAML_SEQUENCE_START_EVENT || t == YAML_SEQUENCE_END_EVENT ||
         t == YAML_MAPPING_START_EVENT || t == YAML_MAPPING_END_EVENT || t == YAML_ALIAS_EVENT;
}

}  // namespace

void append_yaml_position(std::string& out, const YamlMark& mark) {
  if (mark.line == 0 && mark.column == 0) return;
  out += " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

YamlEvents::YamlEvents(std::string_view input) : input_(input) { init_parser(parser_, input); }

YamlEvents::~YamlEvents() {
  release_current();
  for (auto& [ev, target] : ahead_) yaml_event_delete(&ev);
  yaml_parser_delete(&parser_);
}

bool YamlEvents::next_in_turn(YamlEvent& out, bool follow_aliases) {
  for (;;) {
    while (!replays_.empty() && replays_.back().pos == replays_.back().end) replays_.pop_back();
    if (replays_.empty() && ahead_.empty()) {
      if (ahead_ends_in_error_ || !parse(current_)) return false;
      have_current_ = true;
      out = view_of(current_, parsed_alias_);
    } else if (!replays_.empty()) {
      Replay& r = replays_.back();
      if (r.pos == log_.size()) return false;  // the anchor was cut short by the error in error_
      const Recorded& e = log_[r.pos++];
      if (!charge_replay(e.text.size())) return false;
      out = {e.kind, e.plain, e.text, e.mark, e.anchor};
    } else {
      current_ = ahead_.front().first;
      have_current_ = true;
      out = view_of(current_, ahead_.front().second);
      ahead_.pop_front();
    }
    if (out.kind != YamlEventKind::Alias || !follow_aliases) return true;
    if (!follow(out.anchor)) return false;
  }
}

bool YamlEvents::refuse_parse() {
  if (!parse_failed_) {
    parse_failed_ = true;
    error_ = libyaml_error_text(parser_);
  }
  return false;
}

bool YamlEvents::note_or_drop(yaml_event_t& ev) {
  if (note(ev)) return true;
  yaml_event_delete(&ev);
  parse_failed_ = true;
  return false;
}

// Keeps the books on a freshly parsed event: counts, anchors, and the log of anchored nodes.
bool YamlEvents::note(const yaml_event_t& ev) {
  if (!document_done_ && counts_as_document_event(ev.type)) ++events_seen_;
  switch (ev.type) {
    case YAML_DOCUMENT_END_EVENT:
    case YAML_STREAM_END_EVENT:
      document_done_ = true;
      return true;
    case YAML_ALIAS_EVENT: {
      auto it = anchor_ids_.find(std::string(name_of(ev.data.alias.anchor)));
      if (it == anchor_ids_.end()) {
        error_ = "unknown anchor";
        append_yaml_position(error_, to_mark(ev.start_mark));
        return false;
      }
      parsed_alias_ = it->second;
      record(ev, it->second);
      return true;
    }
    case YAML_SCALAR_EVENT:
      if (anchor_of(ev) != nullptr) {
        open_anchor(anchor_of(ev));
        record(ev, 0);
        close_anchor();
      } else {
        record(ev, 0);
      }
      return true;
    case YAML_SEQUENCE_START_EVENT:
    case YAML_MAPPING_START_EVENT:
      // libyaml scans ahead of its events by at most a simple key's reach (1024 characters
      // of one line), so a line nested past the limit stops here before its depth costs.
      if (depth_ == kYamlMaxNesting) {
        error_ = "recursion limit exceeded";
        append_yaml_position(error_, to_mark(ev.start_mark));
        return false;
      }
      if (anchor_of(ev) != nullptr) open_anchor(anchor_of(ev));
      record(ev, 0);
      ++depth_;
      return true;
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT:
      record(ev, 0);
      --depth_;
      if (!open_.empty() && open_.back().depth == depth_) close_anchor();
      return true;
    default:
      return true;
  }
}

void YamlEvents::open_anchor(const yaml_char_t* name) {
  const auto id = static_cast<std::uint32_t>(anchors_.size());
  anchors_.push_back({log_.size(), 0, false});
  anchor_ids_.insert_or_assign(std::string(name_of(name)), id);
  open_.push_back({id, depth_});
}

void YamlEvents::close_anchor() {
  Anchor& a = anchors_[open_.back().anchor];
  a.end = log_.size();
  a.complete = true;
  open_.pop_back();
}

void YamlEvents::record(const yaml_event_t& ev, std::uint32_t alias_target) {
  if (open_.empty()) return;
  const YamlEvent v = view_of(ev, alias_target);
  log_.push_back({v.kind, v.plain, v.anchor, v.mark, std::string(v.text)});
}

bool YamlEvents::follow(std::uint32_t anchor) {
  ++jumps_;
  // The count of events so far bounds the document's from below, so the exact count is
  // only needed once the replays pass it.
  if (jumps_ > kReplaysPerEvent * events_seen_ && jumps_ > kReplaysPerEvent * document_event_count()) {
    error_ = kRepetitionLimit;
    return false;
  }
  if (!anchors_[anchor].complete) read_ahead(anchor);
  const Anchor& a = anchors_[anchor];
  replays_.push_back({a.begin, a.complete ? a.end : kOpen});
  return true;
}

bool YamlEvents::charge_replay(std::size_t text_bytes) {
  replayed_ += 1 + text_bytes;
  if (replayed_ <= std::max<std::uint64_t>(input_.size(), kMinReplayBudget)) return true;
  error_ = kRepetitionLimit;
  return false;
}

// An alias inside its own anchor's node: parse on until that node is complete, keeping
// the events for the main stream.
void YamlEvents::read_ahead(std::uint32_t anchor) {
  while (!anchors_[anchor].complete) {
    yaml_event_t ev;
    if (!parse(ev)) {
      ahead_ends_in_error_ = true;
      return;
    }
    ahead_.emplace_back(ev, parsed_alias_);
  }
}

std::size_t YamlEvents::document_event_count() {
  if (document_done_) return events_seen_;
  if (document_events_ != 0) return document_events_;
  yaml_parser_t p;
  init_parser(p, input_);
  std::unordered_set<std::string> names;
  std::size_t n = 0, depth = 0;
  for (bool done = false; !done;) {
    yaml_event_t ev;
    if (!yaml_parser_parse(&p, &ev)) break;
    const bool starts = ev.type == YAML_SEQUENCE_START_EVENT || ev.type == YAML_MAPPING_START_EVENT;
    const bool ends = ev.type == YAML_SEQUENCE_END_EVENT || ev.type == YAML_MAPPING_END_EVENT;
    if (ev.type == YAML_DOCUMENT_END_EVENT || ev.type == YAML_STREAM_END_EVENT ||
        (starts && depth == kYamlMaxNesting)) {
      done = true;  // the read itself stops at the same places
    } else if (ev.type == YAML_ALIAS_EVENT && names.count(std::string(name_of(ev.data.alias.anchor))) == 0) {
      done = true;
    } else {
      if (anchor_of(ev) != nullptr) names.emplace(name_of(anchor_of(ev)));
      if (counts_as_document_event(ev.type)) ++n;
      depth += starts;
      depth -= ends;
    }
    yaml_event_delete(&ev);
  }
  yaml_parser_delete(&p);
  document_events_ = n;
  return n;
}

}  // namespace vokta
