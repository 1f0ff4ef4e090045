/*
 * Turns the counts and message of a price and stock run into a JSON object whose keys keep the
 * order written here.
 */
#include "core/price_stock/change_summary.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::price_stock {

nlohmann::ordered_json to_json(const PriceStockChangeSummary& summary) {
  return {{"changed_products", summary.changed_products},
          {"changed_variants", summary.changed_variants},
          {"marketplace_jobs_queued", summary.marketplace_jobs_queued},
          {"message", shared::optional_json(summary.message)}};
}

}  // namespace kalvento::core::price_stock
