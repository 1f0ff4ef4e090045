/*
 * Turns catalog texts into comparable keys and sorted word numbers, then scores pairs of them from
 * 0 to 100. match_text prepares a text once: its whole key, its leaf and the words of both,
 * numbered by a MatchWords table. catalog_match_score then applies the category or the name rules
 * to two prepared texts. Both sides need the same MatchWords, or equal numbers would stand for
 * different words. Picking among many candidates is left to CatalogCandidateIndex.
 */
#include "core/import/catalog_matching.h"

#include <algorithm>
#include <cmath>

#include "core/catalog/dictionary_text.h"
#include "core/import/catalog_candidate_index.h"
#include "core/shared/identifier_folding.h"
#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

// An empty string is found in every string, so both scoring functions turn empty texts away before
// they call this.
bool contains_either_way(std::string_view a, std::string_view b) {
  return a.find(b) != std::string_view::npos || b.find(a) != std::string_view::npos;
}

// The upper half of a word's hash, kept in its slot of the word table.
std::uint32_t hash_high(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// The share of distinct words two sets have in common, in whole percent.
std::int64_t overlap(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) {
  // Two empty sets would otherwise divide 0 by 0 below.
  if (a.empty() || b.empty()) return 0;
  std::size_t shared_words = 0;
  // Walks both lists in step, advancing the side with the smaller number. This counts right only
  // because each list is sorted and free of duplicates.
  for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      ++shared_words;
      ++i;
      ++j;
    }
  }
  // Shared words stand in both sizes, so they are taken off once: {1, 2, 3} and {2, 3, 4} share 2
  // of 3 + 3 - 2 = 4 words, which gives 50.
  const std::size_t all_words = a.size() + b.size() - shared_words;
  return static_cast<std::int64_t>(
      std::round(static_cast<double>(shared_words) / static_cast<double>(all_words) * 100.0));
}

// Only the same whole path is a certain category. The same last level alone is a guess where one
// side names no level above it (a feed that sends only "Gömlek"); where both name upper levels
// that differ it is another category ("Giyim > Kadın > Gömlek" is not "Giyim > Erkek > Gömlek"),
// worth only what the whole paths share.
constexpr std::int64_t kLeafOnlyScore = 80;
constexpr std::int64_t kPathOverlapCap = 60;
constexpr std::int64_t kLeafContainsScore = 60;

// A category's path key is its leaf when it names no level above it.
bool names_upper_levels(const MatchTextView& category) { return category.full != category.leaf; }

std::int64_t category_score(const MatchTextView& value, const MatchTextView& label) {
  if (value.leaf.empty() || label.leaf.empty()) return 0;
  if (value.full == label.full) return 100;
  // Capped so that long paths with many upper levels in common cannot look like a sure match: a
  // share of 75 counts as 60.
  const std::int64_t path_overlap =
      std::min(overlap(value.full_words, label.full_words), kPathOverlapCap);
  if (value.leaf == label.leaf) {
    // Equal leaves must return here, since the leaf overlap below would give them 100 whatever
    // their upper levels are.
    return names_upper_levels(value) && names_upper_levels(label) ? path_overlap : kLeafOnlyScore;
  }
  // The strongest hint counts and nothing is added up. Leaves with the words {kadin, gomlek} and
  // {gomlek} share 1 of 2 words, 50, and containment lifts that to 60.
  return std::max({overlap(value.leaf_words, label.leaf_words), path_overlap,
                   contains_either_way(value.leaf, label.leaf) ? kLeafContainsScore : 0});
}

