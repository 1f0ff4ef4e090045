/*
 * Reads a source id from the job's payload, imports that feed source and turns the counts into the
 * run's result message.
 */
#include "core/jobs/import_xml_job.h"

#include <fmt/format.h>

#include "core/import/import_run.h"

namespace kalvento::core::jobs {

std::string run_import_xml_job(const JobContext& context, const JobDto& job) {
  // A missing or unreadable payload throws UserError here, so the run fails before anything is
  // imported.
  const auto payload = read_job_payload<ImportJobPayload>(job, kMissingImportPayload);
  const import::ImportResult result =
      import::import_xml_source_internal(context.profile, payload.source_id);
  std::string message = fmt::format("Import tamamlandi: {} basarili, {} hatali, batch #{}",
                                    result.imported_items, result.failed_items, result.batch_id);
  if (result.first_error_message)
    message += fmt::format(" Ilk hata: {}", *result.first_error_message);
  return message;
}

}  // namespace kalvento::core::jobs
