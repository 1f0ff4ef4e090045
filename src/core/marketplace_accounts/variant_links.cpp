/*
 * Stores, lists, finds and deletes the links that tie a marketplace listing to a local product
 * and, where there is one, its variant. A manual match checks the account, product and variant,
 * derives a link key from the listing's identifiers, then upserts the link, removes an older link
 * with the same barcode and records the publication in one transaction. Lookups for a listing must
 * use the same key, which is why variant_link_key is shared. The entry points that list, delete or
 * save first make sure the links table exists, whereas find_variant_link expects it to be there.
 */
#include "core/marketplace_accounts/variant_links.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/database/embedded_migrations.h"
#include "core/database/sql_values.h"
#include "core/marketplace_accounts/listing_matching.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplace_accounts {
namespace {

using database::optional_int64;
using database::optional_text;
using database::query_int64;
using shared::optional_field;
using shared::optional_json;
using shared::required_field;

// The migration that made the table and its four indexes: run again for a database that lost it.
constexpr std::int64_t kLinksMigrationVersion = 22;

// Returns the 500 most recently changed links that belong to the account, along with those of its
// marketplace that name no account, so the latter show up under each of the marketplace's
// accounts. A link whose product is gone is dropped by the inner join, while a link without a
// variant, or with a deleted one, stays with empty variant fields.
std::vector<MarketplaceVariantLinkDto> read_links(SQLite::Database& db,
                                                  const MarketplaceAccountContextRow& account) {
  SQLite::Statement query(db, R"(
    SELECT l.id, l.marketplace_id, l.marketplace_code, l.marketplace_account_id, l.product_id,
           l.variant_id, l.external_product_id, l.marketplace_product_name, l.barcode, l.sku,
           l.match_source, l.status, p.name, v.sku, v.barcode, v.external_variant_code,
           l.updated_at
    FROM marketplace_variant_links l
    JOIN products p ON p.id = l.product_id
    LEFT JOIN product_variants v ON v.id = l.variant_id
    WHERE l.marketplace_id = ?1 AND (l.marketplace_account_id = ?2 OR l.marketplace_account_id IS NULL)
    ORDER BY l.updated_at DESC, l.id DESC
    LIMIT 500)");
  database::bind_values(query, account.marketplace_id, account.account_id);
  std::vector<MarketplaceVariantLinkDto> links;
  // The columns are read by position, so the SELECT list and the members of the DTO must stay in
  // step. Both the link and the variant supply a sku and a barcode: 8 and 9 are the listing's, 13
  // and 14 the local variant's.
  while (query.executeStep()) {
    links.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                     query.getColumn(2).getString(), optional_int64(query.getColumn(3)),
                     query.getColumn(4).getInt64(), optional_int64(query.getColumn(5)),
                     query.getColumn(6).getString(), optional_text(query.getColumn(7)),
                     optional_text(query.getColumn(8)), optional_text(query.getColumn(9)),
                     query.getColumn(10).getString(), query.getColumn(11).getString(),
                     query.getColumn(12).getString(), optional_text(query.getColumn(13)),
                     optional_text(query.getColumn(14)), optional_text(query.getColumn(15)),
                     query.getColumn(16).getString()});
  }
  return links;
}

std::vector<MarketplaceVariantLinkDto> account_links(SQLite::Database& db,
                                                     std::int64_t account_id) {
  if (account_id < 1) throw UserError("Eşleştirme listesi için pazaryeri hesabı seçilmeli.");
  const MarketplaceAccountContextRow account = load_marketplace_account_context(db, account_id);
  // Must come before read_links, whose statement cannot be prepared while the table is missing.
  ensure_marketplace_variant_links_table(db);
  return read_links(db, account);
}

// The order of the candidates is the order of preference, and the winner is returned trimmed.
// Pointers are passed because an initializer list of optionals would copy each string.
std::optional<std::string> first_not_blank(
    std::initializer_list<const std::optional<std::string>*> candidates) {
  for (const auto* candidate : candidates) {
    if (auto trimmed = shared::trimmed_non_empty(*candidate)) return trimmed;
  }
  return std::nullopt;
}