std::int64_t name_score(const MatchTextView& value, const MatchTextView& label) {
  if (value.full.empty() || label.full.empty()) return 0;
  if (value.full == label.full) return 100;
  // The leaves can be equal under different whole texts only when at least one text has a level
  // separator. Returning here keeps such a pair at 86, where the leaf overlap below would give
  // 100.
  if (!value.leaf.empty() && value.leaf == label.leaf) return 86;
  std::int64_t score = overlap(value.full_words, label.full_words);
  // Containment sets a floor: "mavi" and "acik mavi ton" share 1 of 3 words, 33, but score 76.
  if (contains_either_way(value.full, label.full)) score = std::max<std::int64_t>(score, 76);
  if (!value.leaf.empty() && !label.leaf.empty()) {
    score = std::max(score, overlap(value.leaf_words, label.leaf_words));
  }
  return score;
}

}  // namespace

nlohmann::ordered_json to_json(const XmlCatalogSuggestion& suggestion) {
  return {{"id", suggestion.id}, {"label", suggestion.label}, {"score", suggestion.score}};
}

std::vector<std::string> split_category_path(std::string_view path) {
  std::string unified(path);
  // "»" is more than one byte in UTF-8, so it needs a string replacement, while the other
  // separators are single characters.
  shared::replace_all(unified, "»", ">");
  std::replace(unified.begin(), unified.end(), '/', '>');
  std::replace(unified.begin(), unified.end(), '|', '>');
  std::vector<std::string> levels;
  std::size_t start = 0;
  // The bound includes the end of the text, so what follows a trailing separator is still looked
  // at and dropped as empty. The last round sets start to size + 1, which ends the loop.
  while (start <= unified.size()) {
    std::size_t end = unified.find('>', start);
    if (end == std::string::npos) end = unified.size();
    const std::string_view level =
        shared::trim_whitespace(std::string_view(unified).substr(start, end - start));
    if (!level.empty()) levels.emplace_back(level);
    start = end + 1;
  }
  return levels;
}

std::string category_leaf_normalized(std::string_view path) {
  const std::vector<std::string> levels = split_category_path(path);
  return catalog::normalize_catalog_match_value(levels.empty() ? std::string(path) : levels.back());
}

std::string category_path_key(std::string_view path) {
  const std::vector<std::string> levels = split_category_path(path);
  if (levels.empty()) return catalog::normalize_catalog_match_value(path);
  std::string joined;
  for (const std::string& level : levels) {
    if (!joined.empty()) joined += " > ";
    joined += level;
  }
  return catalog::normalize_catalog_match_value(joined);
}

std::string match_whole_text(std::string_view text, MatchRules rules) {
  return rules == MatchRules::Category ? category_path_key(text)
                                       : catalog::normalize_catalog_match_value(text);
}

// Expects normalised texts, as they are only split at whitespace here. Which side is numbered
// first does not matter, because the overlap depends on equal numbers and not on their values.
std::int64_t token_overlap_score(std::string_view a, std::string_view b) {
  MatchWords words;
  return overlap(word_numbers(a, words), word_numbers(b, words));
}

std::int64_t catalog_match_score(std::string_view value, std::string_view label, MatchRules rules) {
  MatchWords words;
  // The views point into the two temporary MatchText objects, which live until the end of this
  // full expression and so outlast the call.
  return catalog_match_score(match_text(value, words, rules).view(),
                             match_text(label, words, rules).view(), rules);
}

// Probes slot by slot from the hash's low bits, wrapping round at the end. The mask needs a table
// that is not empty and has a power of two as its size, and the loop needs a free slot to stop at
// for an unknown word; number keeps at least half of the slots free.
std::size_t MatchWords::slot_of(std::string_view word, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; slots_[slot].number_plus_one != 0; slot = (slot + 1) & mask) {
    if (slots_[slot].hash_high == hash_high(hash) &&
        words_[slots_[slot].number_plus_one - 1] == word) {
      break;
    }
  }
  return slot;
}

