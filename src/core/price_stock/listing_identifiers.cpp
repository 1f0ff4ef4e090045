/*
 * Swaps the barcode and stock code of variant rows in place for those of each variant's active
 * link to the marketplace, leaving unlinked rows as they are, so that a payload built from the
 * rows afterwards carries the listing's codes.
 */
#include "core/price_stock/listing_identifiers.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "core/database/sql_values.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::price_stock {

void use_listing_identifiers(SQLite::Database& db, std::int64_t marketplace_id,
                             std::vector<SyncPriceStockVariantRow>& variants) {
  // When a variant has several active links, the latest updated one wins, and the higher id breaks
  // a tie.
  SQLite::Statement link(db, R"sql(
SELECT barcode, sku FROM marketplace_variant_links
WHERE marketplace_id = ?1 AND variant_id = ?2 AND status = 'active'
ORDER BY updated_at DESC, id DESC LIMIT 1)sql");
  for (SyncPriceStockVariantRow& variant : variants) {
    // A statement that has returned a row must be reset before new values can be bound to it.
    link.reset();
    database::bind_values(link, marketplace_id, variant.id);
    if (!link.executeStep()) continue;
    const std::optional<std::string> barcode =
        shared::trimmed_non_empty(database::optional_text(link.getColumn(0)));
    if (!barcode) {
      throw UserError(fmt::format(
          "Varyant #{} pazaryerindeki bir ürüne elle bağlı, ancak o ürünün barkodu kayıtlı değil; "
          "fiyat/stok o ürüne gönderilemez. Eşleştirmeyi ürünün barkoduyla yeniden kaydedin.",
          variant.id));
    }
    variant.barcode = barcode;
    if (auto sku = shared::trimmed_non_empty(database::optional_text(link.getColumn(1)))) {
      variant.sku = std::move(sku);
    }
  }
}

}  // namespace kalvento::core::price_stock
