// Size check, bounded read and file digest of payload files.
#include "reading_index/payload_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "reading_index/read_only_file.h"
#include "tests/cpp/reading_index/test_payload_error.h"
#include "tests/support/temp_dir.h"

namespace vokta {
namespace {

namespace fs = std::filesystem;

// An error carries either the size that was too large or an I/O error, and the size is looked at
// first.
std::string refusal(const Result<Unit, PayloadFileError>& r) {
  if (r) return "ok";
  return r.error().too_large ? "too large: " + std::to_string(*r.error().too_large) : display(r.error().io);
}
// Rewraps the error in a Unit result so that both kinds of result get their text from the overload
// above.
std::string refusal(const Result<std::vector<std::uint8_t>, PayloadFileError>& r) {
  return r ? "ok" : refusal(Result<Unit, PayloadFileError>(Err{r.error()}));
}

TEST(PayloadFile, Refusals) {
  const TempDir dir("vokta_payload_file_");
  const fs::path missing = dir.path() / "missing";
  // 536,870,912 bytes is 512 MiB, the largest size allowed, and this file is one byte over.
  const fs::path too_big = dir.sparse("big", 536'870'913);
  // The two calls have separate expectations because they differ on a directory: the size check
  // lets it pass, and only the read refuses it as not a regular file.
  struct Case {
    fs::path path;
    const char* size_check;
    const char* bounded_read;  // none: not read
  };
  const Case cases[] = {
      {missing, "No such file or directory (os error 2)", "No such file or directory (os error 2)"},
      {too_big, "too large: 536870913", "too large: 536870913"},
      {dir.sparse("limit", 536'870'912), "ok", nullptr},
      {dir.path(), "ok", "artifact payload path is not a regular file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(check_payload_file_bound(c.path)), c.size_check) << c.path;
    // The file exactly at the limit is not read, as that would pull 512 MiB into memory.
    if (c.bounded_read) {
      EXPECT_EQ(refusal(read_payload_bytes_bounded(c.path)), c.bounded_read) << c.path;
    }
  }
  // A language's error only names the refusal.
  EXPECT_EQ(display(read_payload_file_bounded<TestPayloadError>(missing).error()),
            "failed to read test artifact payload: No such file or directory (os error 2)");
  EXPECT_EQ(display(check_payload_file_size<TestPayloadError>(too_big).error()),
            "test artifact payload_bytes length/count 536870913 exceeds limit 536870912");
}

TEST(PayloadFile, BoundedReadGivesEveryByte) {
  const TempDir dir("vokta_payload_file_");
  std::string bytes;
  // Since 7 and 256 share no factor, the low byte of i * 7 runs through all 256 values before it
  // repeats. The data thus holds zero bytes, line ends and bytes above 0x7F.
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7);
  auto read = read_payload_bytes_bounded(dir.write("p", bytes));
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
  // An empty file is a valid read with no bytes, not an error.
  auto empty = read_payload_bytes_bounded(dir.write("e", ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// Digests checked with sha256sum.
TEST(PayloadFile, FileDigest) {
  const TempDir dir("vokta_payload_file_");
  EXPECT_EQ(*artifact_file_digest_path(dir.write("h", "hello\n")),
            "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03");
  // This is the SHA-256 of no input at all, so an empty file has a digest like any other.
  EXPECT_EQ(*artifact_file_digest_path(dir.write("e", "")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Spans several 64 KiB reads.
  EXPECT_EQ(*artifact_file_digest_path(dir.write("a", std::string(200000, 'a'))),
            "2287d207f24a941ff3b56c04c8a25ad56b63e3023207b3bb5b4ac0c9869d74be");
  auto missing = artifact_file_digest_path(dir.path() / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(display(missing.error()), "No such file or directory (os error 2)");
}

// Files without an end of their own, or that block an open, give an error, never a hang
// or unbounded memory.
TEST(PayloadFile, FilesWithoutAnEnd) {
  const TempDir dir("vokta_payload_file_");
  const fs::path fifo = dir.path() / "fifo";
  // A plain open of a FIFO for reading blocks until some process opens it for writing. Nothing
  // here does, so a digest that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // Opening the device succeeds here, so it is the limit given to the read that has to stop it.
  auto zero = ReadOnlyFile::open("/dev/zero");
  ASSERT_TRUE(zero);
  std::string text = "x";
  ASSERT_TRUE(zero->read_to_end(text, 100'000));
  // The read appends to the text: 1 byte already there, 100,000 up to the limit and 1 past it make
  // 100,002.
  EXPECT_EQ(text.size(), 100'002u) << "one byte past the limit shows that it was passed";

  struct Case {
    fs::path path;
    std::string error;
  };
  // The digest reports a directory with the system's own error, unlike the bounded read, which
  // calls it not a regular file.
  const Case digests[] = {
      {"/dev/zero", "artifact payload path is not a regular file"},
      {fifo, "artifact payload path is not a regular file"},
      {dir.path(), "Is a directory (os error 21)"},
  };
  for (const auto& c : digests) {
    auto digest = artifact_file_digest_path(c.path);
    ASSERT_FALSE(digest) << c.path;
    EXPECT_EQ(display(digest.error()), c.error) << c.path;
  }
}

}  // namespace
}  // namespace vokta
