// The loading of a language's artifacts, written once: a payload file read by its format
// name, and an artifact bundle, a metadata file naming by bundle-relative paths a payload
// and the licence files of its data. A bundle's load checks the metadata, the named files,
// the optional file digest, the payload against the metadata and the query defaults, in
// that order; the first failure is the refusal and nothing is kept.
//
// A language describes its artifacts by a type `A` with:
//   A::Index, A::Metadata (an ArtifactMetadata), A::PayloadError
//   A::parse_metadata(text)        the metadata record, or a YamlError
//   A::artifact_type               the metadata's required artifact type
//   A::payload_formats             ArtifactPayloadFormat rows: accepted names and their readers
//   A::texts                       an ArtifactTexts
//   A::verify(metadata, index)     the payload against its metadata, built from the steps below
//   A::reading_form                the member of the build record that names its readings
// The option limits are reported with A::PayloadError's limit text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/refusal.h"
#include "core/result.h"
#include "reading_index/artifact_metadata_records.h"
#include "reading_index/dictionary_options.h"
#include "reading_index/file_names.h"
#include "reading_index/payload_file.h"

namespace vokta {

// The texts in which languages differ. "{}" takes a value as it is, "{:?}" its debug form.
struct ArtifactTexts {
  std::string_view unsupported_payload_format;  // {:?}: the format name
  std::string_view unsupported_schema_version;  // {}: the version
  std::string_view unsupported_artifact_type;   // {:?}: the type
  std::string_view file_digest_pair;            // one of the two digest keys alone
  std::string_view unsupported_file_digest;     // {:?}: the algorithm
};

template <class Index, class Error>
struct ArtifactPayloadFormat {
  std::string_view name;
  Result<Index, Error> (*read)(const std::filesystem::path& path);
};

// An indexed payload file: the bounded read, then the index over its bytes.
template <class Index, class Error>
Result<Index, Error> read_indexed_payload_path(const std::filesystem::path& path) {
  auto bytes = read_payload_file_bounded<Error>(path);
  if (!bytes) return Err{std::move(bytes).error()};
  return Index::from_indexed_owned_bytes(std::move(*bytes));
}

// `text` with its one "{}" or "{:?}" filled by `value`.
std::string artifact_text(std::string_view text, std::string_view value);

// The payload file at `path` read by the reader of the format named exactly
// `payload_format`; an unknown name is refused before the file is touched.
template <class A>
Result<typename A::Index, Refusal> load_artifact_payload(const std::filesystem::path& path,
                                                         std::string_view payload_format) {
  for (const auto& format : A::payload_formats) {
    if (format.name != payload_format) continue;
    if (has_nul(path.native())) return Err{refusal_of(A::PayloadError::io(kNulInFileName))};
    auto index = format.read(path);
    if (!index) return Err{refusal_of(index.error())};
    return std::move(*index);
  }
  return Err{Refusal{artifact_text(A::texts.unsupported_payload_format, payload_format)}};
}

// ---- The steps of a bundle's load ----------------------------------------------------

// Metadata is small; a larger file is refused before it is read (16 MiB).
inline constexpr std::uint64_t kMaxMetadataBytes = 16 * 1024 * 1024;

// The file "metadata.yaml" inside `metadata_path` when that is a directory, else the path itself.
std::filesystem::path bundle_metadata_file(const std::string& metadata_path);
// `bundle_dir` when given, else the metadata file's parent ("." when it has none).
std::filesystem::path bundle_root(const std::optional<std::string>& bundle_dir,
                                  const std::filesystem::path& metadata_file);

// The whole metadata file as UTF-8 text, read as payloads are: opened without waiting, a
// device, FIFO or socket refused, at most kMaxMetadataBytes (`too_large` then holds the
// size). Errors read as the system's text alone.
Result<std::string, PayloadFileError> read_artifact_metadata_text(const std::filesystem::path& path);

// Schema version 1 and the language's artifact type.
Result<Unit, Refusal> check_artifact_kind(std::uint32_t schema_version, std::string_view artifact_type,
                                          std::string_view expected_type, const ArtifactTexts& texts);

// `root` joined with `relative`, which must be relative, free of ".." components and of
// backslashes. The empty path gives the root. Nothing is looked up on disk.
Result<std::filesystem::path, Refusal> resolve_bundle_path(const std::filesystem::path& root,
                                                           std::string_view relative);

// A licence file is only required to exist as a regular file; it is never opened.
Result<Unit, Refusal> check_license_reference(const std::filesystem::path& root, std::string_view label,
                                              std::string_view relative);

// Neither key: no check. Otherwise both, "sha256-file-v1", and the file's digest.
Result<Unit, Refusal> check_payload_file_digest(const std::filesystem::path& payload_path,
                                                const std::optional<std::string>& algorithm,
                                                const std::optional<std::string>& expected, const ArtifactTexts& texts);

// The verification steps a language orders as its own.
Result<Unit, Refusal> check_entry_count(std::uint64_t metadata_entries, std::uint64_t payload_entries);
// `recomputed`: the index's checksum under `algorithm`, none for an unknown algorithm.
Result<Unit, Refusal> check_payload_checksum(std::string_view algorithm, std::string_view expected,
                                             const std::optional<std::string>& recomputed);

template <class Metadata, class Index>
Result<Unit, Refusal> verify_entry_count(const Metadata& metadata, const Index& index) {
  return check_entry_count(metadata.build.entries, index.entry_count());
}

template <class Records, class Index>
Result<Unit, Refusal> verify_payload_checksum(const ArtifactPayload<Records>& payload, const Index& index) {
  return check_payload_checksum(payload.checksum_algorithm, payload.checksum,
                                index.artifact_payload_checksum_for_algorithm(payload.checksum_algorithm));
}

// ---- The bundle ------------------------------------------------------------------------

// The three names a bundle gives its dictionary.
struct ArtifactNames {
  std::string artifact_name;
  std::string source_name;
  std::string reading_form;  // the build's name for its readings: a pinyin view, a UniDic field
};

template <class Index>
struct ArtifactBundle {
  DictionaryOptions defaults;  // inside the option limits
  Index index;
  ArtifactNames names;
};

template <class Records>
DictionaryOptions bundle_query_defaults(const ArtifactQueryDefaults<Records>& given) {
  return {.max_span_chars = given.max_span_chars,
          .max_paths = given.max_paths,
          .longest_match_only = given.longest_match_only,
          .max_readings_per_segment = given.max_readings_per_segment};
}

template <class A>
Result<ArtifactBundle<typename A::Index>, Refusal> load_artifact_bundle(const std::string& metadata_path,
                                                                        const std::optional<std::string>& bundle_dir) {
  using Error = typename A::PayloadError;
  const std::filesystem::path metadata_file = bundle_metadata_file(metadata_path);
  auto text = read_artifact_metadata_text(metadata_file);
  if (!text) {
    if (const auto size = text.error().too_large) {
      return Err{refusal_of(Error::limit_exceeded("metadata_bytes", *size, kMaxMetadataBytes))};
    }
    return Err{refusal_of(text.error().io)};
  }
  auto metadata = A::parse_metadata(*text);
  if (!metadata) return Err{refusal_of(metadata.error())};
  auto kind = check_artifact_kind(metadata->schema_version, metadata->artifact_type, A::artifact_type, A::texts);
  if (!kind) return Err{std::move(kind).error()};

  const std::filesystem::path root = bundle_root(bundle_dir, metadata_file);
  for (const auto& reference : metadata->license.references) {
    auto found = check_license_reference(root, reference.label, reference.path);
    if (!found) return Err{std::move(found).error()};
  }
  auto payload_path = resolve_bundle_path(root, metadata->payload.path);
  if (!payload_path) return Err{std::move(payload_path).error()};
  const auto& payload = metadata->payload;
  auto digest = check_payload_file_digest(*payload_path, payload.file_digest_algorithm, payload.file_digest, A::texts);
  if (!digest) return Err{std::move(digest).error()};

  auto index = load_artifact_payload<A>(*payload_path, payload.format);
  if (!index) return Err{std::move(index).error()};
  auto verified = A::verify(*metadata, *index);
  if (!verified) return Err{std::move(verified).error()};
  const DictionaryOptions defaults = bundle_query_defaults(metadata->query_defaults);
  if (auto exceeded = option_limit_error<Error>(defaults)) return Err{refusal_of(*exceeded)};
  return ArtifactBundle<typename A::Index>{defaults,
                                           std::move(*index),
                                           {std::move(metadata->artifact_name), std::move(metadata->source.name),
                                            std::move(metadata->build.*A::reading_form)}};
}

}  // namespace vokta
