#include "reading_index/fst_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fst_builder.h"

namespace vokta {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<std::string, std::uint64_t>>;

// Two keys, 'ab' -> 0 and 'ac' -> 7, in version 3: a multi-transition node below a
// next-transition root.
const Bytes kExample = {
    0x03, 0, 0, 0, 0, 0, 0, 0,                     // fst_version
    0, 0, 0, 0, 0, 0, 0, 0,                        // type_word
    0x07, 0x00, 0x00, 0x00, 0x63, 0x62, 0x11, 0x02,  // node at 23
    0xc5,                                          // root at 24
    0x02, 0, 0, 0, 0, 0, 0, 0,                     // key_count
    0x18, 0, 0, 0, 0, 0, 0, 0,                     // root_address
    0, 0, 0, 0,                                    // checksum_word
};

Bytes with_le(Bytes b, std::size_t pos, std::uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) b[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

// Every entry of the stream, or none when it reports an error. Stops after `cap`
// entries, as a caller could.
std::optional<Entries> stream_all(const FstMap& m, std::size_t cap = SIZE_MAX) {
  Entries out;
  FstStream s = m.stream();
  while (out.size() < cap) {
    auto e = s.next();
    if (!e.ok()) return std::nullopt;
    if (!*e) break;
    out.emplace_back(std::string((*e)->key), (*e)->value);
  }
  return out;
}

TEST(FstMap, WorkedExample) {
  auto m = FstMap::open(kExample);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->len(), 2u);
  EXPECT_EQ(m->version(), 3u);
  EXPECT_EQ(m->root_address(), 24u);
  EXPECT_EQ(m->get("ab"), 0u);
  EXPECT_EQ(m->get("ac"), 7u);
  for (const char* absent : {"a", "abc", "", "b", "ad"}) EXPECT_EQ(m->get(absent), std::nullopt) << absent;
  EXPECT_EQ(stream_all(*m), (Entries{{"ab", 0}, {"ac", 7}}));
}

TEST(FstMap, BuilderWritesTheWorkedExample) {
  const Entries entries = {{"ab", 0}, {"ac", 7}};
  const Bytes built = build_fst(entries, 3);
  ASSERT_EQ(built.size(), kExample.size());
  // The checksum word is the builder's own choice.
  EXPECT_EQ(Bytes(built.begin(), built.end() - 4), Bytes(kExample.begin(), kExample.end() - 4));
}

TEST(FstMap, OpenRefusals) {
  Bytes v3_36(36, 0);
  v3_36[0] = 3;
  struct Case {
    const char* name;
    Bytes section;
    bool opens;
  };
  const Case cases[] = {
      {"35 bytes", Bytes(kExample.begin(), kExample.begin() + 35), false},
      {"version 0", with_le(kExample, 0, 0, 8), false},
      {"version 4", with_le(kExample, 0, 4, 8), false},
      {"root 0 in 45 bytes", with_le(kExample, 33, 0, 8), false},
      {"root 0 in 36 bytes of version 3", v3_36, true},
      {"root 0 in 36 bytes of version 2", with_le(v3_36, 0, 2, 8), false},
      {"root 0 in 36 bytes of version 1", with_le(v3_36, 0, 1, 8), false},
      {"root past the nodes", with_le(kExample, 33, 25, 8), false},
      {"root in the header", with_le(kExample, 33, 15, 8), false},
      {"T = 9", with_le(kExample, 22, 0x91, 1), false},
      {"T = 0", with_le(kExample, 22, 0x01, 1), false},
      {"O = 9", with_le(kExample, 22, 0x19, 1), false},
      {"delta beyond the node's end", with_le(kExample, 19, 17, 1), false},
      {"delta into the header", with_le(kExample, 19, 3, 1), false},
      {"inputs out of order", with_le(kExample, 20, 0x6362, 2), false},
      {"repeated input", with_le(kExample, 20, 0x6262, 2), false},
      {"fields below the nodes", with_le(kExample, 23, 0x05, 1), false},
      {"64 transitions do not fit", with_le(with_le(kExample, 23, 0x00, 1), 22, 0x40, 1), false},
      // A node without transitions that is not final, under the root: a dead end.
      {"dead end", with_le(with_le(kExample, 23, 0x00, 1), 22, 0x00, 1), false},
  };
  for (const auto& c : cases) {
    auto m = FstMap::open(c.section);
    EXPECT_EQ(m.ok(), c.opens) << c.name;
    if (!m.ok()) {
      EXPECT_EQ(display(m.error()), "FST error");
    }
  }
}

// A version-3 section over hand-laid nodes, which start at address 16.
Bytes section_of(const Bytes& nodes, std::uint64_t root, std::uint64_t key_count) {
  Bytes s = with_le(Bytes(16, 0), 0, 3, 8);
  s.insert(s.end(), nodes.begin(), nodes.end());
  for (const auto& [v, width] : {std::pair<std::uint64_t, unsigned>{key_count, 8}, {root, 8}, {0, 4}}) {
    const std::size_t at = s.size();
    s.resize(at + width);
    s = with_le(std::move(s), at, v, width);
  }
  return s;
}

// Next-transition nodes of one and two bytes are checked as runs, straight from their
// bytes: into the header, over a node another one leads to, onto one it leads to.
TEST(FstMap, RunsOfSmallNodes) {
  const Bytes leaf = {0x00, 0x00, 0x40};  // at 18: final, no transitions
  // A root at 26 with two transitions, 'a' and 'b', of deltas `da` and `db` below 21.
  auto root = [](std::uint8_t da, std::uint8_t db) { return Bytes{db, da, 'b', 'a', 0x10, 0x02}; };
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  struct Case {
    const char* name;
    Bytes section;
    std::optional<Entries> entries;  // none: refused
  };
  const Case cases[] = {
      {"one byte", section_of(cat({leaf, {0xC1}}), 19, 1), Entries{{"t", 0}}},
      {"one byte into the header", section_of({0xC1}, 16, 1), std::nullopt},
      {"two bytes", section_of(cat({leaf, {'x', 0xC0}}), 20, 1), Entries{{"x", 0}}},
      {"two bytes into the header", section_of({'x', 0xC0}, 17, 1), std::nullopt},
      // 'a' -> 20 -> 18 and 'b' -> 19, the input byte of the node at 20.
      {"two bytes over a node", section_of(cat({leaf, {'x', 0xC0}, root(1, 2)}), 26, 2), std::nullopt},
      {"two bytes beside a node", section_of(cat({leaf, {'x', 0xC0}, root(1, 3)}), 26, 2),
       Entries{{"ax", 0}, {"b", 0}}},
      // 'a' -> 20 -> 19 -> 18 and 'b' -> 19: the run meets a node marked before.
      {"one byte onto a node", section_of(cat({leaf, {0xC1, 0xC1}, root(1, 2)}), 26, 2),
       Entries{{"att", 0}, {"bt", 0}}},
  };
  // Runs long enough to be read several nodes at a time, with 'a' to the top of the run
  // and 'b' into its middle: to the state byte of a node there, or to an input byte.
  const Bytes two_byte_run = [] {
    Bytes run;
    for (int k = 0; k < 40; ++k) run.insert(run.end(), {'x', 0xC0});
    return run;
  }();
  const Bytes one_byte_run(40, 0xC1);
  const std::uint8_t top = 1, two_byte_middle = 99 - 60, one_byte_middle = 59 - 38;
  const Case long_runs[] = {
      {"two-byte run to a node in it", section_of(cat({leaf, two_byte_run, root(top, two_byte_middle)}), 104, 2),
       Entries{{"a" + std::string(40, 'x'), 0}, {"b" + std::string(21, 'x'), 0}}},
      {"two-byte run over a node", section_of(cat({leaf, two_byte_run, root(top, two_byte_middle + 1)}), 104, 2),
       std::nullopt},
      {"one-byte run to a node in it", section_of(cat({leaf, one_byte_run, root(top, one_byte_middle)}), 64, 2),
       Entries{{"a" + std::string(40, 't'), 0}, {"b" + std::string(20, 't'), 0}}},
  };
  for (const auto& c : {std::span<const Case>(cases), std::span<const Case>(long_runs)}) {
    for (const Case& each : c) {
      auto m = FstMap::open(each.section);
      ASSERT_EQ(m.ok(), each.entries.has_value()) << each.name;
      if (!m.ok()) continue;
      EXPECT_EQ(stream_all(*m), each.entries) << each.name;
      for (const auto& [key, value] : *each.entries) EXPECT_EQ(m->get(key), value) << each.name;
    }
  }
}

TEST(FstMap, SmallestSections) {
  // The empty key alone with value 0 is the bare final state at address 0: 36 bytes.
  const Entries empty_key = {{"", 0}};
  const Bytes bare = build_fst(empty_key, 3);
  ASSERT_EQ(bare.size(), 36u);
  auto m = FstMap::open(bare);
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->get(""), 0u);
  EXPECT_EQ(stream_all(*m), empty_key);
  // With another value it is a final root without transitions (delta width 0).
  const Entries five = {{"", 5}};
  auto f = FstMap::open(build_fst(five, 2));
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(stream_all(*f), five);
  // No keys: a root without transitions, 35 bytes in versions 1 and 2, too short for them.
  for (std::uint64_t version : {1, 2, 3}) {
    const Bytes none = build_fst({}, version);
    EXPECT_EQ(none.size(), version == 3 ? 39u : 35u);
    auto e = FstMap::open(none);
    ASSERT_EQ(e.ok(), version == 3);
    if (!e.ok()) continue;
    EXPECT_EQ(e->len(), 0u);
    EXPECT_EQ(e->get(""), std::nullopt);
    EXPECT_EQ(stream_all(*e), Entries{});
  }
  // A 36-byte section that declares no keys still holds the empty key: its stream gives
  // it, then refuses.
  Bytes v3_36(36, 0);
  v3_36[0] = 3;
  auto lying = FstMap::open(v3_36);
  ASSERT_TRUE(lying.ok());
  EXPECT_EQ(lying->get(""), 0u);
  FstStream s = lying->stream();
  const auto first = s.next();
  ASSERT_TRUE(first.ok() && *first);
  EXPECT_EQ((*first)->key, "");
  EXPECT_FALSE(s.next().ok());
}

