// Test tooling for the YAML record readers: a table of documents, each read as a record
// and compared with an expected record (changed per case) or with an exact error text.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/result.h"
#include "core/yaml_reader.h"

namespace vokta {

template <class Record>
struct RecordCase {
  std::string doc;
  std::string error;                   // empty: reads as the expected record changed by `change`
  void (*change)(Record&) = nullptr;
};

// `doc` with the first occurrence of `from` replaced by `to`.
inline std::string edited(std::string doc, const std::string& from, const std::string& to) {
  const auto at = doc.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? doc : doc.replace(at, from.size(), to);
}

template <class Record>
void expect_record_cases(Result<Record, YamlError> (*parse)(std::string_view), const Record& expected,
                         std::span<const RecordCase<Record>> cases) {
  for (const auto& c : cases) {
    auto r = parse(c.doc);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.doc << "\n-> " << r.error().text;
      Record want = expected;
      if (c.change) c.change(want);
      EXPECT_TRUE(*r == want) << c.doc;
    } else {
      ASSERT_FALSE(r.ok()) << c.doc;
      EXPECT_EQ(r.error().text, c.error) << c.doc;
    }
  }
}

}  // namespace vokta
