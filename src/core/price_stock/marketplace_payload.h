#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/marketplaces/marketplace_records.h"
#include "core/publication_state/publication_state.h"

namespace kalvento::core::price_stock {

// A variant as the price and stock job reads it from the catalog.
struct SyncPriceStockVariantRow {
  std::int64_t id = 0;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<double> sale_price;
  std::string currency;
  std::int64_t stock_quantity = 0;
};

// The product's active variants in id order, from the catalog database; with `include_passive`
// the passive ones too.
std::vector<SyncPriceStockVariantRow> read_sync_price_stock_variants(SQLite::Database& catalog_db,
                                                                     std::int64_t product_id,
                                                                     bool include_passive);

// The sale price before the newest price change of each of the product's variants that the
// marketplace has not taken yet (queued, or failed there), from the profile database: what a
// stock-only submission to it keeps. Another marketplace taking the change does not end it here.
// A change without a readable old price gives none.
std::map<std::int64_t, std::optional<double>> previous_sale_prices_for_stock_only_sync(
    SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id);

// The payload of the variants, in their order: trimmed SKU and barcode, the previous price where
// one is known (else the variant's own), stock 0 for every variant with `force_stock_zero`. The
// first variant without SKU or barcode, or without a price above 0, fails the whole payload.
marketplaces::MarketplacePriceStockPayload build_price_stock_payload(
    std::int64_t product_id, const std::vector<SyncPriceStockVariantRow>& variants,
    const std::map<std::int64_t, std::optional<double>>& previous_prices, bool force_stock_zero);

// What a submission leaves on the marketplace, from the variants it sent: the lowest price, the
// total stock, the first variant's currency, and "on_sale" when the total is at least 1, else
// "not_on_sale".
publication_state::MarketplaceLiveSnapshot price_stock_payload_snapshot(
    const marketplaces::MarketplacePriceStockPayload& payload);
// What the listing holds after a send of only some of the product's variants (`sent`): those as
// sent, the product's other variants (`product_variants`, passive ones included) as the catalog
// holds them.
publication_state::MarketplaceLiveSnapshot partial_send_snapshot(
    const std::vector<SyncPriceStockVariantRow>& product_variants,
    const marketplaces::MarketplacePriceStockPayload& sent);
publication_state::MarketplaceLiveSnapshot product_payload_snapshot(
    const marketplaces::MarketplaceProductPayload& payload);

}  // namespace kalvento::core::price_stock