// Index tables appear above 32 transitions, from version 2 on.
TEST(FstMap, TransitionIndexTable) {
  for (int width : {32, 33}) {
    Entries entries;
    for (int b = 0; b < width; ++b) entries.emplace_back(std::string(1, static_cast<char>(b)), b);
    const auto v1 = build_fst(entries, 1), v2 = build_fst(entries, 2);
    EXPECT_EQ(v2.size() - v1.size(), width > 32 ? 256u : 0u) << width;
  }
}

Entries random_entries(std::mt19937_64& rng, int kind) {
  std::map<std::string, std::uint64_t> keys;
  auto value = [&rng]() -> std::uint64_t {
    switch (rng() % 4) {
      case 0: return 0;
      case 1: return rng() % 16;
      case 2: return UINT64_MAX - rng() % 3;
      default: return rng();
    }
  };
  auto word = [&rng](std::string_view alphabet, std::size_t max_len) {
    std::string w(rng() % (max_len + 1), ' ');
    for (char& c : w) c = alphabet[rng() % alphabet.size()];
    return w;
  };
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
  const int n = 1 + static_cast<int>(rng() % 300);
  switch (kind) {
    case 0:  // few letters: long shared prefixes and suffixes, often the empty key
      for (int i = 0; i < n; ++i) keys[word("abc", 8)] = value();
      break;
    case 1:  // any byte: wide nodes
      for (int i = 0; i < n; ++i) keys[word(all_bytes, 3)] = value();
      break;
    case 2: {  // one node with exactly 32, 33, 63, 64, 255 or 256 transitions
      const int widths[] = {32, 33, 63, 64, 255, 256};
      const int width = widths[rng() % 6];
      const std::string stem = word("xy", 3), tail = word("pq", 2);
      for (int b = 0; b < width; ++b) keys[stem + static_cast<char>(255 - b) + tail] = value();
      break;
    }
    default: {  // long keys sharing a long suffix
      const std::string suffix = word("tea/", 1500);
      for (int i = 0; i < 1 + n % 20; ++i) keys[word("tea", 300) + suffix] = value();
      break;
    }
  }
  return Entries(keys.begin(), keys.end());
}

