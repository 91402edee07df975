/*
 * Instantiates the shared indexed payload class for the Chinese error type.
 */
#include "zh/indexed_zh_payload.h"

namespace vokta {

template class IndexedPayload<ZhArtifactPayloadError>;

}  // namespace vokta
