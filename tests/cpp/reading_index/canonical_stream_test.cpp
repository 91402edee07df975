#include "reading_index/canonical_stream.h"

#include <gtest/gtest.h>

namespace vokta {
namespace {

TEST(CanonicalStream, Records) {
  std::string buf;
  push_len_prefixed(buf, 'r', "");
  push_len_prefixed(buf, 'S', "你好");
  EXPECT_EQ(buf, "r0\n\nS6\n你好\n");
  std::string entry;
  const std::string_view readings[] = {"ni3hao3", ""};
  push_canonical_entry(entry, "你好", readings);
  EXPECT_EQ(entry, "S6\n你好\nR2\nr7\nni3hao3\nr0\n\n");
}

}  // namespace
}  // namespace vokta
