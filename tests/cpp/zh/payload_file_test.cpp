// Size check, bounded read and file digest of payload files.
#include "zh/payload_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "reading_index/read_only_file.h"
#include "zh/cedict_reading_index.h"

namespace vokta {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty scratch directory that is removed with all its content afterwards, so a
// test can create files freely and refer to names that must not exist.
class PayloadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the name, so they rely on TearDown having emptied it.
    dir_ = fs::temp_directory_path() / ("vokta_payload_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the path.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path sparse(const std::string& name, std::uintmax_t size) {
    const fs::path p = write(name, "");
    // Growing the empty file sets its length without writing data, so a file of 512 MiB costs
    // little disk space where the file system supports holes.
    fs::resize_file(p, size);
    return p;
  }

  fs::path dir_;
};

// Reduces a result of any value type to one string, so success and the exact error text are
// compared in the same way.
template <class T>
std::string error_text(const Result<T, ZhArtifactPayloadError>& r) {
  return r ? "ok" : display(r.error());
}

TEST_F(PayloadFile, Errors) {
  const fs::path missing = dir_ / "missing";
  // One byte over the limit of 512 * 1024 * 1024 = 536870912; the next file has exactly that size
  // and must pass, so the limit is inclusive.
  const fs::path too_big = sparse("big", 536'870'913);
  const fs::path at_limit = sparse("limit", 536'870'912);
  const char* const kMissing = "failed to read zh artifact payload: No such file or directory (os error 2)";
  const char* const kTooBig = "zh artifact payload_bytes length/count 536870913 exceeds limit 536870912";

  EXPECT_EQ(error_text(check_payload_file_size(missing)), kMissing);
  EXPECT_EQ(error_text(check_payload_file_size(too_big)), kTooBig);
  EXPECT_EQ(error_text(check_payload_file_size(at_limit)), "ok");
  EXPECT_EQ(error_text(check_payload_file_size(dir_)), "ok") << "any kind of file passes";

  EXPECT_EQ(error_text(read_payload_file_bounded(missing)), kMissing);
  EXPECT_EQ(error_text(read_payload_file_bounded(too_big)), kTooBig);
  // The size check accepts a directory, but the bounded read insists on a regular file.
  EXPECT_EQ(error_text(read_payload_file_bounded(dir_)),
            "failed to read zh artifact payload: artifact payload path is not a regular file");

  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(missing)), kMissing);
  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(too_big)), kTooBig);
  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(dir_)),
            "invalid zh artifact payload YAML: Is a directory (os error 21)")
      << "a read failure after the open is the YAML reader's";
}

TEST_F(PayloadFile, BoundedReadGivesEveryByte) {
  std::string bytes;
  // The cast keeps the low eight bits. As 7 is odd, each run of 256 steps yields every byte value
  // once, including NUL and line breaks.
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7);
  auto read = read_payload_file_bounded(write("p", bytes));
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
  auto empty = read_payload_file_bounded(write("e", ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// Digests checked with sha256sum.
TEST_F(PayloadFile, FileDigest) {
  EXPECT_EQ(*artifact_file_digest_path(write("h", "hello\n")),
            "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03");
  EXPECT_EQ(*artifact_file_digest_path(write("e", "")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Spans several 64 KiB reads.
  EXPECT_EQ(*artifact_file_digest_path(write("a", std::string(200000, 'a'))),
            "2287d207f24a941ff3b56c04c8a25ad56b63e3023207b3bb5b4ac0c9869d74be");
  // The digest reports the bare system error, without the prefix that the payload reads put before
  // it.
  auto missing = artifact_file_digest_path(dir_ / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(display(missing.error()), "No such file or directory (os error 2)");
}

// Files without an end of their own, or that block an open, give an error, never a hang
// or unbounded memory.
TEST_F(PayloadFile, FilesWithoutAnEnd) {
  // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would wait
  // forever.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(fifo)),
            "invalid zh artifact payload YAML: missing field `schema_version`")
      << "a FIFO without a writer reads as empty";

  auto zero = ReadOnlyFile::open("/dev/zero");
  ASSERT_TRUE(zero);
  // The read appends and its limit counts new bytes only: 1 byte already here + 100000 + 1 past
  // the limit = 100002.
  std::string text = "x";
  ASSERT_TRUE(zero->read_to_end(text, 100'000));
  EXPECT_EQ(text.size(), 100'002u) << "one byte past the limit shows that it was passed";

  struct Case {
    fs::path path;
    std::string error;
  };
  // The device and the FIFO are refused for their type, while the directory gives the system's own
  // error.
  const Case digests[] = {
      {"/dev/zero", "artifact payload path is not a regular file"},
      {fifo, "artifact payload path is not a regular file"},
      {dir_, "Is a directory (os error 21)"},
  };
  for (const auto& c : digests) {
    auto digest = artifact_file_digest_path(c.path);
    ASSERT_FALSE(digest) << c.path;
    EXPECT_EQ(display(digest.error()), c.error) << c.path;
  }
}

}  // namespace
}  // namespace vokta
