#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/import/catalog_matching.h"

namespace kalvento::testing {

// The choices made by scoring every candidate, one by one, as the matching rules define them:
// the best is the highest score, a later candidate winning a tie (none for no candidate); the
// suggestions are those above 0 by score, then label (byte order), then list order, at most
// three. What faster ways of choosing are checked against.
std::optional<core::import::CatalogMatch> scored_best(
    std::string_view value, const std::vector<core::import::CatalogCandidateRow>& candidates,
    core::import::MatchRules rules);

std::vector<core::import::XmlCatalogSuggestion> scored_suggestions(
    std::string_view value, const std::vector<core::import::CatalogCandidateRow>& candidates,
    core::import::MatchRules rules);

}  // namespace kalvento::testing
