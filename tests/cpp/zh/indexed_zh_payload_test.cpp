// The indexed payload: header and entry checks in order, records, equivalence with the
// YAML path, truncated or corrupted payloads, and payloads crafted to cost a reader.
#include "zh/indexed_zh_payload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "reading_index/indexed_payload_impl.h"
#include "reading_index/payload_file.h"
#include "reading_index/reading_index_storage.h"
#include "tests/support/fst_builder.h"
#include "tests/support/hostile_payloads.h"
#include "tests/support/payload_writer.h"
#include "zh/canonical.h"
#include "zh/cedict_reading_index.h"

namespace vokta {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string load_error(Bytes bytes) {
  auto index = CedictReadingIndex::from_indexed_owned_bytes(std::move(bytes));
  return index ? "loaded" : display(index.error());
}

Bytes indexed(std::vector<PayloadEntry> entries, std::uint32_t view = 1, std::uint64_t fst_version = 3) {
  IndexedOptions options;
  options.header_word = view;
  options.fst_version = fst_version;
  return write_indexed_payload(std::move(entries), options);
}

void put_le(Bytes& b, std::size_t pos, std::uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) b[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A header over a given section and readings, for offsets the writer would not produce.
Bytes assemble(const Bytes& fst, const std::string& readings, std::uint64_t entry_count) {
  Bytes out(40);
  std::copy_n("VOKTAZ01", 8, out.begin());
  put_le(out, 8, 1, 4);
  put_le(out, 12, 1, 4);
  put_le(out, 16, entry_count, 8);
  put_le(out, 24, fst.size(), 8);
  put_le(out, 32, readings.size(), 8);
  out.insert(out.end(), fst.begin(), fst.end());
  out.insert(out.end(), readings.begin(), readings.end());
  return out;
}

std::string le32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

const std::vector<PayloadEntry> kTwo = {{"你好", {"ni3hao3"}}, {"好", {"hao3", "hao4"}}};

TEST(IndexedZhPayload, HeaderChecksInOrder) {
  const Bytes valid = indexed(kTwo);
  auto with = [&](std::size_t pos, std::uint64_t v, unsigned width, Bytes b = {}) {
    if (b.empty()) b = valid;
    put_le(b, pos, v, width);
    return b;
  };
  Bytes empty_header(40);
  std::copy_n("VOKTAZ01", 8, empty_header.begin());
  put_le(empty_header, 8, 1, 4);
  Bytes extra = valid;
  extra.push_back(0xFF);
  const std::uint64_t max = ~std::uint64_t{0};
  const std::pair<Bytes, const char*> cases[] = {
      {Bytes(valid.begin(), valid.begin() + 39), "truncated zh indexed artifact while reading header"},
      {Bytes(valid.begin() + 1, valid.begin() + 40), "truncated zh indexed artifact while reading header"},
      {empty_header, "invalid zh indexed artifact FST: FST error"},
      {with(7, '2', 1), "invalid zh indexed artifact magic [86, 79, 75, 84, 65, 90, 48, 50]"},
      {with(8, 2, 4, with(12, 2, 4)), "unsupported zh indexed artifact version 2"},
      {with(12, 2, 4, with(16, 2'000'001, 8)), "unsupported zh indexed artifact pinyin view 2"},
      {with(16, 2'000'001, 8, with(24, max, 8)), "zh artifact entry_count length/count 2000001 exceeds limit 2000000"},
      {with(24, max - 39, 8), "truncated zh indexed artifact while reading fst_section"},
      {with(32, max, 8), "truncated zh indexed artifact while reading readings_section"},
      {with(32, valid.size(), 8), "truncated zh indexed artifact while reading indexed_payload"},
      {with(16, 3, 8), "zh indexed artifact header entry count 3 does not match FST entry count 2"},
      {with(16, 1, 8), "zh indexed artifact header entry count 1 does not match FST entry count 2"},
      {extra, "loaded"},
      {valid, "loaded"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(load_error(bytes), text);
}

TEST(IndexedZhPayload, EntryChecksInKeyOrder) {
  const std::string long_reading(16385, 'a');
  std::vector<std::string> many;
  for (int i = 0; i < 257; ++i) many.push_back("a" + std::to_string(i));
  const std::pair<std::vector<PayloadEntry>, const char*> cases[] = {
      {{{"\xff", {"a"}}},
       "invalid UTF-8 in zh indexed artifact surface: invalid utf-8 sequence of 1 bytes from index 0"},
      {{{"", {"a"}}}, "zh artifact payload entry 0 has an empty surface"},
      {{{std::string(16385, 'x'), {"a"}}}, "zh artifact surface_bytes length/count 16385 exceeds limit 16384"},
      {{{"x", many}}, "zh artifact reading_count length/count 257 exceeds limit 256"},
      {{{"x", {"a", long_reading}}}, "zh artifact reading_bytes length/count 16385 exceeds limit 16384"},
      {{{"x", {"", "a\xe4\xbd"}}},
       "invalid UTF-8 in zh indexed artifact reading: incomplete utf-8 byte sequence from index 1"},
      {{{"x", {}}}, "zh artifact payload surface \"x\" has no readings"},
      {{{"x", {"a", ""}}}, "zh artifact payload surface \"x\" has an empty reading at index 1"},
      {{{"x", {"a", "A", "a"}}}, "zh artifact payload surface \"x\" has non-normalized reading \"A\"; expected \"a\""},
      {{{"x", {"a", "b", "a"}}}, "zh artifact payload surface \"x\" has duplicate reading \"a\""},
      // Keys are checked in ascending order, not in the order they were given.
      {{{"b", {""}}, {"a", {}}}, "zh artifact payload surface \"a\" has no readings"},
      {{{"b\xff", {"a"}}, {"a", {"A"}}},
       "zh artifact payload surface \"a\" has non-normalized reading \"A\"; expected \"a\""},
      {{{std::string(16384, 'x'), many}}, "zh artifact reading_count length/count 257 exceeds limit 256"},
  };
  for (const auto& [entries, text] : cases) EXPECT_EQ(load_error(indexed(entries)), text);

  EXPECT_EQ(load_error(indexed({{"你", {"ni3"}}}, 0)),
            "zh artifact payload surface \"你\" has non-normalized reading \"ni3\"; expected \"ni\"");
  EXPECT_EQ(load_error(indexed({{"你", {"ni3"}}}, 1)), "loaded");
  many.pop_back();
  EXPECT_EQ(load_error(indexed({{std::string(16384, 'x'), many}, {"y", {std::string(16384, 'b')}}})), "loaded");
}

TEST(IndexedZhPayload, RecordBounds) {
  const std::pair<std::string, std::uint64_t> key[] = {{"x", 0}};
  auto with_offset = [](std::uint64_t offset, const std::string& readings) {
    const std::pair<std::string, std::uint64_t> k[] = {{"x", offset}};
    return assemble(build_fst(k), readings, 1);
  };
  const std::string good = le32(1) + le32(1) + "a";
  const std::pair<Bytes, const char*> cases[] = {
      {with_offset(good.size(), good), "invalid zh indexed artifact readings offset 9"},
      {with_offset(~std::uint64_t{0}, good), "invalid zh indexed artifact readings offset 18446744073709551615"},
      {assemble(build_fst(key), "\x01\x00\x00", 1), "truncated zh indexed artifact while reading reading_count"},
      {assemble(build_fst(key), le32(1) + "\x01\x00", 1), "truncated zh indexed artifact while reading reading_len"},
      {assemble(build_fst(key), le32(1) + le32(2) + "a", 1), "truncated zh indexed artifact while reading reading"},
      {with_offset(1, "?" + good), "loaded"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(load_error(bytes), text);
}

// Surfaces may share a record. A crafted payload whose many surfaces all name one record
// of 256 readings of 16 KiB would cost hours if that record were checked per surface;
// and since each surface stands for the whole record in the content, a payload stands
// for more than a payload file may hold once 128 of them name it.
TEST(IndexedZhPayload, SharedRecordIsCheckedOnce) {
  std::string record = le32(256);
  for (int r = 0; r < 256; ++r) {
    std::string reading(16384, 'a');
    reading[0] = static_cast<char>('a' + r % 26);
    reading[1] = static_cast<char>('a' + r / 26);
    record += le32(16384) + reading;
  }
  auto keys = [](int n) {
    std::vector<std::pair<std::string, std::uint64_t>> k;
    for (int i = 0; i < n; ++i) k.emplace_back("k" + std::to_string(100000 + i), 0);
    return k;
  };
  const auto start = std::chrono::steady_clock::now();
  auto index = CedictReadingIndex::from_indexed_owned_bytes(assemble(build_fst(keys(127)), record, 127));
  ASSERT_TRUE(index) << display(index.error());
  EXPECT_EQ((*index->try_readings("k100126"))->size(), 256u);
  // 52 bytes of start, then 11 + 4,196,357 per surface.
  EXPECT_EQ(load_error(assemble(build_fst(keys(20000)), record, 20000)),
            "zh artifact payload_bytes length/count 537135156 exceeds limit 536870912");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

  // A shared record still fails for the first surface that reaches it.
  record += le32(2) + le32(1) + "a" + le32(1) + "a";
  const std::pair<std::string, std::uint64_t> bad[] = {{"x", record.size() - 14}, {"y", record.size() - 14}};
  EXPECT_EQ(load_error(assemble(build_fst(bad), record, 2)), "zh artifact payload surface \"x\" has duplicate reading \"a\"");
}

TEST(IndexedZhPayload, ReadU64) {
  using E = ZhArtifactPayloadError;
  const Bytes b = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(*read_u64_le_bytes<E>(b, 1, "x"), 0x0908070605040302ULL);
  EXPECT_EQ(display(read_u64_le_bytes<E>(b, 2, "fst_len").error()), "truncated zh indexed artifact while reading fst_len");
  EXPECT_EQ(display(read_u64_le_bytes<E>(b, ~std::uint64_t{0}, "x").error()),
            "truncated zh indexed artifact while reading x");
}

// Entries of every shape the transducer has: shared prefixes, a key that is a prefix of
// others, a node with more than 32 transitions, characters beyond the BMP.
std::vector<PayloadEntry> varied_entries() {
  std::vector<PayloadEntry> entries = {
      {"你好", {"ni3hao3", "ni2hao3"}}, {"你", {"ni3"}}, {"好", {"hao3", "hao4"}}, {"𠀀", {"a1"}}, {"a", {"a"}},
      {"ab", {"ab1", "ab2"}},           {"abc", {"a"}}};
  for (char c = '0'; c < '0' + 40; ++c) entries.push_back({std::string("z") + c, {"z" + std::to_string(c)}});
  return entries;
}

std::filesystem::path temp_file(const std::string& name, const std::string& bytes) {
  const auto p = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

TEST(IndexedZhPayload, SameEntriesAsYaml) {
  const auto entries = varied_entries();
  const auto yaml_path = temp_file("vokta_zh_yaml_", write_yaml_payload(entries, "tone3"));
  auto from_yaml = CedictReadingIndex::from_artifact_payload_path(yaml_path);
  std::filesystem::remove(yaml_path);
  ASSERT_TRUE(from_yaml) << display(from_yaml.error());
  const auto checksum = from_yaml->artifact_payload_checksum_for_algorithm("sha256-canonical-v1");
  for (std::uint64_t version : {1, 2, 3}) {
    for (bool share : {false, true}) {
      IndexedOptions options;
      options.fst_version = version;
      options.share_records = share;
      const auto path = temp_file("vokta_zh_indexed_", [&] {
        const Bytes b = write_indexed_payload(entries, options);
        return std::string(b.begin(), b.end());
      }());
      auto bytes = read_payload_file_bounded<ZhArtifactPayloadError>(path);
      std::filesystem::remove(path);
      ASSERT_TRUE(bytes);
      auto from_indexed = CedictReadingIndex::from_indexed_owned_bytes(std::move(*bytes));
      ASSERT_TRUE(from_indexed) << display(from_indexed.error());
      EXPECT_EQ(from_indexed->artifact_payload(), from_yaml->artifact_payload()) << version;
      EXPECT_EQ(from_indexed->artifact_payload_checksum_for_algorithm("sha256-canonical-v1"), checksum);
      EXPECT_EQ(from_indexed->entry_count(), entries.size());
      EXPECT_EQ(from_indexed->view_name(), "tone3");
      std::vector<std::string_view> reused;
      for (const auto& e : entries) {
        for (const std::string& probe : {e.surface, e.surface + "\x01", e.surface.substr(1)}) {
          const auto expected = *from_yaml->try_readings(probe);
          EXPECT_EQ(*from_indexed->try_readings(probe), expected) << probe;
          EXPECT_EQ(*from_indexed->try_readings_into(probe, reused), expected.has_value());
          if (expected) {
            EXPECT_EQ(reused, *expected);
          }
        }
      }
    }
  }
}

TEST(IndexedZhPayload, YamlFileErrors) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "invalid zh artifact payload YAML: missing field `schema_version`"},
      {write_yaml_payload(kTwo, "Tone3"), "unsupported zh artifact pinyin view \"Tone3\""},
  };
  for (const auto& [text, expected] : cases) {
    const auto path = temp_file("vokta_zh_yaml_err_", text);
    auto index = CedictReadingIndex::from_artifact_payload_path(path);
    std::filesystem::remove(path);
    ASSERT_FALSE(index);
    EXPECT_EQ(display(index.error()), expected);
  }
}

// Whatever a damaged payload holds, loading gives an error or an index whose every
// operation works.
void load_and_use(Bytes bytes, const std::vector<PayloadEntry>& probes) {
  auto index = CedictReadingIndex::from_indexed_owned_bytes(std::move(bytes));
  if (!index) return;
  // Loading has found the header's count equal to the keys.
  const auto exported = index->artifact_payload();
  EXPECT_EQ(exported.entries.size(), index->entry_count());
  EXPECT_TRUE(index->artifact_payload_checksum_for_algorithm("sha256-canonical-v1"));
  for (const auto& e : probes) EXPECT_TRUE(index->try_readings(e.surface));
  for (const auto& e : exported.entries) EXPECT_TRUE(index->try_readings(e.surface));
}

TEST(IndexedZhPayload, TruncatedAndCorruptedCopies) {
  const auto entries = varied_entries();
  for (std::uint64_t version : {1, 2, 3}) {
    const Bytes valid = indexed(entries, 1, version);
    for (std::size_t n = 0; n < valid.size(); ++n) {
      EXPECT_NE(load_error(Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n))), "loaded") << n;
    }
    for (std::size_t pos = 0; pos < valid.size(); ++pos) {
      for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
        Bytes damaged = valid;
        damaged[pos] ^= flip;
        load_and_use(std::move(damaged), entries);
      }
    }
  }
}

// Payloads that lie about their size or stand for far more than they hold: each is
// refused, or loads, quickly and with its exact text.
TEST(IndexedZhPayload, CountsThatDisagreeWithTheKeys) {
  const Bytes lying = hostile_payload("lying-count");
  EXPECT_EQ(load_error(lying), "invalid zh indexed artifact FST: FST error");
  // The same payload telling the truth.
  auto truthful = CedictReadingIndex::from_indexed_owned_bytes(with_indexed_entry_count(lying, 1));
  ASSERT_TRUE(truthful) << display(truthful.error());
  EXPECT_EQ(truthful->entry_count(), 1u);
  EXPECT_EQ(**truthful->try_readings("\u738b"), std::vector<std::string_view>{"wang2"});
  // Claiming more or fewer keys than the transducer holds, in every version.
  for (std::uint64_t version : {1, 2, 3}) {
    IndexedOptions options;
    options.fst_version = version;
    const Bytes three = write_indexed_payload({{"a", {"a"}}, {"b", {"b"}}, {"c", {"c"}}}, options);
    for (std::uint64_t count : {0, 1, 2, 4, 5}) {
      EXPECT_EQ(load_error(with_indexed_entry_count(three, count)), "invalid zh indexed artifact FST: FST error")
          << version << " " << count;
    }
    EXPECT_EQ(load_error(with_indexed_entry_count(three, 3)), "loaded");
  }
}

// Each payload is a few bytes to a few megabytes; several stand for millions of keys or
// gigabytes of content. The time bound is only a guard against a walk per key or per
// byte of content beyond the bound.
TEST(IndexedZhPayload, CraftedPayloadsRefusedOrLoadedQuickly) {
  const std::pair<const char*, const char*> cases[] = {
      {"shared-1020", "zh artifact payload_bytes length/count 536871464 exceeds limit 536870912"},
      {"shared-1030", "zh artifact payload_bytes length/count 536871832 exceeds limit 536870912"},
      {"shared-largest", "zh artifact payload_bytes length/count 537135412 exceeds limit 536870912"},
      {"just-under-limit", "loaded"},
      {"just-over-limit", "zh artifact payload_bytes length/count 536871002 exceeds limit 536870912"},
      {"distinct-records", "loaded"},
      {"long-surfaces", "zh artifact payload_bytes length/count 536886852 exceeds limit 536870912"},
  };
  for (const auto& [name, text] : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(load_error(hostile_payload(name)), text) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120)) << name;
  }
}

