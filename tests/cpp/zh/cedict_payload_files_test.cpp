// The Chinese payload files: the shared size check and bounded read in the Chinese
// texts, and the YAML payload file through CedictReadingIndex.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "reading_index/payload_file.h"
#include "tests/support/temp_dir.h"
#include "zh/cedict_reading_index.h"

namespace vokta {
namespace {

namespace fs = std::filesystem;

// T differs between the size check, the bounded read and the index loader; only success or the
// error text matters here, so the value is dropped.
template <class T>
std::string error_text(const Result<T, ZhArtifactPayloadError>& r) {
  return r ? "ok" : display(r.error());
}

TEST(CedictPayloadFiles, Errors) {
  const TempDir dir("vokta_payload_file_");
  const fs::path missing = dir.path() / "missing";
  // The limit is 512 * 1024 * 1024 = 536870912 bytes, and this file is one byte longer.
  const fs::path too_big = dir.sparse("big", 536'870'913);
  const fs::path at_limit = dir.sparse("limit", 536'870'912);
  const char* const kMissing = "failed to read zh artifact payload: No such file or directory (os error 2)";
  const char* const kTooBig = "zh artifact payload_bytes length/count 536870913 exceeds limit 536870912";
  using E = ZhArtifactPayloadError;

  EXPECT_EQ(error_text(check_payload_file_size<E>(missing)), kMissing);
  EXPECT_EQ(error_text(check_payload_file_size<E>(too_big)), kTooBig);
  EXPECT_EQ(error_text(check_payload_file_size<E>(at_limit)), "ok");
  // The size check alone lets a directory through; the bounded read below refuses it with a text
  // of its own.
  EXPECT_EQ(error_text(check_payload_file_size<E>(dir.path())), "ok") << "any kind of file passes";

  EXPECT_EQ(error_text(read_payload_file_bounded<E>(missing)), kMissing);
  EXPECT_EQ(error_text(read_payload_file_bounded<E>(too_big)), kTooBig);
  EXPECT_EQ(error_text(read_payload_file_bounded<E>(dir.path())),
            "failed to read zh artifact payload: artifact payload path is not a regular file");

  // Missing and oversized files give the same texts as the size check, while a directory gets past
  // it and fails only when it is read.
  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(missing)), kMissing);
  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(too_big)), kTooBig);
  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(dir.path())),
            "invalid zh artifact payload YAML: Is a directory (os error 21)")
      << "a read failure after the open is the YAML reader's";
}

TEST(CedictPayloadFiles, FifoReadsAsEmpty) {
  const TempDir dir("vokta_payload_file_");
  const fs::path fifo = dir.path() / "fifo";
  // Nothing opens this FIFO for writing. An ordinary blocking open for reading would wait for a
  // writer, so the load below would hang instead of returning.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The empty text parses but lacks the first required field, hence a YAML error and not a read
  // error.
  EXPECT_EQ(error_text(CedictReadingIndex::from_artifact_payload_path(fifo)),
            "invalid zh artifact payload YAML: missing field `schema_version`")
      << "a FIFO without a writer reads as empty";
}

}  // namespace
}  // namespace vokta
