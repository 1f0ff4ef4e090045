#include "core/import/catalog_matching.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/import/identifier_folding.h"
#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

bool contains_either_way(std::string_view a, std::string_view b) {
  return a.find(b) != std::string_view::npos || b.find(a) != std::string_view::npos;
}

// One leaf sits under several branches ("Giyim > Erkek > Gömlek", "Ayakkabı > Erkek > Gömlek"):
// a shared leaf is still a match worth proposing, but only the whole path is certain, so the exact
// path always ranks first.
constexpr std::int64_t kSameLeafScore = 95;

std::int64_t category_score(std::string_view value, std::string_view label) {
  const std::string leaf_value = category_leaf_normalized(value);
  const std::string leaf_label = category_leaf_normalized(label);
  if (leaf_value.empty() || leaf_label.empty()) return 0;
  const std::string full_value = normalize_catalog_match_value(value);
  const std::string full_label = normalize_catalog_match_value(label);
  if (!full_value.empty() && full_value == full_label) return 100;
  if (leaf_value == leaf_label) return kSameLeafScore;
  return std::max({token_overlap_score(leaf_value, leaf_label),
                   std::min<std::int64_t>(token_overlap_score(full_value, full_label), 60),
                   std::int64_t{contains_either_way(leaf_value, leaf_label) ? 60 : 0}});
}

std::int64_t name_score(std::string_view value, std::string_view label) {
  const std::string a = normalize_catalog_match_value(value);
  const std::string b = normalize_catalog_match_value(label);
  if (a.empty() || b.empty()) return 0;
  if (a == b) return 100;
  const std::string leaf_a = category_leaf_normalized(value);
  const std::string leaf_b = category_leaf_normalized(label);
  if (!leaf_a.empty() && leaf_a == leaf_b) return 86;
  std::int64_t score = token_overlap_score(a, b);
  if (contains_either_way(a, b)) score = std::max<std::int64_t>(score, 76);
  if (!leaf_a.empty() && !leaf_b.empty()) {
    score = std::max(score, token_overlap_score(leaf_a, leaf_b));
  }
  return score;
}

}  // namespace

nlohmann::ordered_json to_json(const XmlCatalogSuggestion& suggestion) {
  return {{"id", suggestion.id}, {"label", suggestion.label}, {"score", suggestion.score}};
}

std::string normalize_catalog_match_value(std::string_view text) {
  std::string folded = normalize_identifier(text);
  replace_all(folded, "fantazi", "fantezi");
  replace_all(folded, "sortlu", "sort");
  replace_all(folded, "takimlari", "takim");
  replace_all(folded, "takimi", "takim");
  replace_all(folded, "&", " ve ");
  std::replace_if(
      folded.begin(), folded.end(),
      [](char c) { return c == '-' || c == '_' || c == '/' || c == '>'; }, ' ');
  std::string joined;
  for (const std::string_view word : shared::split_whitespace(folded)) {
    if (!joined.empty()) joined.push_back(' ');
    joined.append(word);
  }
  return joined;
}

std::vector<std::string> split_category_path(std::string_view path) {
  std::string unified(path);
  replace_all(unified, "»", ">");
  std::replace(unified.begin(), unified.end(), '/', '>');
  std::replace(unified.begin(), unified.end(), '|', '>');
  std::vector<std::string> levels;
  std::size_t start = 0;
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
  return normalize_catalog_match_value(levels.empty() ? std::string(path) : levels.back());
}

std::int64_t token_overlap_score(std::string_view a, std::string_view b) {
  const auto words_a = shared::split_whitespace(a);
  const auto words_b = shared::split_whitespace(b);
  const std::set<std::string_view> set_a(words_a.begin(), words_a.end());
  const std::set<std::string_view> set_b(words_b.begin(), words_b.end());
  if (set_a.empty() || set_b.empty()) return 0;
  std::size_t shared_words = 0;
  for (const auto& word : set_a) shared_words += set_b.count(word);
  const std::size_t all_words = set_a.size() + set_b.size() - shared_words;
  return static_cast<std::int64_t>(
      std::round(static_cast<double>(shared_words) / static_cast<double>(all_words) * 100.0));
}

std::int64_t catalog_match_score(std::string_view value, std::string_view label, MatchRules rules) {
  return rules == MatchRules::Category ? category_score(value, label) : name_score(value, label);
}

std::optional<CatalogMatch> best_catalog_match(std::string_view value,
                                               const std::vector<CatalogCandidateRow>& candidates,
                                               MatchRules rules) {
  std::optional<CatalogMatch> best;
  for (const CatalogCandidateRow& candidate : candidates) {
    const std::int64_t score = catalog_match_score(value, candidate.label, rules);
    if (!best || score >= best->score) best = CatalogMatch{candidate.id, candidate.label, score};
  }
  return best;
}

std::vector<XmlCatalogSuggestion> catalog_suggestions(
    std::string_view value, const std::vector<CatalogCandidateRow>& candidates, MatchRules rules) {
  std::vector<XmlCatalogSuggestion> suggestions;
  for (const CatalogCandidateRow& candidate : candidates) {
    const std::int64_t score = catalog_match_score(value, candidate.label, rules);
    if (score > 0) suggestions.push_back({candidate.id, candidate.label, score});
  }
  std::stable_sort(suggestions.begin(), suggestions.end(), [](const auto& a, const auto& b) {
    return a.score != b.score ? a.score > b.score : a.label < b.label;
  });
  if (suggestions.size() > 3) suggestions.resize(3);
  return suggestions;
}

}  // namespace kalvento::core::import
