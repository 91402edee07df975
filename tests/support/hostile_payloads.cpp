#include "tests/support/hostile_payloads.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tests/support/fst_builder.h"

namespace vokta {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kMaxPayloadBytes = 536'870'912;
constexpr std::uint64_t kHeaderBytes = 40;
constexpr std::uint64_t kSectionOverhead = 16 + 20;  // version-3 header and footer

// The layouts a one-transition node can take: the shortest (one byte for a common input,
// two for any other), a single-transition node and a multi-transition node with one
// transition, both with 8-byte fields.
enum class Link { Next, Single, Multi };

// Lays out a version-3 transducer section from the bottom up; every method gives the
// address of the node it appended.
class SectionWriter {
 public:
  SectionWriter() : out_(16, 0) { out_[0] = 3; }

  // A final node without transitions.
  std::uint64_t leaf() {
    out_.insert(out_.end(), {0x00, 0x00, 0x40});  // pack sizes, count 0, final
    return out_.size() - 1;
  }

  // One transition on `input` to `target`, which for Link::Next must be the node appended
  // just before.
  std::uint64_t link(Link form, std::uint8_t input, std::uint64_t target) {
    const std::uint64_t end = out_.size();
    switch (form) {
      case Link::Next:
        if (const std::size_t k = kCommon.find(static_cast<char>(input)); k != std::string_view::npos) {
          out_.push_back(static_cast<std::uint8_t>(0xC1 + k));
        } else {
          out_.insert(out_.end(), {input, 0xC0});
        }
        break;
      case Link::Single:
        push_le(out_, 0, 8);  // output
        push_le(out_, end - target, 8);
        out_.insert(out_.end(), {0x88, input, 0x80});
        break;
      case Link::Multi:
        push_le(out_, 0, 8);  // output
        push_le(out_, end - target, 8);
        out_.insert(out_.end(), {input, 0x88, 0x01});
        break;
    }
    return out_.size() - 1;
  }

  // `count` more of link(Link::Next, 't', ...), each to the one below.
  std::uint64_t chain(std::uint64_t count) {
    out_.insert(out_.end(), count, 0xC1);
    return out_.size() - 1;
  }

  // `count` more single-transition nodes on 't', each to the one below, in three bytes:
  // a one-byte delta, the pack sizes, the state.
  std::uint64_t singles(std::uint64_t count) {
    out_.reserve(out_.size() + 3 * count);
    for (std::uint64_t k = 0; k < count; ++k) out_.insert(out_.end(), {0x01, 0x10, 0x81});
    return out_.size() - 1;
  }

  // The same in multi-transition nodes with one transition, in four bytes: a one-byte
  // delta, the input, the pack sizes, the state.
  std::uint64_t multis(std::uint64_t count) {
    out_.reserve(out_.size() + 4 * count);
    for (std::uint64_t k = 0; k < count; ++k) out_.insert(out_.end(), {0x01, 't', 0x10, 0x01});
    return out_.size() - 1;
  }

  // `count` times the bytes of `text`, none of them a common input, in next-transition
  // nodes above the node appended just before: two bytes per key byte.
  std::uint64_t spell(std::string_view text, std::uint64_t count) {
    out_.reserve(out_.size() + 2 * text.size() * count);
    for (std::uint64_t k = 0; k < count; ++k) {
      for (std::size_t i = text.size(); i-- > 0;) out_.insert(out_.end(), {static_cast<std::uint8_t>(text[i]), 0xC0});
    }
    return out_.size() - 1;
  }

  // One transition per byte of `inputs` (ascending), all to `target`; the i-th carries
  // the output i * weight.
  std::uint64_t fan(std::string_view inputs, std::uint64_t target, std::uint64_t weight) {
    const std::uint64_t end = out_.size();
    const unsigned o_size = weight ? 4 : 0;
    // Each block from low to high; the first transition lies highest.
    for (std::size_t i = inputs.size(); i-- > 0;) push_le(out_, i * weight, o_size);
    for (std::size_t i = inputs.size(); i-- > 0;) push_le(out_, end - target, 4);
    for (std::size_t i = inputs.size(); i-- > 0;) out_.push_back(static_cast<std::uint8_t>(inputs[i]));
    out_.push_back(static_cast<std::uint8_t>(0x40 | o_size));
    out_.push_back(static_cast<std::uint8_t>(inputs.size()));
    return out_.size() - 1;
  }

  Bytes finish(std::uint64_t root, std::uint64_t key_count) {
    push_le(out_, key_count, 8);
    push_le(out_, root, 8);
    push_le(out_, 0, 4);
    return std::move(out_);
  }

