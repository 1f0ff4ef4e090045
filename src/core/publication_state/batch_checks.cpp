/*
 * Queues the follow-up checks of marketplace batches and converts their payload to and from the
 * JSON text stored with the job. Both enqueue functions build on payload_text and insert the same
 * job type at the same priority, differing in how the due time is set and which optional parts can
 * be carried. payload_from_json reads back what payload_text wrote, so a key changed in one must
 * change in the other. A separate status test tells whether a batch is still open.
 */
#include "core/publication_state/batch_checks.h"

#include <array>
#include <chrono>

#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/unicode_case.h"

namespace kalvento::core::publication_state {

std::string payload_text(const CheckMarketplaceBatchJobPayload& payload) {
  nlohmann::ordered_json out{{"product_id", payload.product_id},
                             {"marketplace_id", payload.marketplace_id},
                             {"operation", payload.operation},
                             {"batch_request_id", payload.batch_request_id},
                             {"check_count", payload.check_count}};
  if (payload.snapshot) {
    out["snapshot"] = {{"sale_price", payload.snapshot->sale_price},
                       {"stock_quantity", payload.snapshot->stock_quantity},
                       {"currency", payload.snapshot->currency},
                       {"listing_status", payload.snapshot->listing_status}};
  }
  // Sent as an array of objects because JSON object keys are strings, while this keeps variant ids
  // numeric. The map yields them in ascending id order, so equal payloads give equal text.
  if (!payload.sent_barcodes.empty()) {
    nlohmann::ordered_json& sent = out["sent_barcodes"] = nlohmann::ordered_json::array();
    for (const auto& [variant_id, barcode] : payload.sent_barcodes) {
      sent.push_back({{"variant_id", variant_id}, {"barcode", barcode}});
    }
  }
  return out.dump();
}

// The unnamed pointer is never read; only its type matters, to tell overloads of this name apart.
CheckMarketplaceBatchJobPayload payload_from_json(const nlohmann::json& in,
                                                  const CheckMarketplaceBatchJobPayload*) {
  using shared::required_field;
  // Values are matched to the struct's fields by position. The first two have the same type, so
  // swapping them would still compile and mix up product and marketplace.
  CheckMarketplaceBatchJobPayload payload{required_field<std::int64_t>(in, "product_id"),
                                          required_field<std::int64_t>(in, "marketplace_id"),
                                          required_field<std::string>(in, "operation"),
                                          required_field<std::string>(in, "batch_request_id"),
                                          required_field<std::int64_t>(in, "check_count")};
  // A snapshot that is absent or not an object leaves the field empty, whereas an object must
  // supply all four values.
  if (const auto found = in.find("snapshot"); found != in.end() && found->is_object()) {
    payload.snapshot =
        MarketplaceLiveSnapshot{required_field<double>(*found, "sale_price"),
                                required_field<std::int64_t>(*found, "stock_quantity"),
                                required_field<std::string>(*found, "currency"),
                                required_field<std::string>(*found, "listing_status")};
  }
  if (const auto found = in.find("sent_barcodes"); found != in.end() && found->is_array()) {
    for (const nlohmann::json& sent : *found) {
      // emplace keeps the first entry for a repeated variant: with variant 7 listed under "A" and
      // then "B", "A" stays.
      payload.sent_barcodes.emplace(required_field<std::int64_t>(sent, "variant_id"),
                                    required_field<std::string>(sent, "barcode"));
    }
  }
  return payload;
}

// check_count is stored as given and not compared with kMaxBatchChecks, so that limit rests with
// the caller.
void enqueue_marketplace_batch_check(SQLite::Database& db,
                                     const CheckMarketplaceBatchJobPayload& payload) {
  // A check queued at 10:00:00 falls due at 10:00:30, written in UTC.
  const std::string due_at =
      shared::rfc3339_utc(shared::now() + std::chrono::seconds(kBatchCheckDelaySeconds));
  job_queue::insert_job(db, job_queue::kCheckMarketplaceBatchJob, job_queue::kBatchCheckPriority,
                        payload_text(payload), "product", payload.product_id, due_at,
                        shared::now_rfc3339());
}

// due_at goes to the queue unparsed, so it should have the same RFC 3339 UTC form as the other
// function's due time. The payload leaves snapshot and sent_barcodes at their empty defaults,
// which keeps both keys out of the JSON. The result is the value insert_job returns.
std::int64_t enqueue_marketplace_batch_check_at(SQLite::Database& db, std::int64_t product_id,
                                                std::int64_t marketplace_id,
                                                const std::string& operation,
                                                const std::string& batch_request_id,
                                                std::int64_t check_count,
                                                const std::string& due_at) {
  const CheckMarketplaceBatchJobPayload payload{product_id, marketplace_id, operation,
                                                batch_request_id, check_count};
  return job_queue::insert_job(db, job_queue::kCheckMarketplaceBatchJob,
                               job_queue::kBatchCheckPriority, payload_text(payload), "product",
                               product_id, due_at, shared::now_rfc3339());
}

// The words match anywhere in the status: "IN_PROGRESS" becomes "in_progress" and counts as open
// through "progress", while "COMPLETED" contains none of them. An empty or unknown status counts
// as no longer open.
bool is_pending_batch_status(std::string_view status) {
  const std::string lowered = shared::default_lowercase(status);
  constexpr std::array<std::string_view, 4> kOpenWords = {"pending", "submitted", "progress",
                                                          "created"};
  for (const std::string_view word : kOpenWords) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kalvento::core::publication_state
