#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/jobs/job_records.h"
#include "core/price_stock/marketplace_payload.h"
#include "core/profile_scope.h"

namespace kalvento::core::jobs {

// The publication state of one product on one marketplace (`product_marketplace_syncs`, one row
// per pair in the profile's own database), as the marketplace jobs write it on `db`, a connection
// of that database. Each write is one
// upsert at the current time; values a write does not carry (an external id, a batch id or
// status, a snapshot) keep what the row holds.

// A publish outcome, with the snapshot of what was sent when there is one; the batch check time
// is now when a batch id is given, else cleared.
void record_publish_sync(const ProfileScope& profile, SQLite::Database& db, std::int64_t product_id,
                         std::int64_t marketplace_id, const std::string& marketplace_code,
                         const std::optional<std::string>& external_product_id,
                         const std::optional<price_stock::MarketplaceLiveSnapshot>& snapshot,
                         const std::string& status, const std::string& message,
                         const std::optional<std::string>& batch_id,
                         const std::optional<std::string>& batch_status);

// A price and stock outcome, with the snapshot of what was sent when there is one.
void record_price_stock_sync(const ProfileScope& profile, SQLite::Database& db,
                             std::int64_t product_id, std::int64_t marketplace_id,
                             const std::string& marketplace_code,
                             const std::optional<price_stock::MarketplaceLiveSnapshot>& snapshot,
                             const std::string& status, const std::string& message,
                             const std::optional<std::string>& batch_id,
                             const std::optional<std::string>& batch_status);

// A batch check's outcome on the columns of its operation ("publish_product" or
// "sync_price_stock"); any other operation fails with "Desteklenmeyen batch operasyonu: {}".
void record_batch_result(const ProfileScope& profile, SQLite::Database& db,
                         const std::string& marketplace_code, const std::string& operation,
                         const std::string& status, const std::string& message,
                         const std::string& batch_id, const std::string& batch_status,
                         std::int64_t product_id, std::int64_t marketplace_id);

// A failed run of a publish or price and stock job: the operation's status "failed" with the
// error as its message; batch columns and snapshot stay. Fails with the job type's missing-
// payload text or the JSON reader's text when the payload does not read.
void record_failed_marketplace_sync(const ProfileScope& profile, SQLite::Database& db,
                                    const JobDto& job, const std::string& error);

}  // namespace kalvento::core::jobs
