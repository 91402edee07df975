/*
 * Locates a bundle's metadata file and root directory, reads the metadata text within a size
 * limit, and compares what the metadata states with the files and values found. The checks do not
 * call one another, apart from license references, which are first resolved against the root. Each
 * check returns Unit or a Refusal that carries its finished message. The metadata reader reports
 * through PayloadFileError instead, which keeps input errors and excess size apart.
 */
#include "reading_index/artifact_bundle.h"

#include <system_error>

#include "core/debug_str.h"
#include "core/utf8.h"
#include "reading_index/read_only_file.h"

namespace vokta {

namespace fs = std::filesystem;

namespace {

Refusal refused(std::string message) { return Refusal{std::move(message)}; }

PayloadFileError io_failure(IoError io) { return PayloadFileError{std::move(io), std::nullopt}; }
// The second field tells the two failures apart: here it holds the excessive size, while
// io_failure leaves it empty.
PayloadFileError too_large(std::uint64_t size) { return PayloadFileError{{}, size}; }

}  // namespace

// Fills the first placeholder in a message template: "{:?}" takes the value in debug form, "{}"
// takes it as it is. "bad {} here" with "x" gives "bad x here". The offsets 4 and 2 are the
// placeholder lengths. When both forms occur, the debug form wins and "{}" stays in the text;
// without a placeholder the value is dropped.
std::string artifact_text(std::string_view text, std::string_view value) {
  if (const auto at = text.find("{:?}"); at != std::string_view::npos) {
    return std::string(text.substr(0, at)) + debug_str(value) + std::string(text.substr(at + 4));
  }
  if (const auto at = text.find("{}"); at != std::string_view::npos) {
    return std::string(text.substr(0, at)) + std::string(value) + std::string(text.substr(at + 2));
  }
  return std::string(text);
}

fs::path bundle_metadata_file(const std::string& metadata_path) {
  std::error_code ignored;
  // The error_code overload does not throw for a path that cannot be examined; it answers false,
  // and the path is returned unchanged so that opening it reports the real error. A name with a
  // NUL takes the same route and is refused by the metadata reader.
  if (!has_nul(metadata_path) && fs::is_directory(metadata_path, ignored)) {
    return fs::path(metadata_path) / "metadata.yaml";
  }
  return fs::path(metadata_path);
}

fs::path bundle_root(const std::optional<std::string>& bundle_dir, const fs::path& metadata_file) {
  if (bundle_dir) return fs::path(*bundle_dir);
  // Only the empty path and a bare root have no parent.
  if (metadata_file.empty() || metadata_file == metadata_file.root_path()) return fs::path(".");
  // "a/b/metadata.yaml" gives "a/b". A bare "metadata.yaml" gives an empty path, and joining a
  // relative name to that leaves the name relative to the current directory.
  return metadata_file.parent_path();
}

Result<std::string, PayloadFileError> read_artifact_metadata_text(const fs::path& path) {
  if (has_nul(path.native())) return Err{io_failure(IoError{0, kNulInFileName})};
  auto file = open_finite_file(path);
  if (!file) return Err{io_failure(std::move(file).error())};
  auto status = file->status();
  if (!status) return Err{io_failure(std::move(status).error())};
  // Refuses a large regular file before any of it is read. Other kinds of file are left to the
  // check after the read, as their reported size need not match what they deliver.
  if (status->kind == FileStatus::Kind::Regular && status->size > kMaxMetadataBytes) {
    return Err{too_large(status->size)};
  }
  std::string text;
  if (auto read = file->read_to_end(text, kMaxMetadataBytes); !read) return Err{io_failure(std::move(read).error())};
  // Measures the text actually read, because the first check skips files that are not regular and
  // a regular file may have grown since. Exactly kMaxMetadataBytes still passes.
  if (text.size() > kMaxMetadataBytes) return Err{too_large(text.size())};
  // A true answer from validate_utf8 means invalid text, hence no negation.
  if (validate_utf8(text)) return Err{io_failure(IoError{0, "stream did not contain valid UTF-8"})};
  return text;
}

Result<Unit, Refusal> check_artifact_kind(std::uint32_t schema_version, std::string_view artifact_type,
                                          std::string_view expected_type, const ArtifactTexts& texts) {
  // The version comes first, so when both version and type are wrong just the version is reported.
  if (schema_version != 1) {
    return Err{refused(artifact_text(texts.unsupported_schema_version, std::to_string(schema_version)))};
  }
  if (artifact_type != expected_type) {
    return Err{refused(artifact_text(texts.unsupported_artifact_type, artifact_type))};
  }
  return Unit{};
}

Result<fs::path, Refusal> resolve_bundle_path(const fs::path& root, std::string_view relative) {
  // Joining an absolute path with operator/ would discard root, so a leading slash must be caught
  // before the return below. Backslashes are refused on every platform, which keeps one bundle
  // valid or invalid everywhere.
  bool escapes = relative.find('\\') != std::string_view::npos || relative.starts_with('/');
  // Compares whole components: "a..b/c" passes, while "a/../b" is refused even though it would end
  // up inside. The test looks at the text alone, so the file need not exist.
  for (const fs::path& part : fs::path(relative)) escapes = escapes || part == "..";
  if (escapes) {
    return Err{refused("bundle path " + debug_str(relative) + " must be relative and stay inside the bundle")};
  }
  return root / fs::path(relative);
}

Result<Unit, Refusal> check_license_reference(const fs::path& root, std::string_view label, std::string_view relative) {
  auto path = resolve_bundle_path(root, relative);
  if (!path) return Err{std::move(path).error()};
  std::error_code ignored;
  // A lookup error also counts as missing, since is_regular_file then answers false. An empty
  // reference resolves to the root directory and is refused here too, as it is not a regular file.
  if (has_nul(path->native()) || !fs::is_regular_file(*path, ignored)) {
    return Err{refused("missing license reference " + std::string(label) + " at " + path->string())};
  }
  return Unit{};
}

Result<Unit, Refusal> check_payload_file_digest(const fs::path& payload_path,
                                                const std::optional<std::string>& algorithm,
                                                const std::optional<std::string>& expected,
                                                const ArtifactTexts& texts) {
  // The digest is optional, but only as a pair: with neither field there is nothing to compare and
  // the check succeeds, with just one the metadata is refused.
  if (!algorithm && !expected) return Unit{};
  if (!algorithm || !expected) return Err{refused(std::string(texts.file_digest_pair))};
  // Tested before the file is touched, so an unknown algorithm is reported even when the payload
  // is absent.
  if (*algorithm != "sha256-file-v1") return Err{refused(artifact_text(texts.unsupported_file_digest, *algorithm))};
  if (has_nul(payload_path.native())) return Err{refused(kNulInFileName)};
  auto digest = artifact_file_digest_path(payload_path);
  if (!digest) return Err{refusal_of(digest.error())};
  // Digests are compared as text, so a difference in letter case is a mismatch.
  if (*digest != *expected) {
    return Err{refused("payload file digest mismatch: metadata has " + *expected + ", recomputed " + *digest)};
  }
  return Unit{};
}

Result<Unit, Refusal> check_entry_count(std::uint64_t metadata_entries, std::uint64_t payload_entries) {
  if (payload_entries == metadata_entries) return Unit{};
  return Err{refused("entry count mismatch: metadata has " + std::to_string(metadata_entries) + ", payload has " +
                     std::to_string(payload_entries))};
}

Result<Unit, Refusal> check_payload_checksum(std::string_view algorithm, std::string_view expected,
                                             const std::optional<std::string>& recomputed) {
  // The caller does the recomputing and passes an empty optional for an algorithm it cannot
  // compute. This must be settled before the comparison below reads the value.
  if (!recomputed) return Err{refused("unsupported checksum algorithm " + debug_str(algorithm))};
  if (*recomputed != expected) {
    return Err{
        refused("payload checksum mismatch: metadata has " + std::string(expected) + ", recomputed " + *recomputed)};
  }
  return Unit{};
}

}  // namespace vokta
