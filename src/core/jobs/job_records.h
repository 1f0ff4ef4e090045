#pragma once

#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared/json_errors.h"
#include "platform/user_error.h"

namespace kalvento::core::jobs {

// What a run of an import job fails with when it carries no payload.
inline constexpr std::string_view kMissingImportPayload = "Import job payload bulunamadi.";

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
  // (core/job_panel/job_outcomes.h); none for every other job.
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

// The payload of an `import_xml` job, which the runner's periodic feed checks queue and the
// import room runs. Every room keeps the payload records of its own job types beside their
// handlers; each is written as compact JSON with its keys in the record's order and read in any
// key order.
struct ImportJobPayload {
  std::int64_t source_id = 0;
};

std::string payload_text(const ImportJobPayload& payload);
ImportJobPayload payload_from_json(const nlohmann::json& in, const ImportJobPayload*);

// The payload text as a JSON object; a text that is no JSON object fails with the JSON reader's
// description of the fault.
nlohmann::json payload_object(const std::string& text);

// Reads the job's payload as `Payload`, by the `payload_from_json` of the payload's own room: none
// fails with `missing_text`, a text that is no JSON object of the record's fields with the JSON
// reader's description of the fault.
template <typename Payload>
Payload read_job_payload(const JobDto& job, std::string_view missing_text) {
  if (!job.payload) throw UserError(std::string(missing_text));
  try {
    return payload_from_json(payload_object(*job.payload), static_cast<const Payload*>(nullptr));
  } catch (const std::exception& error) {
    throw UserError(shared::json_error_text(error));
  }
}

}  // namespace kalvento::core::jobs