 private:
  static constexpr std::string_view kCommon = "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";
  Bytes out_;
};

std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

std::string record(const std::vector<std::string>& readings) {
  std::string r = le32(static_cast<std::uint32_t>(readings.size()));
  for (const std::string& reading : readings) r += le32(static_cast<std::uint32_t>(reading.size())) + reading;
  return r;
}

Bytes assemble(const Bytes& section, const std::string& readings, std::uint64_t entry_count) {
  Bytes out;
  out.reserve(kHeaderBytes + section.size() + readings.size());
  out.insert(out.end(), {'V', 'O', 'K', 'T', 'A', 'Z', '0', '1'});
  push_le(out, 1, 4);  // version
  push_le(out, 1, 4);  // tone3
  push_le(out, entry_count, 8);
  push_le(out, section.size(), 8);
  push_le(out, readings.size(), 8);
  out.insert(out.end(), section.begin(), section.end());
  out.insert(out.end(), readings.begin(), readings.end());
  return out;
}

// Every key that takes one byte of each fan (top first), then the tail: as many keys as
// the product of the fans' sizes, in one shared node per fan and per tail byte. With
// `weight`, the key of index i (in stream order) has the value i * weight, else 0.
struct Shape {
  std::vector<std::string> fans = std::vector<std::string>(9, "abcde");
  std::string tail;
  Link link = Link::Next;
  std::uint64_t weight = 0;
};

std::uint64_t key_count(const Shape& shape) {
  std::uint64_t n = 1;
  for (const std::string& fan : shape.fans) n *= fan.size();
  return n;
}

Bytes section(const Shape& shape) {
  SectionWriter w;
  std::uint64_t node = w.leaf();
  for (std::size_t i = shape.tail.size(); i-- > 0;) {
    node = w.link(shape.link, static_cast<std::uint8_t>(shape.tail[i]), node);
  }
  std::uint64_t weight = shape.weight;
  for (std::size_t level = shape.fans.size(); level-- > 0;) {
    node = w.fan(shape.fans[level], node, weight);
    weight *= shape.fans[level].size();
  }
  return w.finish(node, key_count(shape));
}

// Distinct readings of two small letters, and one of four to make up `bytes` of record.
std::vector<std::string> readings_of_record_bytes(std::uint64_t bytes) {
  std::vector<std::string> readings;
  std::uint64_t left = bytes - 4;
  while (left % 6 != 0) {
    readings.push_back(std::string(readings.size() + 4, 'z'));
    left -= 4 + readings.back().size();
  }
  for (std::uint64_t i = 0; i < left / 6; ++i) {
    readings.push_back({static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)});
  }
  return readings;
}

Bytes to_one_record(const Shape& shape, const std::vector<std::string>& readings) {
  return assemble(section(shape), record(readings), key_count(shape));
}