// The listing's own id for its publication record: the first identifier that is not blank.
std::optional<std::string> listing_identifier(
    const SavePublishedProductManualMatchRequest& request) {
  // Prefers the listing's product id, unlike variant_link_key, which prefers the barcode. A
  // listing with product id "P1" and barcode "869" is recorded as published under "P1" but linked
  // under "869".
  return first_not_blank(
      {&request.marketplace_product_id, &request.product_main_id, &request.barcode, &request.sku});
}

}  // namespace

// The barcode and SKU come first because variants can share the listing's ids. Two variants of
// listing "P1" with barcodes "869" and "870" get the keys "869" and "870"; keyed by "P1", the
// second would overwrite the first, as a key is unique within a marketplace. Changing this order
// would stop existing links from being found by their key.
std::optional<std::string> variant_link_key(const std::optional<std::string>& barcode,
                                            const std::optional<std::string>& sku,
                                            const std::optional<std::string>& listing_id,
                                            const std::optional<std::string>& product_main_id) {
  return first_not_blank({&barcode, &sku, &listing_id, &product_main_id});
}

std::optional<LinkedLocalVariant> find_variant_link(SQLite::Database& db,
                                                    std::int64_t marketplace_id,
                                                    const std::string& key,
                                                    const std::optional<std::string>& barcode) {
  // The comparison in ORDER BY yields 1 or 0, so a link with the exact key beats one that matches
  // by barcode alone, even a newer one. For key "A1" and barcode "869", a link stored under "A1"
  // last year wins over another with barcode "869" changed today. The join on products keeps a
  // link to a deleted product from being returned.
  SQLite::Statement query(db, R"(
    SELECT l.product_id, l.variant_id
    FROM marketplace_variant_links l
    JOIN products p ON p.id = l.product_id
    WHERE l.marketplace_id = ?1 AND (l.external_product_id = ?2 OR l.barcode = ?3)
    ORDER BY l.external_product_id = ?2 DESC, l.updated_at DESC, l.id DESC
    LIMIT 1)");
  // A blank barcode is bound as NULL, and comparing with NULL matches no row, so the search then
  // rests on the key alone.
  database::bind_values(query, marketplace_id, key, shared::trimmed_non_empty(barcode));
  if (!query.executeStep()) return std::nullopt;
  // The variant may be absent, in which case the link points at the product as a whole.
  return LinkedLocalVariant{query.getColumn(0).getInt64(), optional_int64(query.getColumn(1))};
}

void from_json(const nlohmann::json& in, ListMarketplaceVariantLinksRequest& request) {
  request.account_id = required_field<std::int64_t>(in, "account_id");
}

void from_json(const nlohmann::json& in, DeleteMarketplaceVariantLinkRequest& request) {
  request.id = required_field<std::int64_t>(in, "id");
}

// No single listing identifier is required here, since any one of the four is enough. That at
// least one is filled in is checked by the save, which answers with a text for the user.
void from_json(const nlohmann::json& in, SavePublishedProductManualMatchRequest& request) {
  request.account_id = required_field<std::int64_t>(in, "account_id");
  request.marketplace_product_id = optional_field<std::string>(in, "marketplace_product_id");
  request.product_main_id = optional_field<std::string>(in, "product_main_id");
  request.barcode = optional_field<std::string>(in, "barcode");
  request.sku = optional_field<std::string>(in, "sku");
  request.local_product_id = required_field<std::int64_t>(in, "local_product_id");
  request.local_variant_id = optional_field<std::int64_t>(in, "local_variant_id");
  request.marketplace_product_name = optional_field<std::string>(in, "marketplace_product_name");
}

void to_json(nlohmann::ordered_json& out, const MarketplaceVariantLinkDto& link) {
  out = nlohmann::ordered_json{
      {"id", link.id},
      {"marketplace_id", link.marketplace_id},
      {"marketplace_code", link.marketplace_code},
      {"marketplace_account_id", optional_json(link.marketplace_account_id)},
      {"product_id", link.product_id},
      {"variant_id", optional_json(link.variant_id)},
      {"external_product_id", link.external_product_id},
      {"marketplace_product_name", optional_json(link.marketplace_product_name)},
      {"barcode", optional_json(link.barcode)},
      {"sku", optional_json(link.sku)},
      {"match_source", link.match_source},
      {"status", link.status},
      {"local_product_name", link.local_product_name},
      {"local_variant_sku", optional_json(link.local_variant_sku)},
      {"local_variant_barcode", optional_json(link.local_variant_barcode)},
      {"local_variant_code", optional_json(link.local_variant_code)},
      {"updated_at", link.updated_at}};
}