// A digest that only counts what it is given.
struct ByteCount {
  std::uint64_t bytes = 0;
  void update(std::string_view b) { bytes += b.size(); }
  std::string finish_hex() { return std::to_string(bytes); }
};

// Content of exactly 536,870,912 canonical bytes loads, one byte more does not: 127
// surfaces share a record of 256 readings of 16 KiB, and a last one fills up the rest.
TEST(IndexedZhPayload, ContentUpToTheBoundLoads) {
  auto reading = [](int i, std::size_t len) {
    std::string r(len, 'a');
    r[0] = static_cast<char>('a' + i % 26);
    r[1] = static_cast<char>('a' + i / 26);
    return r;
  };
  auto record = [](const std::vector<std::string>& readings) {
    std::string out = le32(static_cast<std::uint32_t>(readings.size()));
    for (const std::string& r : readings) out += le32(static_cast<std::uint32_t>(r.size())) + r;
    return out;
  };
  for (std::size_t last : {14796, 14797}) {
    std::vector<std::string> shared, own;
    for (int i = 0; i < 256; ++i) shared.push_back(reading(i, 16384));
    for (int i = 0; i < 240; ++i) own.push_back(reading(i, i == 239 ? last : 16384));
    const std::string readings = record(shared) + record(own);
    std::vector<std::pair<std::string, std::uint64_t>> keys;
    for (int i = 0; i < 128; ++i) {
      keys.emplace_back("k" + std::to_string(100 + i), i == 127 ? record(shared).size() : 0);
    }
    Bytes payload = assemble(build_fst(keys), readings, keys.size());
    const std::string error = load_error(payload);
    if (last == 14797) {
      EXPECT_EQ(error, "zh artifact payload_bytes length/count 536870913 exceeds limit 536870912");
      continue;
    }
    ASSERT_EQ(error, "loaded");
    // The stream the checksum is computed over is as long as the load reckoned it.
    auto shared_bytes = std::make_shared<const Bytes>(std::move(payload));
    auto header = read_indexed_header(*shared_bytes, kZhIndexedPayloadFormat);
    ASSERT_TRUE(header);
    auto indexed = IndexedZhPayload::open(std::move(shared_bytes), *header);
    ASSERT_TRUE(indexed);
    const ReadingIndexStorage<ZhArtifactPayloadError> storage(std::move(*indexed));
    EXPECT_EQ(canonical_stream_digest<ByteCount>(zh_canonical_stream_start("tone3"), storage), "536870912");
  }
}

