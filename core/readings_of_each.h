// The readings of a list of texts by a language's producer, in list order; the first
// error ends the walk, so later texts are not read.
#pragma once

#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/refusal.h"
#include "core/result.h"

namespace vokta {

// `produce(text)` gives a Result<T, E> whose error has a display text; the refusal
// carries that text.
template <class Produce>
auto readings_of_each(std::span<const std::string> texts, Produce&& produce) {
  using Produced = std::invoke_result_t<Produce&, const std::string&>;
  using T = std::remove_cvref_t<decltype(std::declval<Produced&>().value())>;
  std::vector<T> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) {
    Produced produced = produce(text);
    if (!produced) return Result<std::vector<T>, Refusal>(Err{refusal_of(produced.error())});
    out.push_back(std::move(produced).value());
  }
  return Result<std::vector<T>, Refusal>(std::move(out));
}

}  // namespace vokta