TEST(FstMap, MatchesAnOrderedMap) {
  std::mt19937_64 rng(20261218);
  for (int round = 0; round < 160; ++round) {
    const Entries entries = random_entries(rng, round % 4);
    const std::map<std::string, std::uint64_t> ref(entries.begin(), entries.end());
    for (std::uint64_t version : {1, 2, 3}) {
      auto m = FstMap::open(build_fst(entries, version));
      ASSERT_TRUE(m.ok()) << round << " v" << version;
      EXPECT_EQ(m->len(), entries.size());
      ASSERT_EQ(stream_all(*m), entries) << round << " v" << version;
      for (const auto& [key, value] : entries) {
        ASSERT_EQ(m->get(key), value);
        // Near misses: every proper prefix and one extension.
        for (std::size_t len = 0; len < key.size(); len += 1 + key.size() / 8) {
          const std::string probe = key.substr(0, len);
          const auto it = ref.find(probe);
          EXPECT_EQ(m->get(probe), it == ref.end() ? std::nullopt : std::optional(it->second));
        }
        const std::string longer = key + static_cast<char>(rng());
        const auto it = ref.find(longer);
        EXPECT_EQ(m->get(longer), it == ref.end() ? std::nullopt : std::optional(it->second));
      }
    }
  }
}

