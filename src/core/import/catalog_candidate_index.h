#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/import/catalog_matching.h"

namespace kalvento::core::import {

// A list of candidates kept normalised, for scoring many feed values against it: each label is
// normalised once, and a value is scored only against the labels that can score above 0 with it
// (a shared word of the text or of the leaf, or one text containing the other), which an index
// of words and of word trigrams finds. Answers what best_catalog_match and catalog_suggestions
// answer for the same list in the same order.
class CatalogCandidateIndex {
 public:
  CatalogCandidateIndex(std::vector<CatalogCandidateRow> rows, MatchRules rules);

  // The candidates in their order, the last appended last.
  const std::vector<CatalogCandidateRow>& rows() const { return rows_; }

  void append(CatalogCandidateRow row);

  std::optional<CatalogMatch> best_match(std::string_view value);
  std::vector<XmlCatalogSuggestion> suggestions(std::string_view value);

 private:
  struct Scored {
    std::uint32_t position = 0;
    std::int64_t score = 0;
  };

  // Every candidate scoring above 0 with the value, in no particular order.
  std::vector<Scored> scored_above_zero(std::string_view value);
  // The numbers of the words that contain `part`.
  std::vector<std::uint32_t> words_containing(std::string_view part);
  // The text the containment rule compares: the leaf for categories, else the whole text.
  const std::string& compared(const MatchText& text) const;
  // Indexes the text of the candidate at `position`.
  void add_text(std::uint32_t position);

  MatchRules rules_;
  MatchWords words_;
  std::vector<CatalogCandidateRow> rows_;
  std::vector<MatchText> texts_;                          // by position
  std::vector<std::vector<std::uint32_t>> by_full_word_;  // positions by word number
  // Positions by word number, of the candidates whose leaf is not their whole text (the others
  // are found by their whole text's words).
  std::vector<std::vector<std::uint32_t>> by_leaf_word_;
  // The last position whose compared text has a given hash, and before each position, the one
  // before it with the same hash (or none).
  std::unordered_map<std::size_t, std::uint32_t> by_compared_;
  std::vector<std::uint32_t> same_compared_before_;
  std::size_t longest_compared_ = 0;
  // Word numbers by the word's three-byte pieces, for the words numbered so far.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> words_by_trigram_;
  std::size_t trigram_words_ = 0;
  std::vector<bool> reached_;  // by position, while one value is scored
};

}  // namespace kalvento::core::import
