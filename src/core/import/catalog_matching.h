#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::import {

// The matching primitives shared by the import and the catalog matching: a feed's brand,
// category or option value turned into a comparable key, and scored 0 to 100 against the labels
// of the local catalog. Pure functions; the callers choose their thresholds.

// A local brand, category, option or option value offered for matching.
struct CatalogCandidateRow {
  std::int64_t id = 0;
  std::string label;
};

struct XmlCatalogSuggestion {
  std::int64_t id = 0;
  std::string label;
  std::int64_t score = 0;
};

nlohmann::ordered_json to_json(const XmlCatalogSuggestion& suggestion);

// Which rules score a value: a category path's, or a name's (brands, options, option values).
enum class MatchRules { Category, Name };

// The levels of a category path: "»", "/" and "|" count as ">", levels are trimmed, empty ones
// dropped.
std::vector<std::string> split_category_path(std::string_view path);

// The normalised last level of a category path (the whole text when it has no level).
std::string category_leaf_normalized(std::string_view path);

// The whole path as the import keys its category tree: the levels split as split_category_path
// splits them, joined and normalised. "Giyim | Erkek » Gömlek" and "Giyim > Erkek > Gömlek" have
// the same key.
std::string category_path_key(std::string_view path);

// The whole text a value is compared as: a category's path key, else its normalised text.
std::string match_whole_text(std::string_view text, MatchRules rules);

// 100 × shared words ÷ all distinct words, rounded; 0 when either side has no word.
std::int64_t token_overlap_score(std::string_view a, std::string_view b);

// A category scores 100 only for the same whole path (its path key). The same last level alone is
// uncertain where one side names no upper level, and scores what the whole paths share (at most
// 60) where both name upper levels that differ: another branch is another category.
std::int64_t catalog_match_score(std::string_view value, std::string_view label, MatchRules rules);

// Numbers the distinct words it is shown, so that word sets compare as sorted numbers. Texts
// scored against each other take their numbers from the same MatchWords.
class MatchWords {
 public:
  // The word's number, given when the word is first seen.
  std::uint32_t number(std::string_view word);
  // The word's number if it was seen.
  std::optional<std::uint32_t> find(std::string_view word) const;
  const std::string& word(std::uint32_t number) const { return words_[number]; }
  std::size_t size() const { return words_.size(); }

 private:
  // The table made anew with this many slots (at least 64), a power of two.
  void grow(std::size_t slots);
  // The slot holding the word, or the free slot where it would go.
  std::size_t slot_of(std::string_view word, std::size_t hash) const;

  // An open-addressed table of the words, its size a power of two: a dictionary's 200,000
  // entries bring as many words, each looked up once or twice. A slot holds the upper half of
  // its word's hash, so that a look-up rarely reads a word it does not want.
  struct Slot {
    std::uint32_t number_plus_one = 0;  // 0 for a free slot
    std::uint32_t hash_high = 0;
  };

  std::vector<std::string> words_;   // by number
  std::vector<std::size_t> hashes_;  // by number
  std::vector<Slot> slots_;
};

// What the scores compare of a text, worked out once: its whole text (match_whole_text) and its
// category leaf, each with its distinct words as sorted numbers.
struct MatchTextView {
  std::string_view full;
  std::string_view leaf;
  std::span<const std::uint32_t> full_words;
  std::span<const std::uint32_t> leaf_words;
};

struct MatchText {
  std::string full;
  std::string leaf;
  std::vector<std::uint32_t> full_words;
  std::vector<std::uint32_t> leaf_words;

  MatchTextView view() const { return {full, leaf, full_words, leaf_words}; }
};

MatchText match_text(std::string_view text, MatchWords& words, MatchRules rules);

// Whether the text has a level separator; without one, a text is its own single level, so its
// leaf is its whole text.
bool has_category_levels(std::string_view text);

// The distinct words of an already normalised text, as sorted numbers.
std::vector<std::uint32_t> word_numbers(std::string_view normalized, MatchWords& words);
// The same, appended to `numbers`.
void append_word_numbers(std::string_view normalized, MatchWords& words,
                         std::vector<std::uint32_t>& numbers);

// catalog_match_score of the two texts the prepared ones were made from.
std::int64_t catalog_match_score(const MatchTextView& value, const MatchTextView& label,
                                 MatchRules rules);

struct CatalogMatch {
  std::int64_t id = 0;
  std::string label;
  std::int64_t score = 0;
};

// The best-scoring candidate whatever its score (a later one wins a tie); none for no candidate.
std::optional<CatalogMatch> best_catalog_match(std::string_view value,
                                               const std::vector<CatalogCandidateRow>& candidates,
                                               MatchRules rules);

// At most three candidates scoring above 0, best first, equal scores by label (byte order).
std::vector<XmlCatalogSuggestion> catalog_suggestions(
    std::string_view value, const std::vector<CatalogCandidateRow>& candidates, MatchRules rules);

}  // namespace kalvento::core::import
