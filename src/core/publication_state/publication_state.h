#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/profile_scope.h"

namespace kalvento::core::publication_state {

// The publication state of one product on one marketplace (`product_marketplace_syncs`, one row
// per pair in the profile's own database), as the marketplace jobs write it on `db`, a connection
// of that database. Each write is one
// upsert at the current time; values a write does not carry (an external id, a batch id or
// status, a snapshot) keep what the row holds.

// What a submission leaves on the marketplace: the lowest price, the total stock, the first
// variant's currency and whether the listing is on sale.
struct MarketplaceLiveSnapshot {
  double sale_price = 0;
  std::int64_t stock_quantity = 0;
  std::string currency;
  std::string listing_status;
};

// A publish outcome, with the snapshot of what was sent when there is one; the batch check time
// is now when a batch id is given, else cleared.
void record_publish_sync(const ProfileScope& profile, SQLite::Database& db, std::int64_t product_id,
                         std::int64_t marketplace_id, const std::string& marketplace_code,
                         const std::optional<std::string>& external_product_id,
                         const std::optional<MarketplaceLiveSnapshot>& snapshot,
                         const std::string& status, const std::string& message,
                         const std::optional<std::string>& batch_id,
                         const std::optional<std::string>& batch_status);

// A price and stock outcome, with the snapshot of what was sent when there is one.
void record_price_stock_sync(const ProfileScope& profile, SQLite::Database& db,
                             std::int64_t product_id, std::int64_t marketplace_id,
                             const std::string& marketplace_code,
                             const std::optional<MarketplaceLiveSnapshot>& snapshot,
                             const std::string& status, const std::string& message,
                             const std::optional<std::string>& batch_id,
                             const std::optional<std::string>& batch_status);

// A batch check's outcome on the columns of its operation ("publish_product" or
// "sync_price_stock"), with the snapshot of what the batch sent when it succeeded and carried
// one; any other operation fails with "Desteklenmeyen batch operasyonu: {}".
void record_batch_result(const ProfileScope& profile, SQLite::Database& db,
                         const std::string& marketplace_code, const std::string& operation,
                         const std::string& status, const std::string& message,
                         const std::string& batch_id, const std::string& batch_status,
                         std::int64_t product_id, std::int64_t marketplace_id,
                         const std::optional<MarketplaceLiveSnapshot>& snapshot);

// A failed run of a publish or of a price and stock job: the operation's status "failed" with the
// error as its message; batch columns and snapshot stay.
void record_publish_failure(const ProfileScope& profile, SQLite::Database& db,
                            std::int64_t product_id, std::int64_t marketplace_id,
                            const std::string& error);
void record_price_stock_failure(const ProfileScope& profile, SQLite::Database& db,
                                std::int64_t product_id, std::int64_t marketplace_id,
                                const std::string& error);

}  // namespace kalvento::core::publication_state
