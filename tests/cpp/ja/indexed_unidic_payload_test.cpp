// The indexed Japanese payload: header and entry checks in order with the Japanese texts,
// record bounds, and every truncated and corrupted copy.
#include "ja/indexed_unidic_payload.h"

#include <gtest/gtest.h>

#include "ja/unidic_reading_index.h"
#include "reading_index/indexed_payload_impl.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/fst_builder.h"
#include "tests/support/hostile_payloads.h"
#include "tests/support/payload_writer.h"

namespace vokta {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Keys = std::vector<std::pair<std::string, std::uint64_t>>;

// Reduces a load to one string, "loaded" or the displayed error, so that the tables below can hold
// successes and failures side by side and a mismatch prints the real text.
std::string load_error(Bytes bytes) {
  auto index = UnidicReadingIndex::from_indexed_owned_bytes(std::move(bytes));
  return index ? "loaded" : display(index.error());
}

Bytes indexed(std::vector<PayloadEntry> entries, std::uint32_t reserved = 0, std::uint64_t fst_version = 3) {
  return write_indexed_payload(std::move(entries), {IndexedLanguage::Japanese, fst_version, reserved, false});
}

// Overwrites `width` bytes at `pos`, low byte first, in its own copy, so calls can be nested and
// the payload passed in stays valid for the next case. The caller must keep pos + width within the
// bytes.
Bytes with_le(Bytes b, std::size_t pos, std::uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) b[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

// A payload over a given transducer and readings section, for records and offsets the
// writer would not produce.
Bytes crafted(const Keys& keys, const std::string& readings) {
  Bytes out;
  for (const char c : std::string_view("VOKTAI01")) out.push_back(static_cast<std::uint8_t>(c));
  // The value stored with a key is the byte offset of its record within the readings section.
  const Bytes fst = build_fst(keys);
  // After the 8 magic bytes come version 1 and reserved 0 in four bytes each, then the entry count
  // and the two section lengths in eight each, 40 bytes in all. The first pair spells out its type
  // because the brace list takes its element type from it.
  for (const auto& [v, w] : {std::pair<std::uint64_t, unsigned>{1, 4}, {0, 4}, {keys.size(), 8}, {fst.size(), 8},
                             {readings.size(), 8}}) {
    push_le(out, v, w);
  }
  out.insert(out.end(), fst.begin(), fst.end());
  out.insert(out.end(), readings.begin(), readings.end());
  return out;
}

// Little-endian, as the counts and lengths in a record are: 257 becomes 01 01 00 00.
std::string u32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}

const std::vector<PayloadEntry> kTwo = {{"日本", {"にほん", "にっぽん"}}, {"日", {"ひ"}}};

TEST(IndexedUnidicPayload, HeaderChecksInOrder) {
  const Bytes valid = indexed(kTwo);
  // Forty bytes are exactly a header. With both section lengths zero it passes the header checks,
  // and the failure comes from the zero-byte FST.
  Bytes empty_header(40);
  std::copy_n("VOKTAI01", 8, empty_header.begin());
  empty_header = with_le(empty_header, 8, 1, 4);
  Bytes extra = valid;
  extra.insert(extra.end(), {0xFF, 0x00});
  // Picked to make sums wrap: a 40-byte header plus an FST length of max - 39 is 0 in 64 bits, so
  // a bounds check that simply added them would pass.
  const std::uint64_t max = ~std::uint64_t{0};
  // Cases with two damaged fields pin the order: version before reserved field, reserved field
  // before entry count, entry count before section lengths. A length whose sum would overflow is
  // reported under its own section, while a readings length one byte too long gives
  // "indexed_payload". That case rebuilds the FST length from its two low bytes, so the FST must
  // stay below 65536 bytes. Bytes after the last section are accepted.
  const std::pair<Bytes, const char*> cases[] = {
      {Bytes(valid.begin(), valid.begin() + 39), "truncated UniDic indexed artifact while reading header"},
      {Bytes(), "truncated UniDic indexed artifact while reading header"},
      {empty_header, "invalid UniDic indexed artifact FST: FST error"},
      {with_le(valid, 7, '2', 1), "invalid UniDic indexed artifact magic [86, 79, 75, 84, 65, 73, 48, 50]"},
      {with_le(valid, 5, 'Z', 1), "invalid UniDic indexed artifact magic [86, 79, 75, 84, 65, 90, 48, 49]"},
      {with_le(with_le(valid, 12, 7, 4), 8, 2, 4), "unsupported UniDic indexed artifact version 2"},
      {with_le(with_le(valid, 16, 3'000'001, 8), 12, 7, 4), "UniDic indexed artifact reserved header field is 7"},
      {with_le(valid, 12, 1, 4), "UniDic indexed artifact reserved header field is 1"},
      {with_le(with_le(valid, 24, max, 8), 16, 3'000'001, 8),
       "UniDic artifact entry_count length/count 3000001 exceeds limit 3000000"},
      {with_le(valid, 24, max - 39, 8), "truncated UniDic indexed artifact while reading fst_section"},
      {with_le(valid, 32, max, 8), "truncated UniDic indexed artifact while reading readings_section"},
      {with_le(valid, 32, valid.size() - 40 - (valid[24] | valid[25] << 8) + 1, 8),
       "truncated UniDic indexed artifact while reading indexed_payload"},
      {with_le(valid, 16, 3, 8), "UniDic indexed artifact header entry count 3 does not match FST entry count 2"},
      {with_le(valid, 16, 1, 8), "UniDic indexed artifact header entry count 1 does not match FST entry count 2"},
      {extra, "loaded"},
      {valid, "loaded"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(load_error(bytes), text);
}

TEST(IndexedUnidicPayload, EntryChecksInKeyOrder) {
  std::vector<std::string> many;
  // The number keeps the 257 readings distinct, so the count limit is what fails and not the
  // duplicate check.
  for (int i = 0; i < 257; ++i) many.push_back("よ" + std::to_string(i));
  // The pair of an empty and a broken reading expects the UTF-8 error, so decoding a record's
  // readings comes before the check for empty ones. In the last case four spellings of one sound
  // load together, since duplicates are judged without folding kana, case or width.
  const std::pair<std::vector<PayloadEntry>, const char*> cases[] = {
      {{{"\xff", {"a"}}},
       "invalid UTF-8 in UniDic indexed artifact surface: invalid utf-8 sequence of 1 bytes from index 0"},
      {{{"", {"a"}}}, "UniDic artifact payload entry 0 has an empty surface"},
      {{{std::string(16385, 'x'), {"a"}}}, "UniDic artifact surface_bytes length/count 16385 exceeds limit 16384"},
      {{{"日", many}}, "UniDic artifact reading_count length/count 257 exceeds limit 256"},
      {{{"日", {"ひ", std::string(16385, 'a')}}}, "UniDic artifact reading_bytes length/count 16385 exceeds limit 16384"},
      {{{"日", {"", "a\xe3\x81"}}},
       "invalid UTF-8 in UniDic indexed artifact reading: incomplete utf-8 byte sequence from index 1"},
      {{{"日", {}}}, "UniDic artifact payload surface \"日\" has no readings"},
      {{{"日", {"ひ", ""}}}, "UniDic artifact payload surface \"日\" has an empty reading at index 1"},
      {{{"日", {"a", "b", "a"}}}, "UniDic artifact payload surface \"日\" has duplicate reading \"a\""},
      // Keys are checked in ascending byte order, not in the order they were given.
      {{{"b", {""}}, {"a", {}}}, "UniDic artifact payload surface \"a\" has no readings"},
      {{{"日", {"ひ", "ヒ", "HI", "ｈｉ"}}}, "loaded"},
  };
  for (const auto& [entries, text] : cases) EXPECT_EQ(load_error(indexed(entries)), text);
  // Down to 256 readings, with a surface and a reading of 16384 bytes: all three limits are
  // inclusive.
  many.pop_back();
  many[0] = std::string(16384, 'a');
  EXPECT_EQ(load_error(indexed({{std::string(16384, 'x'), many}})), "loaded");
}

TEST(IndexedUnidicPayload, RecordBounds) {
  // Nine bytes: a count of 1, a length of 1 and the text. Offset 9 is therefore the first one
  // outside the section.
  const std::string good = u32(1) + u32(1) + "a";
  // An offset at or past the section's end is an invalid offset; one inside it with too few bytes
  // left is a truncation, named after the field being read. The case with a leading "?" shows that
  // bytes no key points to are ignored.
  const std::pair<Bytes, const char*> cases[] = {
      {crafted({{"x", good.size()}}, good), "invalid UniDic indexed artifact readings offset 9"},
      {crafted({{"x", ~std::uint64_t{0}}}, good), "invalid UniDic indexed artifact readings offset 18446744073709551615"},
      {crafted({{"x", 0}}, "\x01\x00\x00"), "truncated UniDic indexed artifact while reading reading_count"},
      {crafted({{"x", 0}}, u32(257)), "UniDic artifact reading_count length/count 257 exceeds limit 256"},
      {crafted({{"x", 0}}, u32(1) + "\x01\x00"), "truncated UniDic indexed artifact while reading reading_len"},
      {crafted({{"x", 0}}, u32(1) + u32(16385)), "UniDic artifact reading_bytes length/count 16385 exceeds limit 16384"},
      {crafted({{"x", 0}}, u32(1) + u32(2) + "a"), "truncated UniDic indexed artifact while reading reading"},
      {crafted({{"x", 0}}, u32(0)), "UniDic artifact payload surface \"x\" has no readings"},
      {crafted({{"x", 1}}, "?" + good), "loaded"},
      // Records may be shared and may lie in any order.
      {crafted({{"x", 9}, {"y", 0}, {"z", 9}}, good + u32(1) + u32(1) + "b"), "loaded"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(load_error(bytes), text);
}

TEST(IndexedUnidicPayload, ReadingsAtAndReadU64) {
  using E = UnidicArtifactPayloadError;
  // Nine bytes leave room for an eight-byte read at position 1 but not at 2, where seven remain.
  const Bytes b = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(*read_u64_le_bytes<E>(b, 1, "x"), 0x0908070605040302ULL);
  EXPECT_EQ(display(read_u64_le_bytes<E>(b, 2, "fst_len").error()),
            "truncated UniDic indexed artifact while reading fst_len");

  // The section is 16 bytes: count at 0, length at 4, ひ at 8, length at 11, "a" at 15. Reading a
  // record at 11 takes the second length as a count of 1 and finds one byte where the next length
  // needs four. Reading at 1 takes 00 00 00 03 as the count, which is 3 * 2^24 = 50331648.
  const std::string readings = u32(2) + u32(3) + "ひ" + u32(1) + "a";
  auto shared = std::make_shared<const Bytes>(crafted({{"日", 0}}, readings));
  auto header = read_indexed_header(*shared, kUnidicIndexedPayloadFormat);
  ASSERT_TRUE(header);
  auto payload = IndexedUnidicPayload::open(shared, *header);
  ASSERT_TRUE(payload);
  std::vector<std::string_view> out;
  ASSERT_TRUE(payload->readings_at(0, out));
  EXPECT_EQ(out, (std::vector<std::string_view>{"ひ", "a"}));
  EXPECT_EQ(display(payload->readings_at(readings.size() - 5, out).error()),
            "truncated UniDic indexed artifact while reading reading_len");
  EXPECT_EQ(display(payload->readings_at(readings.size(), out).error()),
            "invalid UniDic indexed artifact readings offset " + std::to_string(readings.size()));
  EXPECT_EQ(display(payload->readings_at(1, out).error()),
            "UniDic artifact reading_count length/count 50331648 exceeds limit 256");
}

// The counts must agree with the keys, and content is bounded as a payload file is: the
// shared reader does both for the Japanese payload as for the Chinese one.
TEST(IndexedUnidicPayload, CountsThatDisagreeWithTheKeys) {
  const Bytes lying = as_japanese_indexed(hostile_payload("lying-count"));
  const Bytes two = indexed(kTwo);
  // The header test changes one field and gets a message naming both counts. Here the error is the
  // FST's own, so the disagreement is found in the transducer and not by comparing it with the
  // header. The first payload loads once its count is set to 1.
  const std::pair<Bytes, const char*> cases[] = {
      {lying, "invalid UniDic indexed artifact FST: FST error"},
      {with_indexed_entry_count(lying, 1), "loaded"},
      {with_indexed_entry_count(two, 1), "invalid UniDic indexed artifact FST: FST error"},
      {with_indexed_entry_count(two, 3), "invalid UniDic indexed artifact FST: FST error"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(load_error(bytes), text);
}

// The Japanese stream starts with a line 5 bytes shorter than the Chinese one.
TEST(IndexedUnidicPayload, ContentPastThePayloadBound) {
  // The bound is 2^29 bytes, and the over-limit texts give the size reached: "just-over-limit"
  // passes it by 85.
  const std::pair<const char*, const char*> cases[] = {
      {"shared-1020", "UniDic artifact payload_bytes length/count 536871459 exceeds limit 536870912"},
      {"just-over-limit", "UniDic artifact payload_bytes length/count 536870997 exceeds limit 536870912"},
      {"just-under-limit", "loaded"},
      {"long-surfaces", "UniDic artifact payload_bytes length/count 536886847 exceeds limit 536870912"},
  };
  for (const auto& [name, text] : cases) EXPECT_EQ(load_error(as_japanese_indexed(hostile_payload(name))), text) << name;
  // The bad byte sits at index 2^22 - 1, far beyond the 16384-byte surface limit, yet the UTF-8
  // error is expected: a surface is decoded before its length is checked.
  EXPECT_EQ(load_error(as_japanese_indexed(deep_key_payload(std::uint64_t{1} << 22, 0xFF))),
            "invalid UTF-8 in UniDic indexed artifact surface: invalid utf-8 sequence of 1 bytes from index 4194303");
}

// Entries of every shape the transducer has: shared prefixes, a key that is a prefix of
// others, a node with more than 32 transitions, characters beyond the BMP.
std::vector<PayloadEntry> varied_entries() {
  std::vector<PayloadEntry> entries = {{"日本", {"にほん", "にっぽん"}}, {"日", {"ひ"}}, {"本", {"ほん", "もと"}},
                                       {"𠀀", {"x"}}, {"a", {"a"}}, {"ab", {"あ", "い"}}, {"abc", {"a"}}};
  // Forty different bytes follow "z", which gives the node with more than 32 transitions.
  // std::to_string sees the char as an int, so the key "z0" has the reading "z48".
  for (char c = '0'; c < '0' + 40; ++c) entries.push_back({std::string("z") + c, {"z" + std::to_string(c)}});
  return entries;
}

// Whatever a damaged payload holds, loading gives an error or an index whose every
// operation works.
void load_and_use(Bytes bytes, const std::vector<PayloadEntry>& probes) {
  auto index = UnidicReadingIndex::from_indexed_owned_bytes(std::move(bytes));
  if (!index) return;
  const auto exported = index->artifact_payload();
  EXPECT_TRUE(index->artifact_payload_checksum_for_algorithm("sha256-canonical-v1"));
  EXPECT_TRUE(index->artifact_payload_checksum_for_algorithm("fnv1a64-canonical-v1"));
  // These ask that a lookup succeeds, not what it finds, because a flipped byte may have changed
  // keys or readings. The exported surfaces are looked up as well, since they are the keys the
  // damaged index really holds.
  for (const auto& e : probes) {
    EXPECT_TRUE(index->try_readings(e.surface));
    EXPECT_TRUE(index->try_readings("Ｚ" + e.surface));
  }
  for (const auto& e : exported.entries) EXPECT_TRUE(index->try_readings_exact(e.surface));
}

TEST(IndexedUnidicPayload, TruncatedAndCorruptedCopies) {
  const auto entries = varied_entries();
  for (std::uint64_t version : {1, 2, 3}) {
    const Bytes valid = indexed(entries, 0, version);
    // Without this, a payload that failed for some other reason would let the truncation check
    // pass for nothing.
    ASSERT_EQ(load_error(valid), "loaded");
    for_each_truncation(valid, [](Bytes cut, std::size_t n) { EXPECT_NE(load_error(std::move(cut)), "loaded") << n; });
    for_each_byte_flip(valid, [&](Bytes damaged, std::size_t) { load_and_use(std::move(damaged), entries); });
  }
}

}  // namespace
}  // namespace vokta
