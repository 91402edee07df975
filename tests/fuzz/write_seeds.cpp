// vokta-fuzz-seeds DIR: writes each harness's seed corpus into DIR/<harness>/, a few
// small valid inputs of each kind from the test-only writers, for the fuzzer to start
// its mutations from.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fuzz/bundle_fixture.h"
#include "tests/fuzz/metadata_yaml.h"
#include "tests/support/fst_builder.h"
#include "tests/support/payload_writer.h"
#include "tests/support/temp_dir.h"

namespace vokta {
namespace {

// Fills a corpus root with one directory per harness, each created by a SeedDir before files are
// opened in it. main passes the root to a writer for each kind of input, which encodes small entry
// tables or literal texts and stores them under fixed names, so a rerun overwrites the same files.
// The writers share only the root and those tables, so their order is free. Bundle seeds alone
// need a real bundle on disk first, because their metadata carries checksums and digests of its
// files.
class SeedDir {
 public:
  // Missing parents are created too and an existing directory is accepted, so DIR need not exist
  // beforehand; opening an ofstream would create none of them.
  SeedDir(const std::filesystem::path& root, const std::string& harness) : dir_(root / harness) {
    std::filesystem::create_directories(dir_);
  }
  void write(const std::string& name, std::string_view bytes) const {
    // Binary mode keeps '\n' and NUL bytes exactly as given on every platform, and trunc leaves no
    // tail of a longer earlier seed.
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::filesystem::path dir_;
};

// Toned readings, for the payloads marked "tone3" or header_word 1. Surfaces run from one to two
// characters, with one outside the basic plane (four UTF-8 bytes), and some have two readings.
std::vector<PayloadEntry> zh_entries() {
  return {{"你好", {"ni3hao3"}},
          {"中国", {"zhong1guo2"}},
          {"王", {"wang2", "wang4"}},
          {"女", {"nv3"}},
          {"𠀀", {"qiu1"}},
          {"好", {"hao3", "hao4"}},
          {"儿", {"r5", "er2"}}};
}

// No reading has a tone digit, as the "no-tone" view and header_word 0 require; keep it so when
// adding entries.
std::vector<PayloadEntry> zh_untoned_entries() { return {{"你好", {"nihao"}}, {"王", {"wang"}}, {"A", {"a"}}}; }

// Mixes kanji, ASCII and half-width katakana surfaces, and one reading that is not kana.
std::vector<PayloadEntry> ja_entries() {
  return {{"日本", {"にほん", "にっぽん"}},
          {"東京", {"とうきょう"}},
          {"a", {"あ"}},
          {"ABC", {"えーびーしー"}},
          {"本", {"ほん", "もと"}},
          {"𠀀", {"x"}},
          {"ｶﾅ", {"かな"}}};
}

void write_fst_seeds(const std::filesystem::path& root) {
  const SeedDir dir(root, "fst_map");
  // The sets cover no keys, the empty key, a zero value, keys that are prefixes of others with a
  // value needing six bytes (2^40), suffixes shared with equal values (bar and far both 5), and
  // bytes that are not UTF-8. Keys stand in ascending unsigned byte order within a set. The NUL
  // key needs its explicit length, or the string would be empty.
  const std::vector<std::vector<std::pair<std::string, std::uint64_t>>> key_sets = {
      {},
      {{"", 7}},
      {{"a", 0}},
      {{"a", 1}, {"ab", 2}, {"abc", 3}, {"b", 1ull << 40}},
      {{"bar", 5}, {"baz", 6}, {"far", 5}, {"faz", 6}},
      {{std::string("\0", 1), 1}, {"\x7f", 2}, {"\xff", 3}, {"\xff\xff", 4}},
  };
  for (std::uint64_t version = 1; version <= 3; ++version) {
    for (std::size_t k = 0; k < key_sets.size(); ++k) {
      // Three versions of six sets give v1-0 to v3-5; the suffix is the set's position, so
      // inserting a set renames those after it.
      dir.write("v" + std::to_string(version) + "-" + std::to_string(k), build_fst(key_sets[k], version));
    }
  }
}

void write_zh_payload_seeds(const std::filesystem::path& root) {
  const SeedDir yaml(root, "zh_yaml_payload");
  yaml.write("tone3", write_yaml_payload(zh_entries(), "tone3"));
  yaml.write("no-tone", write_yaml_payload(zh_untoned_entries(), "no-tone"));
  yaml.write("empty", write_yaml_payload({}, "tone3"));
  const SeedDir indexed(root, "zh_indexed_payload");
  for (std::uint64_t version = 1; version <= 3; ++version) {
    // header_word 1 marks toned readings, the same value walk_cedict_index writes for an index
    // with tone digits.
    const IndexedOptions o{.language = IndexedLanguage::Chinese, .fst_version = version, .header_word = 1};
    indexed.write("tone3-v" + std::to_string(version), write_indexed_payload(zh_entries(), o));
  }
  indexed.write("no-tone-shared",
                write_indexed_payload(zh_untoned_entries(), {.language = IndexedLanguage::Chinese, .header_word = 0,
                                                             .share_records = true}));
  // Stays out of the version loop: a section of no keys is too short for readers in versions 1 and
  // 2.
  indexed.write("empty", write_indexed_payload({}, {.language = IndexedLanguage::Chinese}));
}

void write_ja_payload_seeds(const std::filesystem::path& root) {
  const SeedDir yaml(root, "ja_yaml_payload");
  yaml.write("entries", write_yaml_payload(ja_entries(), std::nullopt));
  yaml.write("empty", write_yaml_payload({}, std::nullopt));
  const SeedDir binary(root, "ja_binary_payload");
  binary.write("entries", write_binary_payload(ja_entries()));
  binary.write("empty", write_binary_payload({}));
  const SeedDir indexed(root, "ja_indexed_payload");
  for (std::uint64_t version = 1; version <= 3; ++version) {
    const IndexedOptions o{.language = IndexedLanguage::Japanese, .fst_version = version, .header_word = 0};
    indexed.write("v" + std::to_string(version), write_indexed_payload(ja_entries(), o));
  }
  // a and b have equal reading lists and c another, so sharing has both a repeated list and a
  // distinct one to handle.
  indexed.write("shared", write_indexed_payload({{"a", {"あ"}}, {"b", {"あ"}}, {"c", {"い"}}},
                                                {.language = IndexedLanguage::Japanese, .header_word = 0,
                                                 .share_records = true}));
}

// The harnesses load these in the bundles they write, so their checksums and digests hold.
template <class Metadata>
void write_bundle_seeds(const std::filesystem::path& root, const std::string& harness, IndexedLanguage language,
                        Metadata (*metadata)(const std::filesystem::path&, const std::string&, const std::string&, bool),
                        std::initializer_list<std::pair<const char*, const char*>> payloads) {
  const SeedDir seeds(root, harness);
  const TempDir bundle("vokta-fuzz-seeds-");
  // Must precede the metadata calls, which read the payload files in this directory to compute
  // their checksums and digests.
  fuzz::write_bundle(bundle.path(), language);
  for (const auto& [payload, format] : payloads) {
    for (const bool digest : {false, true}) {
      // Only the metadata text becomes a seed. Each payload gives two, such as "yaml" and
      // "yaml-digest", so with "no-references" Chinese has five and Japanese seven.
      seeds.write(std::string(format) + (digest ? "-digest" : ""),
                  fuzz::metadata_yaml(metadata(bundle.path(), payload, format, digest)));
    }
  }
  // A cap on the readings of a segment, and no licence files.
  Metadata m = metadata(bundle.path(), "payload.yaml", "yaml", false);
  m.query_defaults.max_readings_per_segment = 2;
  m.license.references.clear();
  seeds.write("no-references", fuzz::metadata_yaml(m));
}

void write_bundle_seeds(const std::filesystem::path& root) {
  write_bundle_seeds(root, "zh_bundle", IndexedLanguage::Chinese, fuzz::zh_bundle_metadata,
                     {{"payload.yaml", "yaml"}, {"payload.idx", "indexed"}});
  write_bundle_seeds(root, "ja_bundle", IndexedLanguage::Japanese, fuzz::unidic_bundle_metadata,
                     {{"payload.yaml", "yaml"}, {"payload.bin", "binary"}, {"payload.idx", "indexed"}});
}

void write_text_seeds(const std::filesystem::path& root) {
  // Text cases (text_case.h): flags, max_span_chars, max_paths, max_readings_per_segment
  // (its top bits the transducer version), then the two texts and the entries.
  const SeedDir pinyin(root, "pinyin_text");
  // The length 4 is needed because the header holds a NUL. Here flags 0x01 sets the language's own
  // bit, spans reach 4 characters and paths 16.
  pinyin.write("tone3", std::string("\x01\x04\x10\x00", 4) +
                            "你好中国\nni3hao3 zhong1guo2\n你好\tni3hao3\n中国\tzhong1guo2\n中\tzhong1\tzhong4\n"
                            "国\tguo2\n好\thao3\thao4");
  pinyin.write("no-tone-indexed", std::string("\x0a\x03\x08\x00", 4) + "王好\nwanghao\n王\twang\n好\thao");
  pinyin.write("readings-cap", std::string("\x05\x02\x20\x01", 4) + "女儿 ok\nnu:3er2\n女\tnu:3\tru3\n儿\tr5\ter2");
  pinyin.write("white-space", std::string("\x01\x02\x05\x00", 4) + "\u3000好\n \n\u3000\tkong4\n好\thao3");
  // Flag 0x10 puts max_span_chars one over its limit, so the second byte is ignored.
  pinyin.write("over-limit", std::string("\x11\x02\x05\x00", 4) + "好\nhao\n好\thao3");
  // The second line is the right text, not an entry, so the dictionary is empty. Its last byte
  // asks for version 1, but text_case_indexed_payload writes version 3 for such a short section,
  // as it does for the next seed's single one-byte key.
  pinyin.write("no-entries-v1", std::string("\x0e\x00\x00\x00", 4) + "na\n好\thao");
  pinyin.write("one-byte-surface-v1", std::string("\x0e\x00\x00\x00", 4) + "h\nha\nh\ta");

  const SeedDir ja(root, "ja_text");
  ja.write("kanji-kana", std::string("\x00\x08\x10\x00", 4) +
                             "日本語のテキスト\nにほんご\n日本\tにほん\tにっぽん\n語\tご\n日本語\tにほんご\n"
                             "テキスト\tてきすと\nの\tの");
  ja.write("ascii-indexed", std::string("\x08\x06\x10\x00", 4) + "OKです\nokay\nOK\tおけ\tおっけ\nです\tです");
  ja.write("full-width", std::string("\x00\x04\x08\x00", 4) + "ＡＢＣ・ー\nABC\nABC\tえーびーしー");
  // The last byte is read twice: 0x41 is 65, so the readings cap is 65 % 5 = 0, and its top bits
  // give version 1 + 1 = 2.
  ja.write("longest-cap", std::string("\x06\x03\x20\x41", 4) +
                              "東京都\nとうきょうと\n東京\tとうきょう\n東\tひがし\n京都\tきょうと\n都\tと\tみやこ");
  ja.write("over-limit", std::string("\x20\x03\x20\x01", 4) + "東\nひがし\n東\tひがし");

  // max_paths, max_symbols / 4, then the typed text and the reading paths.
  const SeedDir romaji(root, "romaji_text");
  // The second byte counts in fours: 0x40 and 0x40 allow 64 paths and 256 symbols.
  romaji.write("kana", std::string("\x40\x40", 2) + "きょうはいいてんきですね");
  romaji.write("marks", std::string("\x10\x20", 2) + "コーヒーとケーキ、ちょっと!");
  romaji.write("sokuon", std::string("\x08\x08", 2) + "がっこう っち kゃ んあ");
  // Five reading paths follow the typed text: split readings, one with a typed segment "ni", an
  // empty line for an empty reading, and typed punctuation.
  romaji.write("paths", std::string("\x20\x20", 2) + "にほん\nに\tほん\n+ni\tほん\nにっ\tぽん\n\n+、\tあ");
  romaji.write("unreadable", std::string("\x04\x04", 2) + "漢字ゐ\nゐ\n+漢");
  // The mark is at character 2 and the Hangul syllable at 5, so the strict cut has an earlier
  // character to refuse than the loose one.
  romaji.write("mark-then-unreadable", std::string("\x10\x61", 2) + "ちょ、ちょ\uac03と!");
}

}  // namespace
}  // namespace vokta

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vokta-fuzz-seeds DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  vokta::write_fst_seeds(root);
  vokta::write_zh_payload_seeds(root);
  vokta::write_ja_payload_seeds(root);
  vokta::write_bundle_seeds(root);
  vokta::write_text_seeds(root);
  return 0;
}
