// The keys of a reading-path search, stored so that a key shares the keys it extends:
// each entry is a head text followed by the key of an entry of an earlier group. A search
// keeps its groups (one per text position) for its whole run, so memory grows with the
// number of entries (24 bytes each), not with the summed lengths of the keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vokta {

// A head with its polynomial hash, so that keys compare by hash before their bytes.
struct KeyHead {
  std::string_view text;
  bool colon_first = false;  // the head is ":" followed by `text`
  std::uint64_t hash = 0;
  std::uint64_t power = 1;  // the hash base raised to the head's byte length
};

KeyHead make_key_head(std::string_view text);

// Builds heads whose texts are suffixes of one buffer, each in constant time when they
// are asked for from the end of the buffer towards its start.
class SuffixHeadHasher {
 public:
  explicit SuffixHeadHasher(std::string_view buffer) : buffer_(buffer), start_(buffer.size()) {}
  // The head of buffer[offset..], optionally after a ":". `offset` must not grow between calls.
  KeyHead head(std::size_t offset, bool colon_first);

 private:
  std::string_view buffer_;
  std::size_t start_;
  std::uint64_t hash_ = 0;
  std::uint64_t power_ = 1;
};

// Builds the head of any piece of one buffer that runs between two of its cuts, in
// constant time, after one pass over the buffer.
class SubstringHeadHasher {
 public:
  // `cuts`: ascending offsets into `buffer`, its first 0.
  SubstringHeadHasher(std::string_view buffer, std::span<const std::size_t> cuts);
  // The head of buffer[cuts[from] .. cuts[to]), from <= to.
  KeyHead head(std::size_t from, std::size_t to) const;

 private:
  std::string_view buffer_;
  std::span<const std::size_t> cuts_;
  std::vector<std::uint64_t> prefix_;         // the hash of buffer[0 .. cuts[k])
  std::vector<std::uint64_t> power_;          // the base raised to cuts[k]
  std::vector<std::uint64_t> inverse_power_;  // its inverse
};

class ReadingKeyStore {
 public:
  struct Range {
    std::size_t begin = 0, end = 0;
    bool empty() const { return begin == end; }
    std::size_t size() const { return end - begin; }
  };

  // Starts with one finished group holding the one empty key.
  ReadingKeyStore();
  Range root() const { return {0, 1}; }

  // Groups are built one at a time and hold distinct keys only.
  void begin_group();
  // Registers a head for the open group; its texts must outlive the store.
  std::size_t add_head(const KeyHead& head);
  // Adds head + key(tail) unless the open group holds that key already; `head` comes from
  // add_head in this group and `tail` lies in a finished group. Returns whether it was added.
  bool add(std::size_t head, std::size_t tail);
  std::size_t group_size() const { return entries_.size() - group_begin_; }
  // Sorts the group by key bytes and closes it.
  Range end_group();

  // Appends the key of entry `e`.
  void append_key(std::size_t e, std::string& out) const;

  // What entry `e` is made of: its head (as add_head numbered it) with the head's text
  // (after a ":" when colon_first), the group it was added in (groups count from 0, the
  // root's, in the order they are begun), and the entry its key goes on with, kNoTail
  // after the last head.
  static constexpr std::size_t kNoTail = SIZE_MAX;
  struct EntryParts {
    std::size_t head = 0;
    std::string_view text;
    bool colon_first = false;
    std::size_t group = 0;
    std::size_t tail = kNoTail;
  };
  EntryParts parts(std::size_t e) const {
    const Head& h = heads_[entries_[e].head];
    return {entries_[e].head, h.text, h.colon_first, h.group, entries_[e].tail};
  }

 private:
  static constexpr std::size_t kNone = kNoTail;

  struct Head {
    std::string_view text;
    std::uint64_t hash = 0;
    std::uint64_t power = 1;
    std::size_t group = 0;
    bool colon_first = false;
  };
  struct Entry {
    std::size_t head = 0;
    std::size_t tail = kNone;
    std::uint64_t hash = 0;
  };
  class Cursor;

  // Byte order of two keys; sign only.
  int compare(const Entry& a, const Entry& b) const;
  std::size_t group_of(std::size_t e) const { return heads_[entries_[e].head].group; }
  std::size_t slot_of(std::uint64_t hash) const;
  void grow_slots();
  void sort_group();

  std::vector<Head> heads_;
  std::vector<Entry> entries_;
  std::size_t group_begin_ = 0;
  std::size_t groups_ = 0;
  // Open addressing over the open group: local entry index + 1, 0 for a free slot. The
  // path cap keeps groups far below 2^32 keys.
  std::vector<std::uint32_t> slots_;
  std::vector<std::size_t> used_slots_;
  // Scratch of the group sort.
  std::vector<std::size_t> run_starts_;
  std::vector<Entry> scratch_;
};

}  // namespace vokta
