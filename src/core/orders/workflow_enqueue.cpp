/*
 * Turns one call into four job rows that share a clamped limit, a payload text and a timestamp,
 * then reads each row back by its id over the same connection to build the answer.
 */
#include "core/orders/workflow_enqueue.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/jobs/job_reads.h"
#include "core/orders/workflow_jobs.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::orders {
namespace {

constexpr std::int64_t kMaxWorkflowLimit = 100;

// The array's order is the order of insertion and of the answer, and the numbers 80 to 83 rise
// with it. A step added between two others needs both its place and its priority chosen to match.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 4> kWorkflowJobs = {{
    {job_queue::kImportOrdersJob, 80},
    {job_queue::kCreateInvoiceDraftsJob, 81},
    {job_queue::kIssueDraftInvoicesJob, 82},
    {job_queue::kSubmitInvoiceLinksJob, 83},
}};

}  // namespace

std::vector<jobs::JobDto> enqueue_orders_invoice_workflow(const database::PoolHandle& db,
                                                          std::int64_t limit) {
  // A limit out of range is adjusted, not refused: 0 becomes 1 and 250 becomes 100.
  const std::string payload = payload_text(
      OrdersInvoiceWorkflowJobPayload{std::clamp<std::int64_t>(limit, 1, kMaxWorkflowLimit)});
  const std::string now = shared::now_rfc3339();
  database::PooledConnection connection = db->acquire();
  std::vector<std::int64_t> ids;
  for (const auto& [job_type, priority] : kWorkflowJobs) {
    ids.push_back(job_queue::insert_job(*connection, job_type, priority, payload,
                                        std::string("orders_invoice_workflow"), std::nullopt, now,
                                        now));
  }
  std::vector<jobs::JobDto> queued;
  for (const std::int64_t id : ids) queued.push_back(jobs::get_job(*connection, id));
  return queued;
}

}  // namespace kalvento::core::orders
