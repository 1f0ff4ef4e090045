#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::jobs {

// What a run of each type fails with when its job carries no payload.
inline constexpr std::string_view kMissingImportPayload = "Import job payload bulunamadi.";
inline constexpr std::string_view kMissingPublishPayload = "Publish job payload bulunamadi.";
inline constexpr std::string_view kMissingPriceStockPayload = "Fiyat/stok job payload bulunamadi.";
inline constexpr std::string_view kMissingBatchCheckPayload =
    "Batch kontrol job payload bulunamadi.";

// The job as the front-end sees it: the row, with the names of the product, marketplace and feed
// source its payload names (null when the payload lacks the key or the row is gone).
struct JobDto {
  std::int64_t id = 0;
  std::string job_type;
  std::string status;
  std::int64_t priority = 0;
  std::optional<std::string> payload;
  std::optional<std::string> related_entity_type;
  std::optional<std::int64_t> related_entity_id;
  std::int64_t attempt_count = 0;
  std::int64_t max_attempts = 0;
  std::optional<std::string> next_run_at;
  std::optional<std::string> locked_at;
  std::optional<std::string> locked_by;
  std::optional<std::string> error_message;
  std::optional<std::string> product_name;
  std::optional<std::string> marketplace_name;
  std::optional<std::string> xml_source_name;
  std::string created_at;
  std::string updated_at;
  // What the marketplace made of the product the job handed over, as its publication records it
  // (job_outcomes.h); none for every other job.
  std::optional<std::string> publication_status;
  std::optional<std::string> publication_batch_status;
  std::optional<std::string> publication_message;
};

void to_json(nlohmann::ordered_json& out, const JobDto& job);

// The outcome of one runner step: the job read back after the run, and the run's message (its
// error text when the run failed).
struct JobRunResult {
  JobDto job;
  std::string message;
};

void to_json(nlohmann::ordered_json& out, const JobRunResult& result);

// The payloads. Written as compact JSON with the keys in the order below; read in any key order,
// since the feed side writes its price and stock payloads with sorted keys.

struct ImportJobPayload {
  std::int64_t source_id = 0;
};

struct PublishProductJobPayload {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
};

struct SyncPriceStockJobPayload {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  bool force_stock_zero = false;
  std::string scope = "price_stock";
  // The only variants to send; empty: every variant of the product.
  std::vector<std::int64_t> variant_ids = {};
};

struct CheckMarketplaceBatchJobPayload {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  std::string operation;
  std::string batch_request_id;
  std::int64_t check_count = 0;
};

struct OrdersInvoiceWorkflowJobPayload {
  std::int64_t limit = 0;
};

// The scope a price and stock payload without one takes.
std::string default_price_stock_scope();

std::string payload_text(const ImportJobPayload& payload);
std::string payload_text(const PublishProductJobPayload& payload);
std::string payload_text(const SyncPriceStockJobPayload& payload);
std::string payload_text(const CheckMarketplaceBatchJobPayload& payload);
std::string payload_text(const OrdersInvoiceWorkflowJobPayload& payload);

// Reads the job's payload: none fails with `missing_text`, a text that is no JSON object of the
// record's fields with the JSON reader's description of the fault.
template <typename Payload>
Payload read_job_payload(const JobDto& job, std::string_view missing_text);

}  // namespace kalvento::core::jobs
