// Chinese text to pinyin readings on 10-character texts over a synthetic index of 400
// characters and 3,000 words: texts per second for the reading strings and the lattice,
// with the default options (spans of 8, 1,024 paths) and with every character ambiguous.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>

#include "core/utf8.h"
#include "zh/pinyin_readings.h"

namespace vokta {
namespace {

constexpr int kCharacters = 400;
constexpr int kWords = 3000;
constexpr int kTexts = 256;
constexpr int kTextChars = 10;

// Picks one of 24 initials, one of 30 finals and a tone digit independently, so it can form
// syllables that Mandarin lacks. The draws sit in separate statements because their order fixes
// the result for a given generator state.
std::string syllable(std::mt19937& rng) {
  static const char* const initials[] = {"b", "p", "m",  "f",  "d",  "t", "n", "l", "g", "k", "h", "j",
                                         "q", "x", "zh", "ch", "sh", "r", "z", "c", "s", "y", "w", ""};
  static const char* const finals[] = {"a",  "o",    "e",   "i",   "u",   "v",   "ai", "ei",  "ao", "ou",
                                       "an", "en",   "ang", "eng", "ong", "ia",  "ie", "iao", "iu", "ian",
                                       "in", "iang", "ing", "ua",  "uo",  "uai", "ui", "uan", "un", "uang"};
  std::string s = initials[rng() % std::size(initials)];
  s += finals[rng() % std::size(finals)];
  s += static_cast<char>('1' + rng() % 5);
  return s;
}

struct Corpus {
  CedictReadingIndex index;
  std::vector<std::string> texts;
};

// `ambiguous`: every character has three readings, so every text reaches the path cap.
Corpus make_corpus(bool ambiguous) {
  // The fixed seed gives every call with the same flag the same corpus, so the list and lattice
  // benchmarks of a pair read identical texts.
  std::mt19937 rng(42);
  std::vector<std::string> chars;
  std::vector<std::vector<std::string>> char_readings;
  ZhReadingIndexPayload payload{1, "vokta.zh.reading-index.surface-readings", "tone3", {}};
  for (int k = 0; k < kCharacters; ++k) {
    std::string c;
    // Steps of 7 keep the characters distinct and inside the CJK ideograph block: the last is
    // 0x4E00 + 399 * 7 = 0x58E9.
    append_utf8(0x4E00 + static_cast<Symbol>(k) * 7, c);
    const unsigned roll = rng() % 10;
    // Rolls 0 to 6 give one reading, 7 and 8 give two, 9 gives three, 1.4 on average. With three
    // each, 10 characters alone combine in 3^10 = 59,049 ways, far above the cap of 1,024.
    const std::size_t count = ambiguous ? 3 : roll < 7 ? 1 : roll < 9 ? 2 : 3;
    std::vector<std::string> readings;
    while (readings.size() < count) {
      std::string r = syllable(rng);
      if (std::find(readings.begin(), readings.end(), r) == readings.end()) readings.push_back(r);
    }
    chars.push_back(c);
    char_readings.push_back(readings);
    payload.entries.push_back({c, readings});
  }
  std::set<std::string> words;
  while (words.size() < kWords) {
    std::string word, reading;
    // Words have 2 to 4 characters, so no word repeats the surface of a single character.
    for (std::size_t len = 2 + rng() % 3; len > 0; --len) {
      const std::size_t k = rng() % chars.size();
      word += chars[k];
      // A word's reading joins the first reading of each character, so reading the word character
      // by character can spell the same string.
      reading += char_readings[k][0];
    }
    // A repeated word is dropped and drawn again, which keeps surfaces unique in the payload.
    if (words.insert(word).second) payload.entries.push_back({word, {reading}});
  }
  Corpus corpus{*CedictReadingIndex::from_artifact_payload(std::move(payload)), {}};
  // Half of each text comes from words, so that long spans are found.
  std::vector<std::string> word_list(words.begin(), words.end());
  for (int t = 0; t < kTexts; ++t) {
    std::string text;
    int length = 0;
    while (length < kTextChars) {
      // A word has at most 4 characters, so one is taken only while 4 still fit. From length 7 on,
      // single characters fill the text to exactly 10.
      if (rng() % 2 == 0 && length + 4 <= kTextChars) {
        const std::string& w = word_list[rng() % word_list.size()];
        text += w;
        length += static_cast<int>(char_count(w));
      } else {
        text += chars[rng() % chars.size()];
        ++length;
      }
    }
    corpus.texts.push_back(text);
  }
  return corpus;
}

const DictionaryOptions kDefaults{8, 1024, false, std::nullopt};

// `run` gives the size of its result: readings for the lists, nodes for the lattices.
template <class Run>
void run_texts(benchmark::State& state, bool ambiguous, const char* size_name, Run run) {
  // Built before the timed loop, so generating the corpus and its index is not measured.
  const Corpus corpus = make_corpus(ambiguous);
  std::size_t t = 0;
  std::uint64_t size = 0;
  for (auto _ : state) {
    // Summing the sizes also keeps each result in use, so the work cannot be optimized away.
    size += run(corpus.texts[t], corpus.index);
    t = (t + 1) % corpus.texts.size();
  }
  // Each iteration handles one text, so the iteration count divided by the elapsed time is texts
  // per second.
  state.counters["texts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters[size_name] = benchmark::Counter(static_cast<double>(size) / static_cast<double>(state.iterations()));
}

std::uint64_t paths(const std::string& text, const CedictReadingIndex& index) {
  return zh_or_direct_pinyin_paths(text, index, kDefaults)->size();
}
std::uint64_t lattice(const std::string& text, const CedictReadingIndex& index) {
  return zh_or_direct_lattice(text, index, kDefaults)->node_count();
}

void BM_PinyinPaths(benchmark::State& state) { run_texts(state, false, "readings/text", paths); }
void BM_PinyinPathsAmbiguous(benchmark::State& state) { run_texts(state, true, "readings/text", paths); }
void BM_PinyinLattice(benchmark::State& state) { run_texts(state, false, "nodes/text", lattice); }
void BM_PinyinLatticeAmbiguous(benchmark::State& state) { run_texts(state, true, "nodes/text", lattice); }

BENCHMARK(BM_PinyinPaths);
BENCHMARK(BM_PinyinPathsAmbiguous);
BENCHMARK(BM_PinyinLattice);
BENCHMARK(BM_PinyinLatticeAmbiguous);

}  // namespace
}  // namespace vokta

BENCHMARK_MAIN();
