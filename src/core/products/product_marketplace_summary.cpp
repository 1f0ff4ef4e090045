/*
 * Condenses a product's publication records into one summary and, for a profile that reads a main
 * catalog, swaps its own summaries into items already loaded. The SELECT list and the reader are
 * tied by column position alone, so a column added, dropped or moved in one needs the same change
 * in the other. The overlay runs both against the profile's own database.
 */
#include "core/products/product_marketplace_summary.h"

#include <fmt/format.h>

#include <string>
#include <unordered_map>

#include "core/database/sql_values.h"
#include "core/price_stock/closed_sales.h"

namespace kalvento::core::products {

using database::optional_text;

// Distinct lists skip nulls; the per-record lists keep one element per record ("-" for a null,
// "1" for a null managed flag) so that their positions line up.
const std::string& marketplace_summary_columns() {
  // Built on the first call and kept, so the returned reference stays valid. The per-record lists
  // line up because one aggregation pass feeds them the same rows: prices 10.5 and null give
  // "10.5,-", where a skipped null would leave one element for two records. The DISTINCT lists
  // name no separator because SQLite allows a DISTINCT aggregate only one argument.
  static const std::string columns =
      fmt::format(R"(
  COUNT(DISTINCT pms.marketplace_id) AS marketplace_sync_count,
  GROUP_CONCAT(DISTINCT pms.marketplace_code) AS marketplace_codes,
  GROUP_CONCAT(DISTINCT m.name) AS marketplace_names,
  GROUP_CONCAT(DISTINCT pms.last_publish_status) AS marketplace_last_statuses,
  MAX(pms.last_published_at) AS marketplace_last_published_at,
  GROUP_CONCAT(COALESCE(CAST(pms.marketplace_sale_price AS TEXT), '-'), ',')
    AS marketplace_sale_prices,
  GROUP_CONCAT(COALESCE(CAST(pms.marketplace_stock_quantity AS TEXT), '-'), ',')
    AS marketplace_stock_quantities,
  GROUP_CONCAT(COALESCE(pms.marketplace_currency, '-'), ',') AS marketplace_currencies,
  GROUP_CONCAT(COALESCE(pms.marketplace_listing_status, '-'), ',')
    AS marketplace_listing_statuses,
  GROUP_CONCAT(COALESCE(CAST(pms.is_managed AS TEXT), '1'), ',') AS marketplace_managed_flags,
  GROUP_CONCAT(CAST({} AS TEXT), ',') AS marketplace_sale_closed_flags,
  MAX(pms.marketplace_last_seen_at) AS marketplace_last_seen_at)",
                  price_stock::sale_closed_sql("pms.product_id", "pms.marketplace_id"));
  return columns;
}

ProductMarketplaceSummary read_marketplace_summary(const SQLite::Statement& row, int first_column) {
  int column = first_column;
  ProductMarketplaceSummary summary;
  summary.marketplace_sync_count = row.getColumn(column++).getInt64();
  summary.marketplace_codes = optional_text(row.getColumn(column++));
  summary.marketplace_names = optional_text(row.getColumn(column++));
  summary.marketplace_last_statuses = optional_text(row.getColumn(column++));
  summary.marketplace_last_published_at = optional_text(row.getColumn(column++));
  summary.marketplace_sale_prices = optional_text(row.getColumn(column++));
  summary.marketplace_stock_quantities = optional_text(row.getColumn(column++));
  summary.marketplace_currencies = optional_text(row.getColumn(column++));
  summary.marketplace_listing_statuses = optional_text(row.getColumn(column++));
  summary.marketplace_managed_flags = optional_text(row.getColumn(column++));
  summary.marketplace_sale_closed_flags = optional_text(row.getColumn(column++));
  summary.marketplace_last_seen_at = optional_text(row.getColumn(column++));
  return summary;
}

void apply_profile_marketplace_overlay(const ProfileScope& profile,
                                       std::vector<ProductListItemDto>& items) {
  if (!profile.reads_main_catalog() || items.empty()) return;

  // Filled in the block below, which ends the statement and then releases the pooled connection
  // before any item is rewritten.
  std::unordered_map<std::int64_t, ProductMarketplaceSummary> own_summaries;
  {
    database::PooledConnection db = profile.db->acquire();
    // The left join keeps a record whose marketplace row is absent: it still counts and only its
    // name is skipped.
    SQLite::Statement query(
        *db, fmt::format(R"(
          SELECT pms.product_id, {}
          FROM product_marketplace_syncs pms
          LEFT JOIN marketplaces m ON m.id = pms.marketplace_id
          WHERE pms.product_id IN ({})
          GROUP BY pms.product_id)",
                         marketplace_summary_columns(), database::placeholders(items.size())));
    // SQLite numbers parameters from 1, so items[0] binds to parameter 1.
    for (std::size_t i = 0; i < items.size(); ++i) {
      query.bind(static_cast<int>(i + 1), items[i].id);
    }
    while (query.executeStep()) {
      // Column 0 holds the product id, so the twelve summary columns are read from 1 to 12.
      ProductMarketplaceSummaryRow row{query.getColumn(0).getInt64(),
                                       read_marketplace_summary(query, 1)};
      own_summaries.emplace(row.product_id, std::move(row.summary));
    }
  }
  for (ProductListItemDto& item : items) {
    const auto own = own_summaries.find(item.id);
    // An item without own records gets an empty summary with count 0, so nothing read from the
    // main catalog remains.
    item.marketplace = own == own_summaries.end() ? ProductMarketplaceSummary{} : own->second;
  }
}

}  // namespace kalvento::core::products