void to_json(nlohmann::ordered_json& out, const SavePublishedProductManualMatchResult& result) {
  out = nlohmann::ordered_json{{"product_id", result.product_id},
                               {"variant_id", optional_json(result.variant_id)},
                               {"external_product_id", result.external_product_id},
                               {"message", result.message}};
}

// Does nothing when the table is there, so it can be called before each use. Otherwise it runs the
// SQL of the embedded migration again, which brings back the indexes too.
void ensure_marketplace_variant_links_table(SQLite::Database& db) {
  if (query_int64(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1",
                  std::string("marketplace_variant_links"))) {
    return;
  }
  // The result is used without comparing it to the end of the array, so the entry with
  // kLinksMigrationVersion has to remain in kEmbeddedMigrations.
  const auto* migration =
      std::find_if(database::kEmbeddedMigrations,
                   database::kEmbeddedMigrations + database::kEmbeddedMigrationCount,
                   [](const database::EmbeddedMigration& entry) {
                     return entry.version == kLinksMigrationVersion;
                   });
  db.exec(std::string(migration->sql));
}

std::vector<MarketplaceVariantLinkDto> list_marketplace_variant_links(
    const database::PoolHandle& db, const ListMarketplaceVariantLinksRequest& request) {
  database::PooledConnection connection = db->acquire();
  return account_links(*connection, request.account_id);
}

std::vector<MarketplaceVariantLinkDto> delete_marketplace_variant_link(
    const database::PoolHandle& db, const DeleteMarketplaceVariantLinkRequest& request) {
  if (request.id < 1) throw UserError("Silinecek eşleştirme seçilmeli.");
  database::PooledConnection connection = db->acquire();
  ensure_marketplace_variant_links_table(*connection);
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  // A missing link and a link without an account give the same empty result and the same error.
  // The account id has to be read before the row is deleted, because it decides which list is
  // returned.
  const auto account_id =
      query_int64(*connection,
                  "SELECT marketplace_account_id FROM marketplace_variant_links WHERE id = ?1 AND "
                  "marketplace_account_id IS NOT NULL",
                  request.id);
  if (!account_id) throw UserError("Eşleştirme kaydı bulunamadı veya hesap bilgisi eksik.");
  database::execute(*connection, "DELETE FROM marketplace_variant_links WHERE id = ?1", request.id);
  // Read inside the transaction, so the list already lacks the deleted link, and an exception
  // here, such as an account that no longer exists, rolls the deletion back. The table check it
  // repeats finds the table and returns at once.
  std::vector<MarketplaceVariantLinkDto> links = account_links(*connection, *account_id);
  transaction.commit();
  return links;
}

