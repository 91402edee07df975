// The spellings of reading paths, one path at a time, for callers that spell many paths
// built from the same few pieces (the readings of a text's spans). Each distinct piece is
// cut and spelled once; a path whose pieces do not affect each other's spellings is
// spelled by joining theirs, and any other path step by step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "ja/ja_lattice_error.h"
#include "ja/romaji.h"

namespace vokta {

// A spelling with its length in characters, valid during the call only.
using RomajiSpellingVisit = std::function<void(std::string_view, std::uint64_t)>;

class RomajiPathSpeller {
 public:
  RomajiPathSpeller();
  ~RomajiPathSpeller();
  RomajiPathSpeller(RomajiPathSpeller&&) noexcept;
  RomajiPathSpeller& operator=(RomajiPathSpeller&&) noexcept;

  // Starts a new path.
  void clear();
  // Adds the next piece of the path, cut strictly unless `direct`: InputCharacters once the
  // path passes the fixed input bound, UnsupportedCharacter for a character that no rule
  // takes. After a failure the path is to be cleared.
  Result<Unit, JaLatticeError> append(std::string_view reading, bool direct);
  // Every spelling of the path in expansion order, duplicates kept, under the fixed
  // bounds: what romaji_paths_from_segmented_readings gives for the path alone, or its
  // error. Nothing is handed over on an error; spellings of more than `longest`
  // characters are not handed over (the bounds still count them).
  Result<Unit, JaLatticeError> spell(const RomajiSpellingVisit& visit, std::uint64_t longest = UINT64_MAX);
  // The same for `units`, under the given bounds.
  Result<Unit, JaLatticeError> spell_units(std::span<const RomajiUnit> units, std::uint64_t max_paths,
                                           std::uint64_t max_symbols, const RomajiSpellingVisit& visit,
                                           std::uint64_t longest = UINT64_MAX);

 private:
  struct Piece;
  struct PieceTree;
  struct Workspace;
  const Piece& piece(std::string_view reading, bool direct);
  std::uint64_t joined_count() const;

  const Piece& new_piece(std::string_view reading, bool direct, std::uint64_t hash);
  void grow_slots();

  std::vector<std::unique_ptr<Piece>> pieces_;
  std::vector<std::uint32_t> slots_;  // open addressing: piece index + 1, 0 for free
  std::size_t piece_bytes_ = 0;
  std::vector<const Piece*> path_;
  std::vector<const Piece*> previous_;  // the pieces of the path spelled before
  std::uint64_t input_chars_ = 0;
  std::unique_ptr<Workspace> work_;
};

}  // namespace vokta
