#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/catalog_matching.h"

namespace kalvento::core::import {

// A list of candidates kept normalised, for scoring many feed values against it: each label is
// normalised once, and a value is scored only against the labels that can score above 0 with it
// (a shared word of the text or of the leaf, or one text containing the other), which an index
// of words and of word trigrams finds. Answers what best_catalog_match and catalog_suggestions
// answer for the same list in the same order.
//
// A dictionary pulled from a marketplace holds some 200,000 entries, read afresh for each check
// of a feed: the texts and the indexes are kept in a few flat arrays, since an allocation per
// entry costs more than its normalisation.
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
  // A stretch of one of the pools.
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
  };
  // A candidate's whole text and leaf in the text pool, and their words in the word pool; a
  // one-level text's leaf is its whole text, the same spans.
  struct Prepared {
    Span full;
    Span leaf;
    Span full_words;
    Span leaf_words;
  };

  // Every candidate scoring above 0 with the value, in no particular order.
  std::vector<Scored> scored_above_zero(std::string_view value);
  // The numbers of the indexed words that contain `part`.
  std::vector<std::uint32_t> words_containing(std::string_view part);
  MatchTextView text_of(std::uint32_t position) const;
  // The text the containment rule compares: the leaf for categories, else the whole text.
  std::string_view compared(std::uint32_t position) const;
  void prepare(std::uint32_t position);
  // Indexes every candidate so far; the ones appended later are scored without the index.
  void index_all();

  MatchRules rules_;
  MatchWords words_;
  std::vector<CatalogCandidateRow> rows_;
  std::vector<Prepared> prepared_;  // by position
  std::string text_pool_;
  std::vector<std::uint32_t> word_pool_;

  std::uint32_t indexed_ = 0;        // the candidates before this position are indexed
  std::uint32_t indexed_words_ = 0;  // the words of the indexed candidates are numbered below
  // The positions holding each word, in its text or its leaf: those of word w from
  // positions_by_word_[word_starts_[w]] to before word_starts_[w + 1].
  std::vector<std::uint32_t> word_starts_;
  std::vector<std::uint32_t> positions_by_word_;
  // The indexed positions by the hash of their compared text, in chains: from
  // compared_heads_[hash & mask] (position plus one, 0 ending the chain) through
  // compared_next_[position].
  std::vector<std::uint32_t> compared_heads_;
  std::vector<std::uint32_t> compared_next_;
  std::size_t longest_compared_ = 0;
  // The indexed words by the buckets of their trigrams (runs of three bytes), made when first
  // needed: those of bucket b from words_by_trigram_[trigram_starts_[b]] to before
  // trigram_starts_[b + 1].
  std::vector<std::uint32_t> trigram_starts_;
  std::vector<std::uint32_t> words_by_trigram_;
  std::vector<bool> reached_;  // by position, while one value is scored
};

}  // namespace kalvento::core::import
