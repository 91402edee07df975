#include "ja/unidic_binary_payload.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/utf8.h"
#include "ja/unidic_reading_index_payload.h"
#include "reading_index/payload_file.h"
#include "reading_index/read_only_file.h"

namespace vokta {
namespace {

using Error = UnidicArtifactPayloadError;

constexpr std::uint64_t kHeaderBytes = 24;
// The least an entry takes in the file: its surface length and its reading count.
constexpr std::uint64_t kMinEntryBytes = 8;

// Fields straight from the file through a buffer of its own, so that a field costs no
// system call of its own; a field is served only once all its bytes are in, so results
// and errors are those of reading each field by itself. The buffer holds any field whole.
class BinaryFieldReader {
 public:
  explicit BinaryFieldReader(ReadOnlyFile file) : file_(std::move(file)), buffer_(kBufferBytes) {}

  // The next n bytes, valid until the next read; TruncatedBinary with `label` when the
  // file ends first.
  Result<std::span<const std::uint8_t>, Error> read_exact_binary(std::size_t n, std::string_view label) {
    // A file that is no regular file, or grows while it is read, has passed the size check
    // without a size of its own; it is held to the same bound.
    if (consumed_ + n > kMaxPayloadBytes) {
      return Err{Error::limit_exceeded("payload_bytes", consumed_ + n, kMaxPayloadBytes)};
    }
    if (end_ - pos_ < n) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
      while (end_ < n) {
        auto got = file_.read(buffer_.data() + end_, buffer_.size() - end_);
        if (!got) {
          if (got.error().os_code == EINTR) continue;
          return Err{Error::io(display(got.error()))};
        }
        if (*got == 0) return Err{Error::truncated_binary(label)};
        end_ += *got;
      }
    }
    const std::span<const std::uint8_t> field(buffer_.data() + pos_, n);
    pos_ += n;
    consumed_ += n;
    return field;
  }

  Result<std::uint64_t, Error> read_le(unsigned width, std::string_view label) {
    auto bytes = read_exact_binary(width, label);
    if (!bytes) return Err{std::move(bytes).error()};
    std::uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= std::uint64_t{(*bytes)[i]} << (8 * i);
    return v;
  }
  Result<std::uint64_t, Error> read_u64_le(std::string_view label) { return read_le(8, label); }
  Result<std::uint64_t, Error> read_u32_le(std::string_view label) { return read_le(4, label); }

  // A length with `label`, bounded before any of its bytes are read, then the bytes, which
  // must be UTF-8. The view is valid until the next read.
  Result<std::string_view, Error> read_binary_string(std::string_view label) {
    auto len = read_u32_le(label);
    if (!len) return Err{std::move(len).error()};
    if (*len > kMaxSurfaceBytes) return Err{Error::limit_exceeded(label, *len, kMaxSurfaceBytes)};
    auto bytes = read_exact_binary(static_cast<std::size_t>(*len), label);
    if (!bytes) return Err{std::move(bytes).error()};
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto bad = validate_utf8(text)) return Err{Error::invalid_binary_utf8(label, *bytes, *bad)};
    return text;
  }

 private:
  static constexpr std::size_t kBufferBytes = 64 * 1024;
  static_assert(kBufferBytes >= kMaxSurfaceBytes && kBufferBytes >= kMaxReadingBytes);

  ReadOnlyFile file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t consumed_ = 0;
};

// A header word that must have one value, else refuse(word).
Result<Unit, Error> check_word(Result<std::uint64_t, Error> word, std::uint64_t expected,
                               Error (*refuse)(std::uint32_t)) {
  if (!word) return Err{std::move(word).error()};
  if (*word != expected) return Err{refuse(static_cast<std::uint32_t>(*word))};
  return Unit{};
}

}  // namespace

Result<StagedPayloadEntries, Error> read_unidic_binary_payload(const std::filesystem::path& path) {
  if (auto size = check_payload_file_size<Error>(path); !size) return Err{std::move(size).error()};
  auto file = ReadOnlyFile::open(path);
  if (!file) return Err{Error::io(display(file.error()))};
  // Only for the room reserved below: a file without a size of its own gets none.
  std::error_code ec;
  const std::uint64_t file_bytes = std::filesystem::file_size(path, ec);
  BinaryFieldReader in(std::move(*file));

  auto magic = in.read_exact_binary(8, "magic");
  if (!magic) return Err{std::move(magic).error()};
  if (std::memcmp(magic->data(), "VOKTAU01", 8) != 0) {
    std::array<std::uint8_t, 8> bytes;
    std::copy_n(magic->begin(), 8, bytes.begin());
    return Err{Error::invalid_binary_magic(bytes)};
  }
  if (auto v = check_word(in.read_u32_le("version"), 1, Error::unsupported_binary_version); !v) {
    return Err{std::move(v).error()};
  }
  if (auto r = check_word(in.read_u32_le("reserved"), 0, Error::non_zero_binary_reserved); !r) {
    return Err{std::move(r).error()};
  }
  auto count = in.read_u64_le("entry_count");
  if (!count) return Err{std::move(count).error()};
  if (*count > kUnidicMaxEntries) return Err{Error::limit_exceeded("entry_count", *count, kUnidicMaxEntries)};

  // Room for the declared entries, but no more than the rest of the file can hold: a short
  // file that declares millions of entries reserves what its bytes could be.
  const std::uint64_t rest = ec || file_bytes < kHeaderBytes ? 0 : file_bytes - kHeaderBytes;
  const std::uint64_t entries_room = std::min(*count, rest / kMinEntryBytes);
  StagedPayloadEntries entries;
  entries.reserve(entries_room, 2 * entries_room, rest - kMinEntryBytes * entries_room);
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto surface = in.read_binary_string("surface");
    if (!surface) return Err{std::move(surface).error()};
    entries.start_entry(*surface);
    auto n = in.read_u32_le("reading_count");
    if (!n) return Err{std::move(n).error()};
    if (*n > kMaxReadingsPerSurface) return Err{Error::limit_exceeded("reading_count", *n, kMaxReadingsPerSurface)};
    for (std::uint64_t j = 0; j < *n; ++j) {
      auto reading = in.read_binary_string("reading");
      if (!reading) return Err{std::move(reading).error()};
      entries.add_reading(*reading);
    }
  }
  return entries;
}

}  // namespace vokta
