#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/invoices/invoice_drafts.h"
#include "core/invoices/invoice_issuing.h"
#include "core/invoices/invoice_links.h"
#include "core/jobs/job_handlers.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::orders {

// The four jobs of the order and invoice workflow (import the orders, make drafts, issue them,
// send their links): each hands its payload's limit to one batch and turns the batch's result
// into the job's message. A batch's error fails the job; what the batch did before it stays.

// The payload of the four jobs: the limit of rows each batch takes.
struct OrdersInvoiceWorkflowJobPayload {
  std::int64_t limit = 0;
};

std::string payload_text(const OrdersInvoiceWorkflowJobPayload& payload);
OrdersInvoiceWorkflowJobPayload payload_from_json(const nlohmann::json& in,
                                                  const OrdersInvoiceWorkflowJobPayload*);

// The payload's limit; a job without payload fails with `missing_text`.
std::int64_t parse_orders_invoice_job_payload(const jobs::JobDto& job,
                                              std::string_view missing_text);

// The first five results as "#{invoice id}/sipariş#{order id}", after the label and ": ", ended
// with "."; empty for no result.
std::string summarize_invoice_draft_results(
    const std::vector<invoices::InvoiceDraftResultDto>& drafts);
std::string summarize_invoice_issue_results(
    const std::vector<invoices::InvoiceIssueResultDto>& invoices);
std::string summarize_invoice_submission_results(
    const std::vector<invoices::InvoiceMarketplaceSubmissionResultDto>& submissions);

std::string run_import_orders_job(const jobs::JobContext& context, const jobs::JobDto& job);
std::string run_create_invoice_drafts_job(const jobs::JobContext& context, const jobs::JobDto& job);
std::string run_issue_draft_invoices_job(const jobs::JobContext& context, const jobs::JobDto& job);
std::string run_submit_invoice_links_job(const jobs::JobContext& context, const jobs::JobDto& job);

// Registers the four handlers with the job runner.
void register_job_handlers();

}  // namespace kalvento::core::orders
