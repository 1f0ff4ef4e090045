#include "core/jobs/job_records.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/price_stock/job_payload.h"
#include "core/shared/json_errors.h"
#include "core/shared/json_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::jobs {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using shared::optional_field;
using shared::optional_json;
using shared::required_field;

ImportJobPayload parse(const json& in, ImportJobPayload*) {
  return {required_field<std::int64_t>(in, "source_id")};
}

PublishProductJobPayload parse(const json& in, PublishProductJobPayload*) {
  return {required_field<std::int64_t>(in, "product_id"),
          required_field<std::int64_t>(in, "marketplace_id")};
}

SyncPriceStockJobPayload parse(const json& in, SyncPriceStockJobPayload*) {
  return {required_field<std::int64_t>(in, "product_id"),
          required_field<std::int64_t>(in, "marketplace_id"),
          optional_field<bool>(in, "force_stock_zero").value_or(false),
          optional_field<std::string>(in, "scope").value_or(default_price_stock_scope()),
          optional_field<std::vector<std::int64_t>>(in, "variant_ids")
              .value_or(std::vector<std::int64_t>{})};
}

CheckMarketplaceBatchJobPayload parse(const json& in, CheckMarketplaceBatchJobPayload*) {
  return {required_field<std::int64_t>(in, "product_id"),
          required_field<std::int64_t>(in, "marketplace_id"),
          required_field<std::string>(in, "operation"),
          required_field<std::string>(in, "batch_request_id"),
          required_field<std::int64_t>(in, "check_count")};
}

OrdersInvoiceWorkflowJobPayload parse(const json& in, OrdersInvoiceWorkflowJobPayload*) {
  return {required_field<std::int64_t>(in, "limit")};
}

}  // namespace

void to_json(ordered_json& out, const JobDto& job) {
  out = ordered_json::object();
  out["id"] = job.id;
  out["job_type"] = job.job_type;
  out["status"] = job.status;
  out["priority"] = job.priority;
  out["payload"] = optional_json(job.payload);
  out["related_entity_type"] = optional_json(job.related_entity_type);
  out["related_entity_id"] = optional_json(job.related_entity_id);
  out["attempt_count"] = job.attempt_count;
  out["max_attempts"] = job.max_attempts;
  out["next_run_at"] = optional_json(job.next_run_at);
  out["locked_at"] = optional_json(job.locked_at);
  out["locked_by"] = optional_json(job.locked_by);
  out["error_message"] = optional_json(job.error_message);
  out["product_name"] = optional_json(job.product_name);
  out["marketplace_name"] = optional_json(job.marketplace_name);
  out["xml_source_name"] = optional_json(job.xml_source_name);
  out["created_at"] = job.created_at;
  out["updated_at"] = job.updated_at;
  out["publication_status"] = optional_json(job.publication_status);
  out["publication_batch_status"] = optional_json(job.publication_batch_status);
  out["publication_message"] = optional_json(job.publication_message);
}

void to_json(ordered_json& out, const JobRunResult& result) {
  out = ordered_json::object();
  out["job"] = result.job;
  out["message"] = result.message;
}

std::string default_price_stock_scope() { return "price_stock"; }

std::string payload_text(const ImportJobPayload& payload) {
  return ordered_json{{"source_id", payload.source_id}}.dump();
}

std::string payload_text(const PublishProductJobPayload& payload) {
  return ordered_json{{"product_id", payload.product_id},
                      {"marketplace_id", payload.marketplace_id}}
      .dump();
}

std::string payload_text(const SyncPriceStockJobPayload& payload) {
  return price_stock::sync_price_stock_payload(
      {payload.product_id, payload.marketplace_id, payload.variant_ids}, payload.force_stock_zero,
      payload.scope, price_stock::PayloadKeyOrder::Record);
}

std::string payload_text(const CheckMarketplaceBatchJobPayload& payload) {
  return ordered_json{{"product_id", payload.product_id},
                      {"marketplace_id", payload.marketplace_id},
                      {"operation", payload.operation},
                      {"batch_request_id", payload.batch_request_id},
                      {"check_count", payload.check_count}}
      .dump();
}

std::string payload_text(const OrdersInvoiceWorkflowJobPayload& payload) {
  return ordered_json{{"limit", payload.limit}}.dump();
}

template <typename Payload>
Payload read_job_payload(const JobDto& job, std::string_view missing_text) {
  if (!job.payload) throw UserError(std::string(missing_text));
  try {
    const json in = json::parse(*job.payload);
    if (!in.is_object()) {
      throw std::invalid_argument(
          fmt::format("invalid type: {}, expected a payload object", in.type_name()));
    }
    return parse(in, static_cast<Payload*>(nullptr));
  } catch (const std::exception& error) {
    throw UserError(shared::json_error_text(error));
  }
}

template ImportJobPayload read_job_payload<ImportJobPayload>(const JobDto&, std::string_view);
template PublishProductJobPayload read_job_payload<PublishProductJobPayload>(const JobDto&,
                                                                             std::string_view);
template SyncPriceStockJobPayload read_job_payload<SyncPriceStockJobPayload>(const JobDto&,
                                                                             std::string_view);
template CheckMarketplaceBatchJobPayload read_job_payload<CheckMarketplaceBatchJobPayload>(
    const JobDto&, std::string_view);
template OrdersInvoiceWorkflowJobPayload read_job_payload<OrdersInvoiceWorkflowJobPayload>(
    const JobDto&, std::string_view);

}  // namespace kalvento::core::jobs
