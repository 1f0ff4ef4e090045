/*
 * Runs the order and invoice workflow as background jobs. Each handler takes the limit out of its
 * job's JSON payload, gives it to one batch function and returns a Turkish sentence built from the
 * batch's counts and message. The three invoice steps also append a short list of the rows they
 * handled. No handler calls the next one: each works on the profile's database through its own
 * batch, and registration ties each handler to its job type.
 */
#include "core/orders/workflow_jobs.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>

#include "core/job_queue/job_types.h"
#include "core/orders/order_import.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::orders {
namespace {

// Bounds only the list in the message; the counts beside it still cover the whole batch.
constexpr std::size_t kSummarizedResults = 5;
// The same window a user's import gets when it names no number of days.
constexpr std::int64_t kWorkflowImportDays = 7;

// Works for any result type with an invoice_id and an order_id, which lets the three batches share
// it. Seven results give five entries and no sign that two were left out.
template <typename Result>
std::string summarize(std::string_view label, const std::vector<Result>& results) {
  if (results.empty()) return "";
  std::vector<std::string> items;
  for (std::size_t k = 0; k < results.size() && k < kSummarizedResults; ++k) {
    items.push_back(fmt::format("#{}/sipariş#{}", results[k].invoice_id, results[k].order_id));
  }
  return fmt::format("{}: {}.", label, fmt::join(items, ", "));
}

}  // namespace

// The key must match the one payload_from_json requires. A limit of 25 is stored as {"limit":25}.
std::string payload_text(const OrdersInvoiceWorkflowJobPayload& payload) {
  return nlohmann::ordered_json{{"limit", payload.limit}}.dump();
}

// The unnamed pointer is never read. Its type tells this overload from those of other payloads,
// since C++ cannot overload on the return type alone.
OrdersInvoiceWorkflowJobPayload payload_from_json(const nlohmann::json& in,
                                                  const OrdersInvoiceWorkflowJobPayload*) {
  return {shared::required_field<std::int64_t>(in, "limit")};
}

// Returns the limit as stored, without a range check; the clamp to 1..100 happens when the
// workflow is queued.
std::int64_t parse_orders_invoice_job_payload(const jobs::JobDto& job,
                                              std::string_view missing_text) {
  return jobs::read_job_payload<OrdersInvoiceWorkflowJobPayload>(job, missing_text).limit;
}

std::string summarize_invoice_draft_results(
    const std::vector<invoices::InvoiceDraftResultDto>& drafts) {
  // The label starts with a space because the job's message places this text directly after the
  // batch's own. With no drafts the result is empty, so no stray space or label is left behind.
  return summarize(" Taslaklar", drafts);
}

std::string summarize_invoice_issue_results(
    const std::vector<invoices::InvoiceIssueResultDto>& invoices) {
  return summarize(" Belgeler", invoices);
}

std::string summarize_invoice_submission_results(
    const std::vector<invoices::InvoiceMarketplaceSubmissionResultDto>& submissions) {
  return summarize(" Gönderimler", submissions);
}

std::string run_import_orders_job(const jobs::JobContext& context, const jobs::JobDto& job) {
  using namespace std::chrono;
  // Kept signed for the message. The fetch option is unsigned, where a plain cast would turn -1
  // into 18446744073709551615, hence the floor of 0 below.
  const std::int64_t limit =
      parse_orders_invoice_job_payload(job, "Sipariş import job payload bulunamadi.");
  const std::int64_t now_ms = duration_cast<milliseconds>(shared::now().time_since_epoch()).count();
  marketplaces::MarketplaceOrderFetchOptions options;
  options.end_date_ms = now_ms;
  // Both ends come from one clock reading, so the window is exactly 7 days, or 604,800,000 ms.
  options.start_date_ms = now_ms - duration_cast<milliseconds>(days(kWorkflowImportDays)).count();
  // The payload's limit goes to the adapters as it is; none is negative.
  options.limit = static_cast<std::uint64_t>(std::max<std::int64_t>(limit, 0));
  // The null progress emitter means the import reports no events; the returned text carries the
  // outcome.
  const MarketplaceOrderImportResult result =
      import_marketplace_orders_internal(context.profile.db, context.keyring, nullptr, options);
  return fmt::format("Sipariş import tamamlandı: limit={}, {} pazaryeri, {} sipariş, {} kalem. {}",
                     limit, result.marketplace_count, result.order_count, result.item_count,
                     result.message);
}

std::string run_create_invoice_drafts_job(const jobs::JobContext& context,
                                          const jobs::JobDto& job) {
  const std::int64_t limit =
      parse_orders_invoice_job_payload(job, "Fatura taslak job payload bulunamadi.");
  const invoices::InvoiceDraftBatchResultDto batch =
      invoices::create_invoice_drafts_for_pending_orders_internal(context.profile.db, limit);
  return fmt::format("Fatura taslak job tamamlandı: limit={}, {} oluşturuldu, {} atlandı. {}{}",
                     limit, batch.created_count, batch.skipped_count, batch.message,
                     summarize_invoice_draft_results(batch.drafts));
}

std::string run_issue_draft_invoices_job(const jobs::JobContext& context, const jobs::JobDto& job) {
  const std::int64_t limit =
      parse_orders_invoice_job_payload(job, "Fatura belge job payload bulunamadi.");
  const invoices::InvoiceIssueBatchResultDto batch =
      invoices::issue_draft_invoices_internal(context.profile.db, limit);
  return fmt::format("Fatura belge job tamamlandı: limit={}, {} belgeye çevrildi, {} atlandı. {}{}",
                     limit, batch.issued_count, batch.skipped_count, batch.message,
                     summarize_invoice_issue_results(batch.invoices));
}

// Unlike the draft and issue steps, this one also passes the keyring on to its batch.
std::string run_submit_invoice_links_job(const jobs::JobContext& context, const jobs::JobDto& job) {
  const std::int64_t limit =
      parse_orders_invoice_job_payload(job, "Fatura link gönderim job payload bulunamadi.");
  // The same batch as the command's: one selection, one skip rule.
  const invoices::InvoiceMarketplaceSubmissionBatchResultDto batch =
      invoices::submit_issued_invoices_to_marketplace_internal(context.profile.db, context.keyring,
                                                               limit);
  // Here batch.invoices holds submission results, one per entry in the appended list.
  return fmt::format(
      "Fatura link gönderim job tamamlandı: limit={}, {} gönderildi, {} atlandı. {}{}", limit,
      batch.submitted_count, batch.skipped_count, batch.message,
      summarize_invoice_submission_results(batch.invoices));
}

// These are the same four job types that the enqueue table inserts, so a type added there needs a
// handler here too.
void register_job_handlers() {
  jobs::register_job_handler(job_queue::kImportOrdersJob, {run_import_orders_job});
  jobs::register_job_handler(job_queue::kCreateInvoiceDraftsJob, {run_create_invoice_drafts_job});
  jobs::register_job_handler(job_queue::kIssueDraftInvoicesJob, {run_issue_draft_invoices_job});
  jobs::register_job_handler(job_queue::kSubmitInvoiceLinksJob, {run_submit_invoice_links_job});
}

}  // namespace kalvento::core::orders
