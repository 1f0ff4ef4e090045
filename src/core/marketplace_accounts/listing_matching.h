#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/marketplaces/published_listing_reader.h"

namespace kalvento::core::marketplace_accounts {

// How one listing read from Trendyol meets the local catalog: whether it is left out, which local
// variant it already is, and the publication record that ties a local product to the listing.

using marketplaces::PublishedMarketplaceProduct;

// ASCII letters upper-cased and digits kept; every run of other characters becomes one "-", and
// none is left at either end: "Yeni Ürün 2" gives "YENI-R-N-2".
std::string normalize_code(std::string_view text);

// A passive, archived or deleted listing, which the import leaves alone.
bool is_ignored_marketplace_product(const PublishedMarketplaceProduct& listing);

// The marketplace's id of the listing's product: its content id, else the listing's own id, main
// product id, barcode or stock code, as read.
std::optional<std::string> external_product_id(const PublishedMarketplaceProduct& listing);

// The code under which the listing's local product is found again: its main product id, content
// id, own id, barcode or stock code, else "TY-" and the code of its title.
std::string product_group_code(const PublishedMarketplaceProduct& listing);

// The outcome of one listing of an import.
struct PublishedProductImportItemDto {
  std::optional<std::string> marketplace_product_id;  // external_product_id of the listing
  std::optional<std::string> product_main_id;
  std::string name;
  std::optional<std::string> barcode;
  std::optional<std::string> sku;
  std::optional<std::string> brand;
  std::optional<std::string> category;
  std::string status;  // "auto_matched", "created", "manual_review" or "ignored"
  std::optional<std::int64_t> local_product_id;
  std::optional<std::int64_t> local_variant_id;
  std::string reason;
};

void to_json(nlohmann::ordered_json& out, const PublishedProductImportItemDto& item);

PublishedProductImportItemDto build_import_item(const PublishedMarketplaceProduct& listing,
                                                std::string status,
                                                std::optional<std::int64_t> local_product_id,
                                                std::optional<std::int64_t> local_variant_id,
                                                std::string reason);

struct LocalVariantMatch {
  std::int64_t product_id = 0;
  std::int64_t variant_id = 0;
};

// The local variant with the listing's barcode, else with its stock code (the latest changed
// first), whatever its status; products that an import created from a marketplace never match.
std::optional<LocalVariantMatch> find_local_variant_match(
    SQLite::Database& db, const PublishedMarketplaceProduct& listing);

// What a product's publication record on a marketplace is told.
struct MarketplaceProductSync {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;
  std::optional<std::string> external_product_id;
  std::string status;  // "matched", "imported" or "manual_matched"
  std::string message;
  std::string now;
  // The listing's price, stock, currency and status; none for a match made by hand.
  const PublishedMarketplaceProduct* listing = nullptr;
};

// Creates or updates the product's record for the marketplace. An update takes the new code and
// publication status, message and time, and keeps the stored id and listing values where the new
// ones are absent; the record's other columns are left alone.
void record_marketplace_product_sync(SQLite::Database& db, const MarketplaceProductSync& sync);

}  // namespace kalvento::core::marketplace_accounts
