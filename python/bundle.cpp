/*
 * Loads a bundle as a chain of steps that return an Outcome, so the first error travels straight
 * out of load_zh_bundle and whatever was built so far is dropped. The metadata is read first
 * because the rest depends on it: its location gives the root unless the caller names one, and the
 * licence and payload paths in it are joined to that root through one textual check. The payload
 * is tested on both sides of its parsing: the optional file digest before, then the entry count,
 * view and checksum on the loaded index.
 */
#include "python/bundle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/debug_str.h"
#include "core/utf8.h"
#include "python/dictionary_options.h"
#include "python/file_names.h"
#include "reading_index/io_error.h"
#include "reading_index/payload_file.h"
#include "zh/cedict_reading_index.h"
#include "zh/zh_artifact_metadata.h"

namespace vokta::py {

namespace fs = std::filesystem;

namespace {

// `root` joined with `relative`, which must be relative, free of ".." components and of
// backslashes. The empty path gives the root. Nothing is looked up on disk.
Outcome<fs::path> resolve_bundle_path(const fs::path& root, std::string_view relative) {
  // The leading slash has to be refused because joining an absolute path with operator/ discards
  // the root: "/b" / "/x" is "/x".
  bool escapes = relative.find('\\') != std::string_view::npos || relative.starts_with('/');
  // Whole components are compared, not substrings: "v1..2/x" passes, while "a/../x" is refused
  // even though it would end up inside the root.
  for (const fs::path& part : fs::path(relative)) escapes = escapes || part == "..";
  if (escapes) {
    return Err{value_error("bundle path " + debug_str(relative) + " must be relative and stay inside the bundle")};
  }
  return root / fs::path(relative);
}

// The file "metadata.yaml" inside `metadata_path` when that is a directory, else the path itself.
fs::path metadata_file_path(const std::string& metadata_path) {
  std::error_code ignored;
  // The disk lookup would stop at an embedded NUL and test a shorter path, so such a name skips it
  // and goes on unchanged to read_text_file, which refuses it. A failed lookup counts as "not a
  // directory", which leaves the later open to report the real cause.
  if (!has_nul(metadata_path) && fs::is_directory(metadata_path, ignored)) {
    return fs::path(metadata_path) / "metadata.yaml";
  }
  return fs::path(metadata_path);
}

// `bundle_dir` when given, else the metadata file's parent ("." when it has none).
fs::path bundle_root(const std::optional<std::string>& bundle_dir, const fs::path& metadata_file) {
  if (bundle_dir) return fs::path(*bundle_dir);
  // Only the empty path and a bare root have no parent.
  if (metadata_file.empty() || metadata_file == metadata_file.root_path()) return fs::path(".");
  // "data/b/metadata.yaml" gives "data/b". A bare "metadata.yaml" gives the empty path, and
  // joining "x" to that yields "x", still relative to the working directory.
  return metadata_file.parent_path();
}

// Reads errno, so it must run right after the failed call, before anything else can overwrite it.
CallError os_call_error() { return value_error(display(os_error(errno))); }

// The whole file as UTF-8 text; an error reads as the system's text alone. Not the
// payloads' ReadOnlyFile: this read has no size bound, waits on open and retries an interrupted read.
Outcome<std::string> read_text_file(const fs::path& path) {
  if (has_nul(path.native())) return Err{value_error(kNulInFileName)};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Err{os_call_error()};
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Built before the close, which may set errno itself.
      CallError error = os_call_error();
      ::close(fd);
      return Err{std::move(error)};
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Validation waits for the whole text because a multi-byte character may straddle two 64 KiB
  // chunks. A true result from validate_utf8 means an error was found.
  if (validate_utf8(text)) return Err{value_error("stream did not contain valid UTF-8")};
  return text;
}

// Entry count, pinyin view, then canonical checksum.
Outcome<Unit> verify_zh_metadata_payload(const ZhArtifactMetadata& metadata, const CedictReadingIndex& index) {
  if (index.entry_count() != metadata.build.entries) {
    return Err{value_error("entry count mismatch: metadata has " + std::to_string(metadata.build.entries) +
                           ", payload has " + std::to_string(index.entry_count()))};
  }
  const std::string_view view = index.view_name();
  if (view != metadata.build.pinyin_view) {
    return Err{value_error("pinyin view mismatch: metadata has " + metadata.build.pinyin_view + ", payload has " +
                           std::string(view))};
  }
  const std::optional<std::string> checksum =
      index.artifact_payload_checksum_for_algorithm(metadata.payload.checksum_algorithm);
  // No value means the index does not know the named algorithm, which is reported apart from a
  // checksum that differs.
  if (!checksum) {
    return Err{value_error("unsupported checksum algorithm " + debug_str(metadata.payload.checksum_algorithm))};
  }
  if (*checksum != metadata.payload.checksum) {
    return Err{value_error("payload checksum mismatch: metadata has " + metadata.payload.checksum + ", recomputed " +
                           *checksum)};
  }
  return Unit{};
}

Outcome<ZhArtifactMetadata> read_zh_metadata(const fs::path& metadata_file) {
  auto text = read_text_file(metadata_file);
  if (!text) return Err{std::move(text).error()};
  auto metadata = parse_zh_artifact_metadata(*text);
  if (!metadata) return Err{value_error(display(metadata.error()))};
  // Version and type are settled here, so the later steps can use the fields without asking again
  // which kind of metadata they hold.
  if (metadata->schema_version != 1) {
    return Err{value_error("unsupported zh metadata schema version " + std::to_string(metadata->schema_version))};
  }
  if (metadata->artifact_type != "vokta.zh.reading-index") {
    return Err{value_error("unsupported zh artifact type " + debug_str(metadata->artifact_type))};
  }
  // The explicit move is needed: *metadata is an lvalue inside the local Outcome, so a plain
  // return would copy it.
  return std::move(*metadata);
}

// Licence files are only required to exist as regular files; they are never opened.
Outcome<Unit> check_license_references(const fs::path& root, const ZhArtifactMetadata& metadata) {
  for (const auto& reference : metadata.license.references) {
    auto path = resolve_bundle_path(root, reference.path);
    if (!path) return Err{std::move(path).error()};
    std::error_code ignored;
    // An error during the lookup also yields false, so a file that cannot be examined is reported
    // as missing. So is an empty reference path, since it resolves to the root directory.
    if (has_nul(path->native()) || !fs::is_regular_file(*path, ignored)) {
      return Err{value_error("missing license reference " + reference.label + " at " + path->string())};
    }
  }
  return Unit{};
}

Outcome<Unit> check_file_digest(const fs::path& payload_path, const ZhArtifactPayload& payload) {
  const auto& algorithm = payload.file_digest_algorithm;
  const auto& expected = payload.file_digest;
  // The digest is optional as a pair: with neither field the check passes without touching the
  // payload, with just one the metadata is refused.
  if (!algorithm && !expected) return Unit{};
  if (!algorithm || !expected) {
    return Err{value_error("zh payload file digest algorithm and digest must be provided together")};
  }
  if (*algorithm != "sha256-file-v1") {
    return Err{value_error("unsupported zh payload file digest algorithm " + debug_str(*algorithm))};
  }
  if (has_nul(payload_path.native())) return Err{value_error(kNulInFileName)};
  auto digest = artifact_file_digest_path(payload_path);
  if (!digest) return Err{value_error(display(digest.error()))};
  if (*digest != *expected) {
    return Err{value_error("payload file digest mismatch: metadata has " + *expected + ", recomputed " + *digest)};
  }
  return Unit{};
}

// Copies the values unchecked; load_zh_bundle passes the result through checked_zh_options before
// it is used.
DictionaryOptions bundle_defaults(const ZhArtifactQueryDefaults& given) {
  return {.max_span_chars = given.max_span_chars,
          .max_paths = given.max_paths,
          .longest_match_only = given.longest_match_only,
          .max_readings_per_segment = given.max_readings_per_segment};
}

}  // namespace

Outcome<ZhDictionaryValue> load_zh_bundle(const std::string& metadata_path,
                                          const std::optional<std::string>& bundle_dir) {
  const fs::path metadata_file = metadata_file_path(metadata_path);
  auto metadata = read_zh_metadata(metadata_file);
  if (!metadata) return Err{std::move(metadata).error()};
  const fs::path root = bundle_root(bundle_dir, metadata_file);
  if (auto licenses = check_license_references(root, *metadata); !licenses) return Err{std::move(licenses).error()};
  auto payload_path = resolve_bundle_path(root, metadata->payload.path);
  if (!payload_path) return Err{std::move(payload_path).error()};
  if (auto digest = check_file_digest(*payload_path, metadata->payload); !digest) return Err{std::move(digest).error()};
  auto index = load_zh_payload(payload_path->string(), metadata->payload.format);
  if (!index) return Err{std::move(index).error()};
  if (auto verified = verify_zh_metadata_payload(*metadata, *index); !verified) return Err{std::move(verified).error()};
  // Comes after the payload checks, so a bundle with both a wrong payload and bad defaults reports
  // the payload.
  auto defaults = checked_zh_options(bundle_defaults(metadata->query_defaults));
  if (!defaults) return Err{std::move(defaults).error()};
  // The strings are moved out of the metadata last, because verify_zh_metadata_payload still
  // compares pinyin_view above.
  return ZhDictionaryValue{*defaults, std::move(*index), std::move(metadata->artifact_name),
                           std::move(metadata->source.name), std::move(metadata->build.pinyin_view)};
}

}  // namespace vokta::py
