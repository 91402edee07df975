// Artifact bundles: a metadata file naming, by paths relative to the bundle, a payload
// and the licence files of its data. Loading checks the metadata, the named files, the
// optional file digest, the payload against the metadata and the query defaults, in
// that order; the first failure is the ValueError and nothing is kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "python/call_error.h"
#include "python/zh_payload.h"
#include "zh/artifact_records.h"
#include "zh/reading_index.h"

namespace vokta::py {

// `root` joined with `relative`, which must be relative, free of ".." components and of
// backslashes. The empty path gives the root. Nothing is looked up on disk.
Outcome<std::filesystem::path> resolve_bundle_path(const std::filesystem::path& root, std::string_view relative);

// The file "metadata.yaml" inside `metadata_path` when that is a directory, else the path itself.
std::filesystem::path metadata_file_path(const std::string& metadata_path);

// `bundle_dir` when given, else the metadata file's parent ("." when it has none).
std::filesystem::path bundle_root(const std::optional<std::string>& bundle_dir,
                                  const std::filesystem::path& metadata_file);

// The whole file as UTF-8 text; an error reads as the system's text alone.
Outcome<std::string> read_text_file(const std::filesystem::path& path);

// Entry count, pinyin view, then canonical checksum.
Outcome<Unit> verify_zh_metadata_payload(const ZhArtifactMetadata& metadata, const CedictReadingIndex& index);

// The whole load of a Chinese bundle, with the interpreter lock held by the caller.
Outcome<ZhDictionaryValue> load_zh_bundle(const std::string& metadata_path, const std::optional<std::string>& bundle_dir);

}  // namespace vokta::py
