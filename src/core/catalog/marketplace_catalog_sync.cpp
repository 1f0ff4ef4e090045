/*
 * Fetches a marketplace's catalog through its adapter and stores it in the local cache. The
 * marketplace row supplies the code that picks the adapter, and the fetched payload then passes to
 * the write functions inside one transaction.
 */
#include "core/catalog/marketplace_catalog_sync.h"

#include <SQLiteCpp/Transaction.h>

#include <vector>

#include "core/catalog/marketplace_catalog_cache.h"
#include "core/catalog/marketplace_catalog_writes.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::catalog {

void to_json(nlohmann::ordered_json& out, const CatalogSyncResult& result) {
  out = nlohmann::ordered_json::object();
  out["marketplace_id"] = result.marketplace_id;
  out["marketplace_name"] = result.marketplace_name;
  out["adapter_code"] = result.adapter_code;
  out["account_id"] = shared::optional_json(result.account_id);
  out["category_count"] = result.category_count;
  out["brand_count"] = result.brand_count;
  out["synced_at"] = result.synced_at;
}

CatalogSyncResult sync_marketplace_catalog(const ProfileScope& profile, platform::Keyring& keyring,
                                           std::int64_t marketplace_id) {
  profile.ensure_catalog_owner();
  const MarketplaceDto marketplace = get_marketplace(profile.db, marketplace_id);
  const auto account = marketplace_accounts::newest_active_account(profile.db, marketplace.id);
  // Without an active account the context still carries the marketplace's id and code; only the
  // account fields stay empty.
  const marketplaces::MarketplaceAccountContext context =
      account ? marketplace_accounts::account_context(keyring, *account)
              : marketplaces::MarketplaceAccountContext{
                    std::nullopt, marketplace.id, marketplace.code, std::nullopt, std::nullopt};
  const auto adapter = marketplaces::marketplace_adapter_for(marketplace.code);
  const marketplaces::MarketplaceCatalogPayload payload = adapter->fetch_catalog(context);
  // Taken once, after the fetch, so that all rows of this sync carry the same time.
  const std::string synced_at = shared::now_rfc3339();

  std::vector<std::string> leaves;
  for (const auto& category : payload.categories) {
    if (category.is_leaf) leaves.push_back(category.marketplace_category_id);
  }
  {
    // The block ends the transaction and returns the connection before the result is built.
    // IMMEDIATE takes the write lock up front, so no other writer can change the rows between the
    // lookups and the writes that depend on them. If a step throws, the transaction's destructor
    // rolls back what was written.
    database::PooledConnection connection = profile.db->acquire();
    SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
    upsert_marketplace_categories(*connection, marketplace.id, payload.categories, synced_at);
    upsert_marketplace_brands(*connection, marketplace.id, payload.brands, synced_at);
    seed_default_category_attributes(*connection, marketplace.id, leaves, synced_at);
    transaction.commit();
  }
  // The counts are payload sizes, so an id that the payload holds twice counts as two although it
  // ends up in one row.
  return {marketplace.id,     marketplace.name,          adapter->code(),
          context.account_id, payload.categories.size(), payload.brands.size(),
          synced_at};
}

}  // namespace kalvento::core::catalog
