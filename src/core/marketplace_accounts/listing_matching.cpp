/*
 * Decides what a listing read from the marketplace means for the local catalog and stores the link
 * between the two. The identifier functions choose among a listing's optional ids in a fixed
 * order, the matching queries look for an existing variant by barcode and then by stock code, and
 * the upsert writes one record per product and marketplace. The functions share no state; the
 * database handle and the time to store come from the caller.
 */
#include "core/marketplace_accounts/listing_matching.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/shared/ascii_case.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"

namespace kalvento::core::marketplace_accounts {
namespace {

using shared::optional_json;

// The first of the identifiers that is present, as read.
std::optional<std::string> first_present(
    std::initializer_list<const std::optional<std::string>*> candidates) {
  // Only presence is tested, so a present but empty identifier still wins over the later ones. The
  // pointers refer to the caller's listing and the winner is returned as a copy.
  for (const std::optional<std::string>* candidate : candidates) {
    if (*candidate) return *candidate;
  }
  return std::nullopt;
}

// The LEFT JOIN keeps products that have no source row. For them source_type is NULL, and COALESCE
// turns it into an empty string; a bare comparison with NULL would drop those products from the
// result. The id settles the order of variants changed at the same time, so the same row is picked
// each time.
constexpr const char* kMatchByBarcode = R"(
  SELECT pv.product_id, pv.id AS variant_id
  FROM product_variants pv
  JOIN products p ON p.id = pv.product_id
  LEFT JOIN xml_sources xs ON xs.id = p.xml_source_id
  WHERE pv.barcode = ?1 AND COALESCE(xs.source_type, '') <> 'marketplace'
  ORDER BY pv.updated_at DESC, pv.id DESC
  LIMIT 1)";

// The same rules as for the barcode, applied to the variant's sku.
constexpr const char* kMatchBySku = R"(
  SELECT pv.product_id, pv.id AS variant_id
  FROM product_variants pv
  JOIN products p ON p.id = pv.product_id
  LEFT JOIN xml_sources xs ON xs.id = p.xml_source_id
  WHERE pv.sku = ?1 AND COALESCE(xs.source_type, '') <> 'marketplace'
  ORDER BY pv.updated_at DESC, pv.id DESC
  LIMIT 1)";

// Runs one of the two queries above, which must return the product id first and the variant id
// second. An absent or blank identifier ends the search without a query, so variants stored with
// an empty code are not matched by it.
std::optional<LocalVariantMatch> match_by(SQLite::Database& db, const char* sql,
                                          const std::optional<std::string>& identifier) {
  const auto value = shared::trimmed_non_empty(identifier);
  if (!value) return std::nullopt;
  SQLite::Statement query(db, sql);
  query.bind(1, *value);
  if (!query.executeStep()) return std::nullopt;
  return LocalVariantMatch{query.getColumn(0).getInt64(), query.getColumn(1).getInt64()};
}

}  // namespace

// A separator is only remembered when met and written just before the next kept character, which
// is what joins runs and leaves no dash at the end. "--ab  c!" gives "AB-C": the leading dashes
// find the code still empty, the two spaces become one dash, and nothing follows the "!". Text
// without ASCII letters or digits gives an empty string.
std::string normalize_code(std::string_view text) {
  std::string code;
  bool pending_dash = false;
  for (const char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) {
      // Each byte of a multi-byte UTF-8 character lands here, and repeated settings of the flag
      // still give a single dash.
      pending_dash = !code.empty();
      continue;
    }
    if (pending_dash) code += '-';
    pending_dash = false;
    code += letter && c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return code;
}

// The case of the status is ignored. "archiv" and "passive" match anywhere in the text, so
// "Archived" counts, while "deleted" must be the whole status. A listing without a status is not
// ignored.
bool is_ignored_marketplace_product(const PublishedMarketplaceProduct& listing) {
  if (!listing.status) return false;
  const std::string status = shared::ascii_lowercase(*listing.status);
  return status.find("archiv") != std::string::npos ||
         status.find("passive") != std::string::npos || status == "deleted";
}

// The order differs from product_group_code: with content id "9" and main product id "M1" this
// gives "9", while the group code is "M1".
std::optional<std::string> external_product_id(const PublishedMarketplaceProduct& listing) {
  return first_present({&listing.content_id, &listing.marketplace_product_id,
                        &listing.product_main_id, &listing.barcode, &listing.stock_code});
}

