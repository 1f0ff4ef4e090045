/*
 * Renders the catalog matching result as JSON, from the whole preparation down to single
 * suggestions. The JSON library finds the overload for each nested type by itself, so converting
 * the outer object converts its lists too. Keys keep the order in which they are written here,
 * because the ordered JSON type is used throughout.
 */
#include "core/feeds/catalog_preparation.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::feeds {
namespace {

// Starts from an explicit array, so an item without suggestions gives an empty list rather than
// null.
nlohmann::ordered_json suggestions_json(
    const std::vector<import::XmlCatalogSuggestion>& suggestions) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& suggestion : suggestions) list.push_back(import::to_json(suggestion));
  return list;
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const XmlCatalogMatchItem& item) {
  using shared::optional_json;
  // The matched id and label are always among the keys, whether or not the item has a match, so a
  // reader need not test for their presence.
  out = nlohmann::ordered_json{{"source_value", item.source_value},
                               {"product_count", item.product_count},
                               {"matched_id", optional_json(item.matched_id)},
                               {"matched_label", optional_json(item.matched_label)},
                               {"score", item.score},
                               {"will_create_new", item.will_create_new},
                               {"is_saved", item.is_saved},
                               {"suggestions", suggestions_json(item.suggestions)}};
}

void to_json(nlohmann::ordered_json& out, const XmlOptionMatchItem& item) {
  using shared::optional_json;
  // The values are converted one by one through the match item overload above, which gives an
  // option's values the same shape as categories and brands.
  out = nlohmann::ordered_json{{"source_name", item.source_name},
                               {"usage_count", item.usage_count},
                               {"matched_id", optional_json(item.matched_id)},
                               {"matched_label", optional_json(item.matched_label)},
                               {"score", item.score},
                               {"will_create_new", item.will_create_new},
                               {"is_saved", item.is_saved},
                               {"rejected", item.rejected},
                               {"suggestions", suggestions_json(item.suggestions)},
                               {"values", item.values}};
}

void to_json(nlohmann::ordered_json& out, const XmlCatalogApplySummary& summary) {
  out = nlohmann::ordered_json{{"category_products_updated", summary.category_products_updated},
                               {"brand_products_updated", summary.brand_products_updated},
                               {"total_products_updated", summary.total_products_updated},
                               {"categories_saved", summary.categories_saved},
                               {"brands_saved", summary.brands_saved},
                               {"options_saved", summary.options_saved}};
}

void to_json(nlohmann::ordered_json& out, const XmlCatalogPreparation& preparation) {
  // The summary key is written even when no save has taken place, as after a plain analysis, which
  // leaves the summary unset.
  out = nlohmann::ordered_json{{"categories", preparation.categories},
                               {"brands", preparation.brands},
                               {"options", preparation.options},
                               {"apply_summary", shared::optional_json(preparation.apply_summary)}};
}

}  // namespace kalvento::core::feeds
