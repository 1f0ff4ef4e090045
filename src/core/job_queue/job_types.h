/*
 * Holds the texts stored in `jobs.job_type` and the priorities stored beside them; changing a text
 * leaves rows already stored under the old one.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace kalvento::core::job_queue {

// The job types and the priority each producer gives its type: the lower number runs first.
inline constexpr std::string_view kImportXmlJob = "import_xml";
// kQueuedPublishJobsSql and release_running_jobs spell this text out in their SQL, so it must
// change there too.
inline constexpr std::string_view kPublishProductJob = "publish_product";
inline constexpr std::string_view kSyncPriceStockJob = "sync_price_stock";
inline constexpr std::string_view kCheckMarketplaceBatchJob = "check_marketplace_batch";
inline constexpr std::string_view kImportOrdersJob = "import_orders";
inline constexpr std::string_view kCreateInvoiceDraftsJob = "create_invoice_drafts";
inline constexpr std::string_view kIssueDraftInvoicesJob = "issue_draft_invoices";
inline constexpr std::string_view kSubmitInvoiceLinksJob = "submit_invoice_links";

// A user's import at 50 goes ahead of a scheduled one at 60, which ties with publishing.
inline constexpr std::int64_t kUserImportPriority = 50;
inline constexpr std::int64_t kScheduledImportPriority = 60;
inline constexpr std::int64_t kPublishPriority = 60;
inline constexpr std::int64_t kPriceStockPriority = 70;
inline constexpr std::int64_t kBatchCheckPriority = 75;

}  // namespace kalvento::core::job_queue
