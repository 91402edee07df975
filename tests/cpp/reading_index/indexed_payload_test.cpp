// The indexed payload under a description of its own: the magic, the word at 12 and the
// entry bound come from the description, the texts from its error, and readings are
// checked by its rule only; both storages of an index answer alike.
#include "reading_index/indexed_payload_impl.h"

#include <gtest/gtest.h>

#include <memory>

#include "reading_index/payload_entries_check.h"
#include "reading_index/reading_index_storage.h"
#include "tests/cpp/reading_index/test_payload_error.h"
#include "tests/support/payload_writer.h"

namespace vokta {
namespace {

using Bytes = std::vector<std::uint8_t>;
using TestIndexedPayload = IndexedPayload<TestPayloadError>;

// The test language's canonical stream would start with a line of this length.
constexpr std::uint64_t kTestStreamStartBytes = 20;

// A Japanese-shaped payload (reserved word at 12) under the test magic.
Bytes test_payload(std::vector<PayloadEntry> entries, std::uint32_t word = 0) {
  // The options ask for FST version 3, put word into the header at byte 12 and turn off the
  // sharing of equal records.
  Bytes b = write_indexed_payload(std::move(entries), {IndexedLanguage::Japanese, 3, word, false});
  // The writer can only stamp the magic of a real language, so the first eight bytes are
  // overwritten in place. The rest of the header and both sections stay as written.
  std::copy_n("VOKTAT01", 8, b.begin());
  return b;
}

// Runs the three steps of a load in order: header, FST and sections, then the entries. The first
// step that fails ends the load and its error is returned, so a case sees one error only. The
// bytes sit behind a shared pointer because the header is read from them first and the payload
// takes them over afterwards.
Result<TestIndexedPayload, TestPayloadError> load(Bytes bytes) {
  auto shared = std::make_shared<const Bytes>(std::move(bytes));
  auto header = read_indexed_header(*shared, kTestIndexedFormat);
  if (!header) return Err{std::move(header).error()};
  auto payload = TestIndexedPayload::open(std::move(shared), *header);
  if (!payload) return Err{std::move(payload).error()};
  ReadingsCheck<TestPayloadError> check;
  // Opening alone does not look at the readings, so the duplicate reading case needs this pass
  // over the entries.
  if (auto valid = payload->validate_entries(check, kTestStreamStartBytes); !valid) return Err{std::move(valid).error()};
  return std::move(*payload);
}

// Turns both outcomes into text, so that one table can list good and bad payloads side by side.
std::string load_error(Bytes bytes) {
  auto payload = load(std::move(bytes));
  return payload ? "loaded" : display(payload.error());
}

TEST(IndexedPayload, TheDescriptionDecides) {
  const std::vector<PayloadEntry> three = {{"a", {"A"}}, {"b", {"x", "y"}}, {"c", {"z"}}};
  const Bytes valid = test_payload(three);
  // A copy is patched because valid is the base of further cases below.
  Bytes zh_magic = valid;
  std::copy_n("VOKTAZ01", 8, zh_magic.begin());
  // The limits are hit from both sides: three entries are exactly at the description's bound of 3
  // and load, four are one past it. The truncated case keeps 39 bytes, one short of the 40-byte
  // header. The refused magic is the one the writer gives Chinese payloads, so a real magic is
  // still wrong under another description.
  const std::pair<Bytes, const char*> cases[] = {
      {valid, "loaded"},
      {zh_magic, "invalid test indexed artifact magic [86, 79, 75, 84, 65, 90, 48, 49]"},
      {test_payload(three, 7), "test indexed artifact reserved header field is 7"},
      {test_payload({{"a", {"a"}}, {"b", {"b"}}, {"c", {"c"}}, {"d", {"d"}}}),
       "test artifact entry_count length/count 4 exceeds limit 3"},
      {test_payload({{"a", {"a", "a"}}}), "test artifact payload surface \"a\" has duplicate reading \"a\""},
      {Bytes(valid.begin(), valid.begin() + 39), "truncated test indexed artifact while reading header"},
      // Both counts agree with each other but not with the keys.
      {with_indexed_entry_count(valid, 2), "invalid test indexed artifact FST: FST error"},
      {with_indexed_entry_count(test_payload({{"a", {"a"}}, {"b", {"b"}}}), 3),
       "invalid test indexed artifact FST: FST error"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(load_error(bytes), text);
}

// A rule refuses readings the shared checks let through, in its place in the order.
TEST(IndexedPayload, ReadingRuleRunsAfterTheSharedChecks) {
  // Borrows the error for missing readings as a marker. The lists passed below are not empty, so
  // that text can come only from this rule.
  struct NoCapitals {
    std::optional<TestPayloadError> operator()(std::string_view surface, std::string_view reading) const {
      if (reading.find_first_of("ABC") == std::string_view::npos) return std::nullopt;
      return TestPayloadError::empty_readings(surface);
    }
  };
  ReadingsCheck<TestPayloadError, NoCapitals> check;
  // The capital is at index 1 and the duplicate "a" at index 2, and the rule's error is the one
  // expected. The rule therefore runs reading by reading, not after a full pass of the shared
  // checks.
  const std::string_view refused[] = {"a", "A", "a"};
  EXPECT_EQ(display(check.check("s", refused).error()), "test artifact payload surface \"s\" has no readings");
  // Here the empty reading at index 1 comes before the capital at index 2, so the shared error
  // wins.
  const std::string_view empty_first[] = {"a", "", "A"};
  EXPECT_EQ(display(check.check("s", empty_first).error()),
            "test artifact payload surface \"s\" has an empty reading at index 1");
  const std::string_view fine[] = {"a", "b"};
  EXPECT_TRUE(check.check("s", fine));
}

TEST(ReadingIndexStorage, BothStoragesAnswerAlike) {
  // Surfaces are out of order and the readings of "b" run y, x. This tells apart what gets sorted
  // (surfaces) from what keeps its order (readings).
  const std::vector<PayloadEntry> entries = {{"b", {"y", "x"}}, {"a", {"x"}}, {"\u65e5", {"\u306b"}}};
  ReadingsCheck<TestPayloadError> check;
  // The callback fills out and returns the surface as views into entries, which live until the end
  // of the test.
  auto map = map_of_checked_entries(entries.size(), check, [&](std::size_t i, std::vector<std::string_view>& out) {
    out.assign(entries[i].readings.begin(), entries[i].readings.end());
    return std::string_view(entries[i].surface);
  });
  ASSERT_TRUE(map);
  auto indexed = load(test_payload(entries));
  ASSERT_TRUE(indexed) << display(indexed.error());
  const ReadingIndexStorage<TestPayloadError> storages[] = {std::move(*map), std::move(*indexed)};
  for (const auto& storage : storages) {
    EXPECT_EQ(storage.entry_count(), 3u);
    std::vector<std::string> listed;
    storage.for_each_sorted([&](std::string_view surface, std::span<const std::string_view> readings) {
      listed.emplace_back(surface);
      for (std::string_view r : readings) listed.back() += " " + std::string(r);
    });
    // Surfaces compare by their UTF-8 bytes, so the kanji, which starts with 0xE6, follows the
    // ASCII ones.
    EXPECT_EQ(listed, (std::vector<std::string>{"a x", "b y x", "\u65e5 \u306b"}));
    std::vector<std::string_view> out;
    EXPECT_TRUE(*storage.find("b", out));
    EXPECT_EQ(out, (std::vector<std::string_view>{"y", "x"}));
    // "c" would sort between "b" and the kanji, so the miss falls inside the range of keys and not
    // past its end.
    EXPECT_FALSE(*storage.find("c", out));
  }
}

TEST(PayloadEntriesCheck, ShapeBeforeReadings) {
  // The second entry has one reading more than the limit of 256 and also repeats the same reading.
  // The count is what gets reported, so it is checked before the readings are compared.
  const std::vector<PayloadEntry> entries = {{"a", {"x"}}, {"", std::vector<std::string>(257, "r")}, {"a", {"y"}}};
  ReadingsCheck<TestPayloadError> check;
  // Passes only the first count entries to the check, so each call decides how far into the list
  // it can get.
  auto first_error = [&](std::size_t count) {
    auto map = map_of_checked_entries(count, check, [&](std::size_t i, std::vector<std::string_view>& out) {
      out.assign(entries[i].readings.begin(), entries[i].readings.end());
      return std::string_view(entries[i].surface);
    });
    return map ? "loaded" : display(map.error());
  };
  EXPECT_EQ(first_error(1), "loaded");
  EXPECT_EQ(first_error(2), "test artifact reading_count length/count 257 exceeds limit 256");
}

}  // namespace
}  // namespace vokta
