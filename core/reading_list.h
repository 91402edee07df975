// The readings of a span as the span scorer reads them: how many there are, the length of
// each in characters, and the characters of one when a comparison needs them. A producer
// may keep its readings in a form of its own and decode only those that are compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/utf8.h"

namespace vokta {

class ReadingList {
 public:
  virtual std::size_t size() const = 0;
  virtual std::uint64_t length(std::size_t k) const = 0;
  // Appends the characters of reading k to `out`.
  virtual void append_symbols(std::size_t k, std::vector<Symbol>& out) const = 0;

 protected:
  ~ReadingList() = default;
};

// Reading strings, owned, each measured once.
class StringReadings final : public ReadingList {
 public:
  StringReadings() = default;
  explicit StringReadings(std::vector<std::string> readings) { assign(std::move(readings)); }

  void assign(std::vector<std::string> readings) {
    readings_ = std::move(readings);
    lengths_.clear();
    for (const std::string& reading : readings_) lengths_.push_back(char_count(reading));
  }

  std::size_t size() const override { return readings_.size(); }
  std::uint64_t length(std::size_t k) const override { return lengths_[k]; }
  void append_symbols(std::size_t k, std::vector<Symbol>& out) const override {
    vokta::append_symbols(readings_[k], out);
  }

 private:
  std::vector<std::string> readings_;
  std::vector<std::uint64_t> lengths_;
};

}  // namespace vokta