SavePublishedProductManualMatchResult save_published_product_manual_match(
    const database::PoolHandle& db, const SavePublishedProductManualMatchRequest& request) {
  if (request.account_id < 1) {
    throw UserError("Manuel eşleştirme için pazaryeri hesabı seçilmeli.");
  }
  if (request.local_product_id < 1) {
    throw UserError("Manuel eşleştirme için local ürün seçilmeli.");
  }
  database::PooledConnection connection = db->acquire();
  SQLite::Database& sql = *connection;
  // The marketplace's id and code are taken from this row, so the request cannot name a
  // marketplace that differs from the account's. An inactive account is accepted as well.
  const MarketplaceAccountContextRow account =
      load_marketplace_account_context(sql, request.account_id);
  if (!query_int64(sql, "SELECT 1 FROM products WHERE id = ?1", request.local_product_id)) {
    throw UserError("Seçilen local ürün bulunamadı.");
  }
  std::optional<std::int64_t> variant_id;
  if (request.local_variant_id) {
    // Asking for the product in the same query rejects a variant that exists but belongs to
    // another product.
    variant_id =
        query_int64(sql, "SELECT id FROM product_variants WHERE id = ?1 AND product_id = ?2",
                    *request.local_variant_id, request.local_product_id);
    if (!variant_id) throw UserError("Seçilen varyant bu ürüne ait değil.");
  } else {
    // Without a chosen variant the one with the lowest id is taken: of variants 12 and 15, it is
    // 12. A product that has no variants gives none, and the link then names the product only.
    variant_id = query_int64(
        sql, "SELECT id FROM product_variants WHERE product_id = ?1 ORDER BY id LIMIT 1",
        request.local_product_id);
  }
  const std::optional<std::string> external_id = listing_identifier(request);
  const std::optional<std::string> link_key = variant_link_key(
      request.barcode, request.sku, request.marketplace_product_id, request.product_main_id);
  // Both values are picked from the same four fields, only in a different order, so they are
  // missing together, namely when all four are absent or blank. The dereferences further down
  // depend on this check.
  if (!external_id || !link_key) {
    throw UserError(
        "Pazaryeri ürün kimliği bulunamadı. Barkod, SKU veya Trendyol ürün id bilgisi gerekli.");
  }
  ensure_marketplace_variant_links_table(sql);

  const std::string now = shared::now_rfc3339();
  SQLite::Transaction transaction(sql, SQLite::TransactionBehavior::IMMEDIATE);
  // Matching a listing again rewrites the row with the same key, including its product, variant
  // and account, even if the earlier link was not a manual one. COALESCE keeps the known name,
  // barcode or SKU when the request leaves it blank. created_at is missing from the update list so
  // that the first link's time survives.
  SQLite::Statement upsert(sql, R"(
    INSERT INTO marketplace_variant_links
      (marketplace_id, marketplace_code, marketplace_account_id, product_id, variant_id,
       external_product_id, external_variant_id, marketplace_product_name, barcode, sku,
       match_source, status, last_synced_at, created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'manual', 'active', ?11, ?11, ?11)
    ON CONFLICT (marketplace_id, external_product_id) DO UPDATE SET
      marketplace_code = excluded.marketplace_code,
      marketplace_account_id = excluded.marketplace_account_id,
      product_id = excluded.product_id,
      variant_id = excluded.variant_id,
      external_variant_id = excluded.external_variant_id,
      marketplace_product_name =
        COALESCE(excluded.marketplace_product_name, marketplace_product_name),
      barcode = COALESCE(excluded.barcode, barcode),
      sku = COALESCE(excluded.sku, sku),
      match_source = 'manual',
      status = 'active',
      last_synced_at = excluded.last_synced_at,
      updated_at = excluded.updated_at)");
  // Bound as NULL when blank, in which case the DELETE below matches nothing. When filled, it
  // equals the link key: a new link "869" replaces an older one stored under "P1" with barcode
  // "869".
  const std::optional<std::string> barcode = shared::trimmed_non_empty(request.barcode);
  // The values follow the order of ?1 to ?11, and now fills three time columns through ?11. The
  // local variant's id, written as text, also serves as external_variant_id.
  database::bind_values(upsert, account.marketplace_id, account.marketplace_code,
                        account.account_id, request.local_product_id, variant_id, *link_key,
                        variant_id ? std::optional(std::to_string(*variant_id)) : std::nullopt,
                        shared::trimmed_non_empty(request.marketplace_product_name), barcode,
                        shared::trimmed_non_empty(request.sku), now);
  upsert.exec();
  // A link written under the listing's shared id before its variants were linked apart now
  // gives way to the variant's own link.
  database::execute(sql, R"(
    DELETE FROM marketplace_variant_links
    WHERE marketplace_id = ?1 AND barcode = ?2 AND external_product_id != ?3)",
                    account.marketplace_id, barcode, *link_key);
  // Gets the listing's own identifier instead of the link key. It runs before the commit, so an
  // exception here undoes the link and the deletion as well.
  record_marketplace_product_sync(
      sql, {request.local_product_id, account.marketplace_id, account.marketplace_code,
            *external_id, "manual_matched", kManualMatchMessage, now, nullptr});
  transaction.commit();
  // external_product_id in the answer is the link key, the value under which the row was stored,
  // and so may be a barcode or SKU.
  return {request.local_product_id, variant_id, *link_key, kManualMatchMessage};
}

}  // namespace kalvento::core::marketplace_accounts