// A key may be as long as its section. Its length and its bytes are reported as for any
// other surface, while the walk keeps no state per byte beyond the key itself.
TEST(IndexedZhPayload, DeepKeys) {
  EXPECT_EQ(load_error(deep_key_payload(16384)), "loaded");
  EXPECT_EQ(load_error(deep_key_payload(16385)), "zh artifact surface_bytes length/count 16385 exceeds limit 16384");
  const std::uint64_t deep = std::uint64_t{1} << 22;
  EXPECT_EQ(load_error(deep_key_payload(deep)), "zh artifact surface_bytes length/count 4194304 exceeds limit 16384");
  EXPECT_EQ(load_error(deep_key_payload(deep, 0xFF)),
            "invalid UTF-8 in zh indexed artifact surface: invalid utf-8 sequence of 1 bytes from index 4194303");
  // Keys spelled out byte by byte, cut inside a character, spoilt in the middle, or whole.
  std::string wang;
  for (int i = 0; i < 100000; ++i) wang += "\u738b";
  const std::pair<std::string, const char*> cases[] = {
      {wang.substr(0, wang.size() - 1),
       "invalid UTF-8 in zh indexed artifact surface: incomplete utf-8 byte sequence from index 299997"},
      {wang.substr(0, 150002) + "x" + wang.substr(150002),
       "invalid UTF-8 in zh indexed artifact surface: invalid utf-8 sequence of 2 bytes from index 150000"},
      {wang, "zh artifact surface_bytes length/count 300000 exceeds limit 16384"},
  };
  for (const auto& [key, text] : cases) {
    const std::vector<std::pair<std::string, std::uint64_t>> keys = {{key, 0}};
    EXPECT_EQ(load_error(assemble(build_fst(keys), le32(1) + le32(1) + "a", 1)), text);
  }
}

}  // namespace
}  // namespace vokta
