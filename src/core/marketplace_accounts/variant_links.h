#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::marketplace_accounts {

// Links made by hand between a listing live on a marketplace (its id there) and a local product
// and, where known, one of its variants: one link per listing and marketplace. All of them live in
// the profile's own database, also in a profile that reads a main catalog.

// What a product's publication record says of a listing linked by hand.
inline constexpr const char* kManualMatchMessage =
    "Yayındaki ürün manuel olarak local ürün havuzuna bağlandı.";

struct ListMarketplaceVariantLinksRequest {
  std::int64_t account_id = 0;
};

struct DeleteMarketplaceVariantLinkRequest {
  std::int64_t id = 0;
};

struct MarketplaceVariantLinkDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;
  std::optional<std::int64_t> marketplace_account_id;
  std::int64_t product_id = 0;
  std::optional<std::int64_t> variant_id;
  std::string external_product_id;
  std::optional<std::string> marketplace_product_name;
  std::optional<std::string> barcode;
  std::optional<std::string> sku;
  std::string match_source;
  std::string status;
  std::string local_product_name;
  std::optional<std::string> local_variant_sku;
  std::optional<std::string> local_variant_barcode;
  std::optional<std::string> local_variant_code;
  std::string updated_at;
};

struct SavePublishedProductManualMatchRequest {
  std::int64_t account_id = 0;
  // The listing's identifiers as the import read them; the first not blank names the listing.
  std::optional<std::string> marketplace_product_id;
  std::optional<std::string> product_main_id;
  std::optional<std::string> barcode;
  std::optional<std::string> sku;
  std::int64_t local_product_id = 0;
  std::optional<std::int64_t> local_variant_id;  // none: the product's first variant
  std::optional<std::string> marketplace_product_name;
};

struct SavePublishedProductManualMatchResult {
  std::int64_t product_id = 0;
  std::optional<std::int64_t> variant_id;  // the variant linked
  std::string external_product_id;
  std::string message;
};

void from_json(const nlohmann::json& in, ListMarketplaceVariantLinksRequest& request);
void from_json(const nlohmann::json& in, DeleteMarketplaceVariantLinkRequest& request);
void from_json(const nlohmann::json& in, SavePublishedProductManualMatchRequest& request);
void to_json(nlohmann::ordered_json& out, const MarketplaceVariantLinkDto& link);
void to_json(nlohmann::ordered_json& out, const SavePublishedProductManualMatchResult& result);

// Creates the link table with its indexes, as its migration did, in a database that lost it.
void ensure_marketplace_variant_links_table(SQLite::Database& db);

// The links of the account's marketplace made through the account or without one, newest first,
// at most 500; a link whose product is gone is left out.
std::vector<MarketplaceVariantLinkDto> list_marketplace_variant_links(
    const database::PoolHandle& db, const ListMarketplaceVariantLinksRequest& request);

// Deletes one link of an account and answers that account's links. Nothing else changes: the
// product's publication record keeps its manual match. An error answer means nothing was deleted.
std::vector<MarketplaceVariantLinkDto> delete_marketplace_variant_link(
    const database::PoolHandle& db, const DeleteMarketplaceVariantLinkRequest& request);

// The key of a listing variant's link: its barcode, else its stock code, else the listing's own id
// or main product id, the first not blank, trimmed. The variants of one listing share the
// listing's ids, so the barcode comes first and each variant keeps a link of its own.
std::optional<std::string> variant_link_key(const std::optional<std::string>& barcode,
                                            const std::optional<std::string>& sku,
                                            const std::optional<std::string>& listing_id,
                                            const std::optional<std::string>& product_main_id);

struct LinkedLocalVariant {
  std::int64_t product_id = 0;
  std::optional<std::int64_t> variant_id;
};

// The local product and variant that a link made by hand ties a listing variant of the marketplace
// to: the link under the variant's key, or one that recorded its barcode; none when the product is
// gone.
std::optional<LinkedLocalVariant> find_variant_link(SQLite::Database& db,
                                                    std::int64_t marketplace_id,
                                                    const std::string& key,
                                                    const std::optional<std::string>& barcode);

// Links the listing variant to the local product and variant (rewriting the variant's one link)
// and marks the product matched by hand on the marketplace, both or neither. The publication
// record keeps the listing's own id; the answer names the link's key.
SavePublishedProductManualMatchResult save_published_product_manual_match(
    const database::PoolHandle& db, const SavePublishedProductManualMatchRequest& request);

}  // namespace kalvento::core::marketplace_accounts
