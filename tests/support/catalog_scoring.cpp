/*
 * Scores each candidate against the value with catalog_match_score() and picks from the plain
 * scores, without shortcuts. scored_best() keeps one running winner, while scored_suggestions()
 * collects, sorts and cuts.
 */
#include "support/catalog_scoring.h"

#include <algorithm>

namespace kalvento::testing {

using core::import::CatalogCandidateRow;
using core::import::CatalogMatch;
using core::import::XmlCatalogSuggestion;

std::optional<CatalogMatch> scored_best(std::string_view value,
                                        const std::vector<CatalogCandidateRow>& candidates,
                                        core::import::MatchRules rules) {
  std::optional<CatalogMatch> best;
  for (const CatalogCandidateRow& candidate : candidates) {
    const std::int64_t score = core::import::catalog_match_score(value, candidate.label, rules);
    // With scores 80, 90, 90 the third candidate wins, because an equal score replaces the earlier
    // one. A score of 0 can still be the best.
    if (!best || score >= best->score) best = CatalogMatch{candidate.id, candidate.label, score};
  }
  return best;
}

std::vector<XmlCatalogSuggestion> scored_suggestions(
    std::string_view value, const std::vector<CatalogCandidateRow>& candidates,
    core::import::MatchRules rules) {
  std::vector<XmlCatalogSuggestion> suggestions;
  for (const CatalogCandidateRow& candidate : candidates) {
    const std::int64_t score = core::import::catalog_match_score(value, candidate.label, rules);
    if (score > 0) suggestions.push_back({candidate.id, candidate.label, score});
  }
  // The stable sort keeps list order where both score and label are equal.
  std::stable_sort(suggestions.begin(), suggestions.end(), [](const auto& a, const auto& b) {
    return a.score != b.score ? a.score > b.score : a.label < b.label;
  });
  // Cut only after sorting, or a high score late in the list would be lost.
  if (suggestions.size() > 3) suggestions.resize(3);
  return suggestions;
}

}  // namespace kalvento::testing