// Whatever opens is a consistent map: the stream ascends strictly, and every key it
// yields is found with its value.
void expect_consistent(const Bytes& section) {
  auto m = FstMap::open(section);
  if (!m.ok()) return;
  const auto entries = stream_all(*m, 100000);
  if (!entries) return;
  // A stream that ends without error has found the footer's count.
  if (entries->size() < 100000) {
    ASSERT_EQ(entries->size(), m->len());
  }
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const auto& [key, value] = (*entries)[i];
    if (i > 0) {
      ASSERT_LT((*entries)[i - 1].first, key);
    }
    ASSERT_EQ(m->get(key), value);
  }
}

TEST(FstMap, TruncatedAndCorruptedSections) {
  std::mt19937_64 rng(7);
  std::vector<Bytes> sections = {kExample};
  for (int kind = 0; kind < 4; ++kind) {
    for (std::uint64_t version : {1, 2, 3}) sections.push_back(build_fst(random_entries(rng, kind), version));
  }
  for (const Bytes& s : sections) {
    for (std::size_t len = 0; len < s.size(); len += 1 + s.size() / 2000) {
      expect_consistent(Bytes(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len)));
    }
    // Every byte of small sections, a sample of big ones.
    const std::size_t flips = std::min<std::size_t>(s.size(), 3000);
    for (std::size_t k = 0; k < flips; ++k) {
      const std::size_t pos = s.size() <= 3000 ? k : rng() % s.size();
      for (std::uint8_t mask : {std::uint8_t{0xFF}, static_cast<std::uint8_t>(1u << (rng() % 8))}) {
        Bytes c = s;
        c[pos] ^= mask;
        expect_consistent(c);
      }
    }
  }
}

// The root leads by 'a' to a one-transition node whose output bytes also read as a final
// node, and by 'b' to that inner node. Nodes of a real section never overlap.
TEST(FstMap, OverlappingNodes) {
  const Bytes overlapping = {
      3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0x00, 0x00, 0x40,        // output of the node at 21; also a final node at 18
      0x00, 0x13, 0x85,        // node at 21: 'a' with output 0x400000 to the final state
      0x04, 0x01, 'b', 'a', 0x10, 0x02,  // root at 27: 'a' -> 21, 'b' -> 18
      2, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  };
  EXPECT_FALSE(FstMap::open(overlapping).ok());
  auto apart = FstMap::open(with_le(overlapping, 22, 0, 1));  // 'b' to the final state instead
  ASSERT_TRUE(apart.ok());
  EXPECT_EQ(stream_all(*apart), (Entries{{"aa", 0x400000}, {"b", 0}}));
}

// Every string of n letters over {a, b} shares one chain of n two-way nodes: 2^n keys in
// a few bytes. A footer that declares fewer keys stops the stream one key after them.
TEST(FstMap, StreamStopsAfterTheDeclaredKeys) {
  Entries entries;
  for (int i = 0; i < 1 << 12; ++i) {
    std::string key;
    for (int bit = 11; bit >= 0; --bit) key.push_back((i >> bit) & 1 ? 'b' : 'a');
    entries.emplace_back(key, 0);
  }
  const Bytes full = build_fst(entries, 3);
  EXPECT_LT(full.size(), 200u);
  const Bytes lying = with_le(full, full.size() - 20, 100, 8);
  auto m = FstMap::open(lying);
  ASSERT_TRUE(m.ok());
  FstStream s = m->stream();
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(s.next().ok());
  EXPECT_FALSE(s.next().ok());
  EXPECT_FALSE(s.next().ok());
  EXPECT_EQ(m->get(std::string(12, 'b')), 0u);
}

