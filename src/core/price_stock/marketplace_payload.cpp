/*
 * Turns catalog rows into the price and stock request for one marketplace, and sums up what a
 * request leaves on the listing. Rows are read first, paired with earlier prices by variant id
 * where the caller looked those up, then checked and converted one by one. The snapshots of a full
 * send, a partial send and a product payload go through one template, so the same rules hold for
 * all three. Only the two readers touch a database, and each may be given a different one.
 */
#include "core/price_stock/marketplace_payload.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>

#include "core/database/sql_values.h"
#include "core/price_stock/change_rows.h"
#include "core/shared/currency_code.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::price_stock {
namespace {

using database::optional_double;
using database::optional_text;

// The label opens the error text: a missing or blank SKU ends in "SKU eksik.".
std::string required_code(const std::optional<std::string>& value, const char* label) {
  std::optional<std::string> code = shared::trimmed_non_empty(value);
  if (!code) throw UserError(fmt::format("{} eksik.", label));
  return std::move(*code);
}

// Prices 90 and 120 with stocks 0 and 3 give the price 90, the stock 3 and "on_sale": the lowest
// price counts even when its own variant is sold out. With no variants, price and currency keep
// the snapshot's defaults.
template <typename Variant>
publication_state::MarketplaceLiveSnapshot sent_variants_snapshot(
    const std::vector<Variant>& variants) {
  publication_state::MarketplaceLiveSnapshot snapshot;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const Variant& variant = variants[i];
    // The first variant sets the price outright, because a minimum taken against the snapshot's
    // initial value could never rise above that value.
    snapshot.sale_price =
        i == 0 ? variant.sale_price : std::min(snapshot.sale_price, variant.sale_price);
    snapshot.stock_quantity += variant.stock_quantity;
  }
  if (!variants.empty()) snapshot.currency = variants.front().currency;
  snapshot.listing_status = snapshot.stock_quantity < 1 ? "not_on_sale" : "on_sale";
  return snapshot;
}

}  // namespace

std::vector<SyncPriceStockVariantRow> read_sync_price_stock_variants(SQLite::Database& catalog_db,
                                                                     std::int64_t product_id,
                                                                     bool include_passive) {
  // The id order matters beyond display: a snapshot of these rows takes its currency from the
  // first one.
  SQLite::Statement query(catalog_db, include_passive ? R"sql(
SELECT id, sku, barcode, sale_price, currency, stock_quantity FROM product_variants
WHERE product_id = ?1 ORDER BY id ASC)sql"
                                                      : R"sql(
SELECT id, sku, barcode, sale_price, currency, stock_quantity FROM product_variants
WHERE product_id = ?1 AND status = 'active' ORDER BY id ASC)sql");
  query.bind(1, product_id);
  std::vector<SyncPriceStockVariantRow> variants;
  while (query.executeStep()) {
    variants.push_back({query.getColumn(0).getInt64(), optional_text(query.getColumn(1)),
                        optional_text(query.getColumn(2)), optional_double(query.getColumn(3)),
                        shared::currency_code(query.getColumn(4).getString()),
                        query.getColumn(5).getInt64()});
  }
  return variants;
}

std::map<std::int64_t, std::optional<double>> previous_sale_prices_for_stock_only_sync(
    SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id) {
  // The state of a change on this marketplace may be NULL when nothing is recorded there. COALESCE
  // keeps such a change, since comparing NULL with 'success' would drop the row.
  SQLite::Statement query(db, fmt::format(R"sql(
SELECT c.variant_id, CAST(json_extract(c.old_value, '$.sale_price') AS REAL)
FROM product_changes c
WHERE c.product_id = ?1 AND c.change_type IN ('price', 'price_stock')
  AND c.status IN ('queued', 'failed') AND c.variant_id IS NOT NULL
  AND COALESCE({}, '') != 'success'
ORDER BY c.detected_at DESC, c.id DESC)sql",
                                          change_state_at_sql("c.id", "?2")));
  database::bind_values(query, product_id, marketplace_id);
  // A variant's first row takes its place in the map even when it holds no old price, so an older
  // change cannot supply one. The payload then falls back to the variant's own price.
  std::map<std::int64_t, std::optional<double>> prices;
  while (query.executeStep()) {
    // The newest change of a variant comes first and is the one that counts.
    prices.emplace(query.getColumn(0).getInt64(), optional_double(query.getColumn(1)));
  }
  return prices;
}

marketplaces::MarketplacePriceStockPayload build_price_stock_payload(
    std::int64_t product_id, const std::vector<SyncPriceStockVariantRow>& variants,
    const std::map<std::int64_t, std::optional<double>>& previous_prices, bool force_stock_zero) {
  marketplaces::MarketplacePriceStockPayload payload{product_id, {}};
  for (const SyncPriceStockVariantRow& variant : variants) {
    std::string sku = required_code(variant.sku, "SKU");
    std::string barcode = required_code(variant.barcode, "Barkod");
    std::optional<double> price = variant.sale_price;
    // A known earlier price wins over the catalog's: with 150 in the catalog and 120 before the
    // queued change, 120 goes out. An entry without a price is passed over.
    if (const auto previous = previous_prices.find(variant.id);
        previous != previous_prices.end() && previous->second) {
      price = previous->second;
    }
    // The negated comparison also refuses NaN, which a plain `*price <= 0` would let through.
    if (!price || !(*price > 0)) throw UserError("Satış fiyatı geçersiz.");
    payload.variants.push_back({variant.id, std::move(sku), std::move(barcode), *price,
                                variant.currency, force_stock_zero ? 0 : variant.stock_quantity});
  }
  return payload;
}

publication_state::MarketplaceLiveSnapshot price_stock_payload_snapshot(
    const marketplaces::MarketplacePriceStockPayload& payload) {
  return sent_variants_snapshot(payload.variants);
}

publication_state::MarketplaceLiveSnapshot partial_send_snapshot(
    const std::vector<SyncPriceStockVariantRow>& product_variants,
    const marketplaces::MarketplacePriceStockPayload& sent) {
  std::vector<marketplaces::MarketplacePriceStockVariantPayload> listing;
  // The list follows the product's variants, so the currency comes from the first one kept here,
  // not from the first one sent.
  for (const SyncPriceStockVariantRow& variant : product_variants) {
    const auto found =
        std::find_if(sent.variants.begin(), sent.variants.end(),
                     [&](const marketplaces::MarketplacePriceStockVariantPayload& s) {
                       return s.variant_id == variant.id;
                     });
    // A sent variant counts with the values that went out, which may differ from the catalog's,
    // such as a forced stock of 0. An unsent one without a price above 0 is left out along with
    // its stock, since it would otherwise pull the lowest price down to 0.
    if (found != sent.variants.end()) {
      listing.push_back(*found);
    } else if (variant.sale_price && *variant.sale_price > 0) {
      // The codes stay empty because the snapshot reads only price, stock and currency.
      listing.push_back(
          {variant.id, "", "", *variant.sale_price, variant.currency, variant.stock_quantity});
    }
  }
  return sent_variants_snapshot(listing);
}

publication_state::MarketplaceLiveSnapshot product_payload_snapshot(
    const marketplaces::MarketplaceProductPayload& payload) {
  return sent_variants_snapshot(payload.variants);
}

}  // namespace kalvento::core::price_stock
