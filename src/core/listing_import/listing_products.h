#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/marketplaces/published_listing_reader.h"

namespace kalvento::core::listing_import {

// Local products made from listings that have no local match. They live under a supplier and a
// feed source of their own (source type "marketplace"), where a later import finds them again by
// their group code and refreshes them. Every operation runs on the caller's open transaction.

struct MarketplaceImportSource {
  std::int64_t supplier_id = 0;
  std::int64_t xml_source_id = 0;
};

// The supplier "MARKETPLACE-{code of the name}" and its feed source "{name} Yayındaki Ürünler",
// found (and made active again) or created.
MarketplaceImportSource ensure_marketplace_import_source(SQLite::Database& db,
                                                         std::string_view marketplace_name,
                                                         const std::string& now);

struct MarketplaceProductCreation {
  std::int64_t product_id = 0;
  std::int64_t variant_id = 0;
  bool product_created = false;  // false when an existing product was refreshed
};

// Creates, or refreshes, the listing's product with its local brand and category, its first
// eight images (only while it has none), its variant (found in the product by barcode, stock code
// or marketplace id) and the variant's image.
MarketplaceProductCreation create_marketplace_product_from_published(
    SQLite::Database& db, const MarketplaceImportSource& source,
    const marketplaces::PublishedMarketplaceProduct& listing, const std::string& now);

// The variant column a listing's variant is found by.
enum class VariantKey { Barcode, Sku, ExternalVariantCode };

// The product's variant whose column holds the trimmed value; a blank value finds none.
std::optional<std::int64_t> find_variant_in_product(SQLite::Database& db, std::int64_t product_id,
                                                    VariantKey key, std::string_view value);

}  // namespace kalvento::core::listing_import
