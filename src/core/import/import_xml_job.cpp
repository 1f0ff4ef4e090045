/*
 * Runs a feed import as a queued job and turns its outcome into one line of text. Enqueueing
 * stores only the source id in the payload; the handler reads it back later and passes it to the
 * import. The two meet through the job type constant, so a handler must be registered before a
 * queued import can be run.
 */
#include "core/import/import_xml_job.h"

#include <fmt/format.h>

#include "core/import/import_run.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/jobs/job_reads.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::import {

std::string run_import_xml_job(const jobs::JobContext& context, const jobs::JobDto& job) {
  // The source id comes from the payload alone; the import applies its default limit on listed
  // items, which the counts in the message do not depend on.
  const auto payload =
      jobs::read_job_payload<jobs::ImportJobPayload>(job, jobs::kMissingImportPayload);
  const ImportResult result = import_xml_source_internal(context.profile, payload.source_id);
  std::string message = fmt::format("Import tamamlandi: {} basarili, {} hatali, batch #{}",
                                    result.imported_items, result.failed_items, result.batch_id);
  if (result.first_error_message)
    message += fmt::format(" Ilk hata: {}", *result.first_error_message);
  return message;
}

jobs::JobDto enqueue_import_xml_source(const ProfileScope& profile, std::int64_t source_id) {
  // Checked before a connection is taken, so that a refused profile leaves no job row.
  profile.ensure_catalog_owner();
  const std::string now = shared::now_rfc3339();
  database::PooledConnection connection = profile.db->acquire();
  const std::int64_t id =
      job_queue::insert_job(*connection, job_queue::kImportXmlJob, job_queue::kUserImportPriority,
                            payload_text(jobs::ImportJobPayload{source_id}),
                            std::string("xml_source"), source_id, now, now);
  return jobs::get_job(*connection, id);
}

void register_job_handlers() {
  jobs::register_job_handler(job_queue::kImportXmlJob, {run_import_xml_job});
}

}  // namespace kalvento::core::import
