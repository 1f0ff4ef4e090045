/*
 * Turns job records into JSON for the front-end, and the import payload into stored text and back.
 * Reading goes through payload_object, which ensures a JSON object, and then the payload_from_json
 * overload of the wanted record; both report faults by throwing, and read_job_payload turns these
 * into a UserError.
 */
#include "core/jobs/job_records.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/shared/json_fields.h"

namespace kalvento::core::jobs {

using nlohmann::json;
using nlohmann::ordered_json;
using shared::optional_json;

void to_json(ordered_json& out, const JobDto& job) {
  // An ordered object keeps its keys as inserted, so the order of these assignments is the order
  // of the output.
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

std::string payload_text(const ImportJobPayload& payload) {
  // A source id of 7 is stored as {"source_id":7}.
  return ordered_json{{"source_id", payload.source_id}}.dump();
}

// The unnamed pointer carries no data and is passed as null; its type alone picks the overload for
// the wanted record.
ImportJobPayload payload_from_json(const json& in, const ImportJobPayload*) {
  return {shared::required_field<std::int64_t>(in, "source_id")};
}

json payload_object(const std::string& text) {
  // Text that is no JSON throws here. Valid JSON of another kind passes and is refused below:
  // "[1]" gives "invalid type: array, expected a payload object".
  json in = json::parse(text);
  if (!in.is_object()) {
    throw std::invalid_argument(
        fmt::format("invalid type: {}, expected a payload object", in.type_name()));
  }
  return in;
}

}  // namespace kalvento::core::jobs