Bytes lying_count() {
  // The writer's one-entry payload, 王 -> wang2, with both counts set to 2.
  constexpr std::string_view hex =
      "564f4b54415a3031" "01000000" "01000000" "0200000000000000" "2c00000000000000" "0d00000000000000"
      "0300000000000000" "0000000000000000" "00108b808ec0e7c0" "0200000000000000" "1700000000000000"
      "7d2ed20d" "01000000" "05000000" "77616e6732";
  Bytes out;
  for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

Bytes shared_1020() { return to_one_record({}, readings_of_record_bytes(1020)); }
Bytes shared_1030() { return to_one_record({}, readings_of_record_bytes(1030)); }

Bytes shared_largest() {
  std::vector<std::string> readings;
  for (int i = 0; i < 256; ++i) {
    std::string r(16384, 'a');
    r[0] = static_cast<char>('a' + i / 26);
    r[1] = static_cast<char>('a' + i % 26);
    readings.push_back(std::move(r));
  }
  return to_one_record({}, readings);
}

// Keys of 16,384 bytes: 9 of a-e, then a tail that all of them share.
constexpr std::uint64_t kLongTail = 16384 - 9;

Bytes long_surfaces() { return to_one_record({.tail = std::string(kLongTail, 't')}, {"a"}); }
Bytes long_surfaces_multi() {
  return to_one_record({.tail = std::string(kLongTail, 't'), .link = Link::Multi}, {"a"});
}
Bytes long_surfaces_cjk() {
  std::string tail;
  while (tail.size() + 3 <= kLongTail) tail += "\u738b";
  tail.resize(kLongTail, 'x');
  return to_one_record({.tail = tail}, {"a"});
}

// 32 * 31 * 11 * 3 = 32,736 keys of 16,384 bytes: 16,400 bytes of canonical stream each,
// 536,870,452 with the start, just under the bound.
Bytes long_surfaces_under_limit() {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  Shape shape{.fans = {letters.substr(0, 32), letters.substr(0, 31), letters.substr(0, 11), letters.substr(0, 3)},
              .tail = std::string(16384 - 4, 't')};
  return to_one_record(shape, {"a"});
}

// One reading of 252 letters: per key 13 + 3 + 258 bytes of canonical stream, with the
// 52-byte start 535,156,302 in all, just under the bound; 253 letters pass it.
Bytes just_under_limit() { return to_one_record({}, {std::string(252, 'a')}); }
Bytes just_over_limit() { return to_one_record({}, {std::string(253, 'a')}); }

Bytes distinct_records() {
  constexpr std::uint64_t kRecordBytes = 9;
  Shape shape;
  shape.weight = kRecordBytes;
  const std::string one = record({"a"});
  std::string readings;
  readings.reserve(key_count(shape) * kRecordBytes);
  for (std::uint64_t i = 0; i < key_count(shape); ++i) readings += one;
  return assemble(section(shape), readings, key_count(shape));
}

// The longest key a payload file can hold.
Bytes deep_max() {
  constexpr std::uint64_t kRest = kHeaderBytes + kSectionOverhead + 3 + 9;  // leaf and record
  return deep_key_payload(kMaxPayloadBytes - kRest);
}
Bytes deep_max_bad_utf8() {
  constexpr std::uint64_t kRest = kHeaderBytes + kSectionOverhead + 3 + 1 + 9;
  return deep_key_payload(kMaxPayloadBytes - kRest, 0xFF);
}

// One key down a chain of nodes as long as a payload file allows: `lay(w, count)` lays
// out `count` links of `link_bytes` each above the leaf and gives the top one.
template <class Lay>
Bytes deepest_chain(std::uint64_t link_bytes, Lay lay) {
  constexpr std::uint64_t kRest = kHeaderBytes + kSectionOverhead + 3 + 9;  // leaf and record
  SectionWriter w;
  w.leaf();
  const std::uint64_t root = lay(w, (kMaxPayloadBytes - kRest) / link_bytes);
  return assemble(w.finish(root, 1), record({"a"}), 1);
}

// In nodes of two bytes, a repeated character of three: every byte of the key is spelled
// out and none is ASCII.
Bytes deep_max_cjk() {
  return deepest_chain(6, [](SectionWriter& w, std::uint64_t n) { return w.spell("\u738b", n); });
}
// In nodes that are decoded one by one.
Bytes deep_max_single() {
  return deepest_chain(3, [](SectionWriter& w, std::uint64_t n) { return w.singles(n); });
}
Bytes deep_max_multi() {
  return deepest_chain(4, [](SectionWriter& w, std::uint64_t n) { return w.multis(n); });
}

constexpr HostilePayload kPayloads[] = {
    {"lying-count", "one entry, header and footer both claiming 2", lying_count},
    {"shared-1020", "5^9 keys over a-e to one record of 1,020 bytes (169 readings)", shared_1020},
    {"shared-1030", "5^9 keys over a-e to one record of 1,030 bytes (171 readings)", shared_1030},
    {"shared-largest", "5^9 keys over a-e to one record of 256 readings of 16,384 bytes", shared_largest},
    {"long-surfaces", "5^9 keys of 16,384 bytes (a-e, then a shared tail of 't') to one record", long_surfaces},
    {"long-surfaces-multi", "the same, the tail in multi-transition nodes with 8-byte fields", long_surfaces_multi},
    {"long-surfaces-cjk", "the same, the tail in three-byte characters", long_surfaces_cjk},
    {"long-surfaces-under-limit", "32,736 keys of 16,384 bytes: canonical stream 536,870,452 bytes",
     long_surfaces_under_limit},
    {"just-under-limit", "5^9 keys to one 252-byte reading: canonical stream 535,156,302 bytes", just_under_limit},
    {"just-over-limit", "5^9 keys to one 253-byte reading: canonical stream past 536,870,912 bytes",
     just_over_limit},
    {"distinct-records", "5^9 keys, each to a record of its own", distinct_records},
    {"deep-max", "one key of 't' as long as a payload file allows", deep_max},
    {"deep-max-bad-utf8", "the same ending in the byte 0xFF", deep_max_bad_utf8},
    {"deep-max-cjk", "one key of \u738b as long as a payload file allows, two bytes of node per key byte",
     deep_max_cjk},
    {"deep-max-single", "one key of 't' as long as a payload file allows, in single-transition nodes of 3 bytes",
     deep_max_single},
    {"deep-max-multi", "the same in multi-transition nodes of 4 bytes with one transition each", deep_max_multi},
};

}  // namespace

std::span<const HostilePayload> hostile_payloads() { return kPayloads; }

std::vector<std::uint8_t> hostile_payload(std::string_view name) {
  for (const HostilePayload& p : kPayloads) {
    if (p.name == name) return p.make();
  }
  throw std::invalid_argument("unknown hostile payload " + std::string(name));
}

std::vector<std::uint8_t> as_japanese_indexed(std::vector<std::uint8_t> payload) {
  if (payload.size() < kHeaderBytes) throw std::invalid_argument("not an indexed payload");
  std::copy_n("VOKTAI01", 8, payload.begin());
  std::fill_n(payload.begin() + 12, 4, 0);  // the reserved word
  return payload;
}

std::vector<std::uint8_t> deep_key_payload(std::uint64_t length, std::uint8_t last) {
  if (length == 0) throw std::invalid_argument("a deep key needs at least one byte");
  SectionWriter w;
  std::uint64_t root = w.link(Link::Next, last, w.leaf());
  if (length > 1) root = w.chain(length - 1);
  return assemble(w.finish(root, 1), record({"a"}), 1);
}

}  // namespace vokta
