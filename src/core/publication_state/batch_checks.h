#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/publication_state/publication_state.h"

namespace kalvento::core::publication_state {

// A submission the marketplace takes as a batch is checked again later by a
// `check_marketplace_batch` job, at most ten times, until the batch ends.

inline constexpr int kBatchCheckDelaySeconds = 30;
inline constexpr std::int64_t kMaxBatchChecks = 10;

// What a batch check fails with when it carries no payload.
inline constexpr std::string_view kMissingBatchCheckPayload =
    "Batch kontrol job payload bulunamadi.";

// The payload of a `check_marketplace_batch` job: the batch of the operation ("publish_product"
// or "sync_price_stock") that sent the product to the marketplace, and the number of this check,
// from 1.
struct CheckMarketplaceBatchJobPayload {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  std::string operation;
  std::string batch_request_id;
  std::int64_t check_count = 0;
  // What the submission sent, when it was the whole listing: the publication's snapshot once the
  // batch succeeds. A batch the marketplace refuses leaves the snapshot it last confirmed. Written
  // under the key "snapshot" only when present; a check queued by hand carries none.
  std::optional<MarketplaceLiveSnapshot> snapshot = std::nullopt;
  // The barcode each variant went under (variant id → barcode), for a price and stock batch whose
  // result names its items by barcode. Written under the key "sent_barcodes" as
  // [{"variant_id", "barcode"}, …] only when there is one; a check queued by hand carries none.
  std::map<std::int64_t, std::string> sent_barcodes = {};
};

std::string payload_text(const CheckMarketplaceBatchJobPayload& payload);
CheckMarketplaceBatchJobPayload payload_from_json(const nlohmann::json& in,
                                                  const CheckMarketplaceBatchJobPayload*);

// Queues the check of a batch, due in 30 seconds, or at `due_at`.
void enqueue_marketplace_batch_check(SQLite::Database& db,
                                     const CheckMarketplaceBatchJobPayload& payload);
std::int64_t enqueue_marketplace_batch_check_at(SQLite::Database& db, std::int64_t product_id,
                                                std::int64_t marketplace_id,
                                                const std::string& operation,
                                                const std::string& batch_request_id,
                                                std::int64_t check_count,
                                                const std::string& due_at);

// Whether a marketplace's batch status says the batch is still open: its Unicode lower case
// contains "pending", "submitted", "progress" or "created".
bool is_pending_batch_status(std::string_view status);

}  // namespace kalvento::core::publication_state