// The footer's count must be the number of keys: a stream over a section that claims
// more ends with an error where it would end, one that claims fewer fails one key past.
TEST(FstMap, StreamCountsTheKeysAgainstTheFooter) {
  std::mt19937_64 rng(14);
  for (int round = 0; round < 24; ++round) {
    const Entries entries = random_entries(rng, round % 4);
    for (std::uint64_t version : {1, 2, 3}) {
      const Bytes section = build_fst(entries, version);
      const std::size_t footer = section.size() - (version == 3 ? 20 : 16);
      for (const std::uint64_t claimed : {entries.size() - 1, entries.size(), entries.size() + 1, std::size_t{1} << 40}) {
        auto m = FstMap::open(with_le(section, footer, claimed, 8));
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m->len(), claimed);
        FstStream s = m->stream();
        Entries got;
        bool failed = false;
        for (;;) {
          auto e = s.next();
          if (!e.ok()) {
            failed = true;
            EXPECT_FALSE(s.next().ok());
            break;
          }
          if (!*e) break;
          got.emplace_back(std::string((*e)->key), (*e)->value);
        }
        EXPECT_EQ(failed, claimed != entries.size()) << round << " " << claimed;
        // Every key up to the error is given, one more than claimed at most.
        const std::size_t given = std::min<std::size_t>(entries.size(), claimed + 1);
        EXPECT_EQ(got, Entries(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(given)));
      }
    }
  }
}

// What a bounded stream hands over of a long key: the bytes it spells out, and '\0' for
// each byte it only counts (which must be ASCII).
struct RecordingSink final : FstLongKeySink {
  void bytes(std::string_view piece) override { got.append(piece); }
  void ascii(std::uint64_t count) override { got.append(count, '\0'); }
  std::string got;
};

bool matches_handed_over(const std::string& key, const std::string& got) {
  if (key.size() != got.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (got[i] == '\0' ? (key[i] & 0x80) != 0 : got[i] != key[i]) return false;
  }
  return true;
}

// With a bound on key length the stream gives every key up to the first longer one,
// that one by its length with its bytes handed over, and then an error; a bound nothing
// passes changes nothing.
TEST(FstMap, BoundedKeyLength) {
  std::mt19937_64 rng(1414);
  for (int round = 0; round < 80; ++round) {
    Entries entries = random_entries(rng, round % 4);
    if (round % 8 == 7) {  // a key far longer than the rest, in a chain of its own
      std::map<std::string, std::uint64_t> keys(entries.begin(), entries.end());
      std::string tail(100000, static_cast<char>('a' + rng() % 3));
      for (std::size_t i = 0; i < tail.size(); i += 1 + rng() % 5000) tail[i] = static_cast<char>(rng());
      keys[std::string(1 + rng() % 3, 'a') + tail] = rng();
      entries.assign(keys.begin(), keys.end());
    }
    std::size_t longest = 0;
    for (const auto& e : entries) longest = std::max(longest, e.first.size());
    const std::uint64_t bounds[] = {0, 1, rng() % (longest + 1), longest - longest / 3, longest, UINT64_MAX};
    auto m = FstMap::open(build_fst(entries, 1 + round % 3));
    ASSERT_TRUE(m.ok());
    for (std::uint64_t bound : bounds) {
      const auto over = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first.size() > bound; });
      RecordingSink sink;
      FstStream s = m->stream(bound, sink);
      for (auto e = entries.begin(); e != over; ++e) {
        auto got = s.next();
        ASSERT_TRUE(got.ok() && *got) << round << " bound " << bound;
        EXPECT_EQ(std::pair(std::string((*got)->key), (*got)->value), *e) << round << " bound " << bound;
        EXPECT_EQ((*got)->key_length, e->first.size());
      }
      EXPECT_EQ(sink.got, "");
      auto end = s.next();
      if (over == entries.end()) {
        EXPECT_TRUE(end.ok() && !*end) << round << " bound " << bound;
        continue;
      }
      ASSERT_TRUE(end.ok() && *end) << round << " bound " << bound;
      EXPECT_EQ((*end)->key, "");
      EXPECT_EQ((*end)->value, over->second);
      EXPECT_EQ((*end)->key_length, over->first.size());
      EXPECT_TRUE(matches_handed_over(over->first, sink.got)) << round << " bound " << bound;
      EXPECT_FALSE(s.next().ok());
      EXPECT_FALSE(s.next().ok());
    }
  }
}

}  // namespace
}  // namespace vokta