// The main product id comes first so that listings sharing it get the same code. The title is used
// only when all five identifiers are absent: "Mavi Kazak" then gives "TY-MAVI-KAZAK".
std::string product_group_code(const PublishedMarketplaceProduct& listing) {
  return first_present({&listing.product_main_id, &listing.content_id,
                        &listing.marketplace_product_id, &listing.barcode, &listing.stock_code})
      .value_or("TY-" + normalize_code(listing.title));
}

void to_json(nlohmann::ordered_json& out, const PublishedProductImportItemDto& item) {
  out =
      nlohmann::ordered_json{{"marketplace_product_id", optional_json(item.marketplace_product_id)},
                             {"product_main_id", optional_json(item.product_main_id)},
                             {"name", item.name},
                             {"barcode", optional_json(item.barcode)},
                             {"sku", optional_json(item.sku)},
                             {"brand", optional_json(item.brand)},
                             {"category", optional_json(item.category)},
                             {"status", item.status},
                             {"local_product_id", optional_json(item.local_product_id)},
                             {"local_variant_id", optional_json(item.local_variant_id)},
                             {"reason", item.reason}};
}

PublishedProductImportItemDto build_import_item(const PublishedMarketplaceProduct& listing,
                                                std::string status,
                                                std::optional<std::int64_t> local_product_id,
                                                std::optional<std::int64_t> local_variant_id,
                                                std::string reason) {
  // The values are matched to the fields by position. Several neighbours have the same type, so a
  // swapped pair would still compile and show up only as wrong data.
  return {external_product_id(listing),
          listing.product_main_id,
          listing.title,
          listing.barcode,
          listing.stock_code,
          listing.brand,
          listing.category_name,
          std::move(status),
          local_product_id,
          local_variant_id,
          std::move(reason)};
}

std::optional<LocalVariantMatch> find_local_variant_match(
    SQLite::Database& db, const PublishedMarketplaceProduct& listing) {
  // The stock code is tried only when the barcode finds nothing, so a barcode match wins even if
  // the stock code belongs to another variant.
  if (auto match = match_by(db, kMatchByBarcode, listing.barcode)) return match;
  return match_by(db, kMatchBySku, listing.stock_code);
}

// One statement covers both the first record and later updates. The conflict clause relies on a
// unique key over product_id and marketplace_id. The time in ?12 fills last_published_at,
// created_at and updated_at on insert; an update leaves created_at out, so the first time stays.
void record_marketplace_product_sync(SQLite::Database& db, const MarketplaceProductSync& sync) {
  SQLite::Statement upsert(db, R"(
    INSERT INTO product_marketplace_syncs
      (product_id, marketplace_id, marketplace_code, external_product_id, marketplace_sale_price,
       marketplace_stock_quantity, marketplace_currency, marketplace_listing_status,
       marketplace_last_seen_at, last_publish_status, last_publish_message, last_published_at,
       created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?12, ?12)
    ON CONFLICT (product_id, marketplace_id) DO UPDATE SET
      marketplace_code = excluded.marketplace_code,
      external_product_id = COALESCE(excluded.external_product_id, external_product_id),
      marketplace_sale_price = COALESCE(excluded.marketplace_sale_price, marketplace_sale_price),
      marketplace_stock_quantity =
        COALESCE(excluded.marketplace_stock_quantity, marketplace_stock_quantity),
      marketplace_currency = COALESCE(excluded.marketplace_currency, marketplace_currency),
      marketplace_listing_status =
        COALESCE(excluded.marketplace_listing_status, marketplace_listing_status),
      marketplace_last_seen_at =
        COALESCE(excluded.marketplace_last_seen_at, marketplace_last_seen_at),
      last_publish_status = excluded.last_publish_status,
      last_publish_message = excluded.last_publish_message,
      last_published_at = excluded.last_published_at,
      updated_at = excluded.updated_at)");
  // Without a listing its five values are bound as NULL, and COALESCE in the update then keeps
  // what is stored: a price of 120 stays 120 after a match by hand. A first insert stores NULL in
  // those columns.
  const PublishedMarketplaceProduct* listing = sync.listing;
  // The arguments follow the order of ?1 to ?12. The last-seen time is bound only with a listing,
  // so a match by hand does not count as having seen it on the marketplace.
  database::bind_values(upsert, sync.product_id, sync.marketplace_id, sync.marketplace_code,
                        sync.external_product_id, listing ? listing->sale_price : std::nullopt,
                        listing ? std::optional(listing->stock_quantity) : std::nullopt,
                        listing ? std::optional(listing->currency) : std::nullopt,
                        listing ? listing->status : std::nullopt,
                        listing ? std::optional(sync.now) : std::nullopt, sync.status, sync.message,
                        sync.now);
  upsert.exec();
}

}  // namespace kalvento::core::marketplace_accounts
