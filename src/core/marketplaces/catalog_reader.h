#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::marketplaces {

// A marketplace's category tree as the flat list a catalog fetch gives: parents before their
// children, depth first. One category without an id or a name fails the whole answer.

// The trees in the array at `array_path`.
std::vector<MarketplaceCatalogCategory> parse_categories(const nlohmann::json& answer,
                                                         std::string_view array_path);

// Appends `item` and its descendants. A tree deeper than 32 levels is refused with
// "Kategori ağacı 32 seviyeden derin olamaz.".
void flatten_category_item(const nlohmann::json& item, const std::optional<std::string>& parent_id,
                           const std::optional<std::string>& parent_path,
                           std::vector<MarketplaceCatalogCategory>& list);

}  // namespace kalvento::core::marketplaces