std::uint32_t MatchWords::number(std::string_view word) {
  // Growing comes before the look-up because it moves the slots and would leave the reference
  // below dangling. With 32 words in 64 slots, 2 × 33 = 66 is over 64, so the next call doubles
  // the table to 128, even for a word already known.
  if (2 * (words_.size() + 1) > slots_.size()) grow(slots_.size() * 2);
  const std::size_t hash = std::hash<std::string_view>{}(word);
  Slot& slot = slots_[slot_of(word, hash)];
  if (slot.number_plus_one != 0) return slot.number_plus_one - 1;
  const auto next = static_cast<std::uint32_t>(words_.size());
  words_.emplace_back(word);
  hashes_.push_back(hash);
  slot = {next + 1, hash_high(hash)};
  return next;
}

std::optional<std::uint32_t> MatchWords::find(std::string_view word) const {
  // Before the first word there is no table, and slot_of would index into nothing.
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slot_of(word, std::hash<std::string_view>{}(word))];
  if (slot.number_plus_one == 0) return std::nullopt;
  return slot.number_plus_one - 1;
}

void MatchWords::grow(std::size_t slots) {
  slots_.assign(std::max<std::size_t>(64, slots), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t number = 0; number < words_.size(); ++number) {
    // The words are distinct, so each one needs just the first free slot and no comparison. The
    // kept hashes spare hashing the words again.
    std::size_t slot = hashes_[number] & mask;
    while (slots_[slot].number_plus_one != 0) slot = (slot + 1) & mask;
    slots_[slot] = {number + 1, hash_high(hashes_[number])};
  }
}

std::vector<std::uint32_t> word_numbers(std::string_view normalized, MatchWords& words) {
  std::vector<std::uint32_t> numbers;
  append_word_numbers(normalized, words, numbers);
  return numbers;
}

void append_word_numbers(std::string_view normalized, MatchWords& words,
                         std::vector<std::uint32_t>& numbers) {
  // Sorting and dropping duplicates start here, so numbers already in the list keep their places.
  // A word from that earlier part can appear again in the new one.
  const auto first = static_cast<std::ptrdiff_t>(numbers.size());
  for (const std::string_view word : shared::split_whitespace(normalized)) {
    numbers.push_back(words.number(word));
  }
  std::sort(numbers.begin() + first, numbers.end());
  numbers.erase(std::unique(numbers.begin() + first, numbers.end()), numbers.end());
}

bool has_category_levels(std::string_view text) {
  // "»" is searched as a whole string: in a character set its UTF-8 bytes would count singly and
  // could match part of another character.
  return text.find_first_of(">/|") != std::string_view::npos ||
         text.find("»") != std::string_view::npos;
}

MatchText match_text(std::string_view text, MatchWords& words, MatchRules rules) {
  MatchText prepared;
  prepared.full = match_whole_text(text, rules);
  prepared.full_words = word_numbers(prepared.full, words);
  // The raw text is tested, not the key, and under both rules: a name such as "50/50" has two
  // levels, and its leaf comes from the last "50".
  if (!has_category_levels(text)) {
    prepared.leaf = prepared.full;
    prepared.leaf_words = prepared.full_words;
  } else {
    prepared.leaf = category_leaf_normalized(text);
    prepared.leaf_words = word_numbers(prepared.leaf, words);
  }
  return prepared;
}

std::int64_t catalog_match_score(const MatchTextView& value, const MatchTextView& label,
                                 MatchRules rules) {
  return rules == MatchRules::Category ? category_score(value, label) : name_score(value, label);
}

std::optional<CatalogMatch> best_catalog_match(std::string_view value,
                                               const std::vector<CatalogCandidateRow>& candidates,
                                               MatchRules rules) {
  // The index is built for this one value and dropped after it, so many values against the same
  // candidates are better served by one shared index.
  return CatalogCandidateIndex(candidates, rules).best_match(value);
}

std::vector<XmlCatalogSuggestion> catalog_suggestions(
    std::string_view value, const std::vector<CatalogCandidateRow>& candidates, MatchRules rules) {
  return CatalogCandidateIndex(candidates, rules).suggestions(value);
}

}  // namespace kalvento::core::import
