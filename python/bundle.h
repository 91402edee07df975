// Artifact bundles: a metadata file naming, by paths relative to the bundle, a payload
// and the licence files of its data. Loading checks the metadata, the named files, the
// optional file digest, the payload against the metadata and the query defaults, in
// that order; the first failure is the ValueError and nothing is kept.
#pragma once

#include <optional>
#include <string>

#include "python/call_error.h"
#include "python/zh_payload.h"

namespace vokta::py {

// The whole load of a Chinese bundle, with the interpreter lock held by the caller.
Outcome<ZhDictionaryValue> load_zh_bundle(const std::string& metadata_path, const std::optional<std::string>& bundle_dir);

}  // namespace vokta::py
