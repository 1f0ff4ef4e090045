/*
 * Turns draft invoices into issued ones, singly or as a batch. The path runs through
 * try_issue_invoice: it reads the invoice joined with its order, picks the provider, builds the
 * request, claims the draft, calls the provider and stores the answer. The `status` column is the
 * state callers share: "draft" becomes "issuing" and then the status the provider returned, or
 * "draft" again after a failure. The claim has to follow the last step that can refuse the invoice
 * and precede the provider call. The batch collects ids first and sends them one by one down the
 * same path.
 */
#include "core/invoices/invoice_issuing.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <optional>

#include "core/database/sql_values.h"
#include "core/invoices/invoice_batch.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {
namespace {

using database::optional_double;
using database::optional_text;
using shared::Failure;
using shared::FailureKind;

// Used both for the early status check and for a lost claim, so the caller gets the same refusal
// whether the draft was gone before or during the attempt.
constexpr const char* kNotADraft = "Taslak olmayan fatura belgeye çevrilemez.";

// An invoice with the order it belongs to.
struct InvoiceIssueRow {
  // issue_row fills these members by position, so their order has to match its SELECT list.
  // Neighbours of the same type could be swapped without a compile error.
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::optional<std::string> provider_code;
  std::string invoice_type;
  std::string status;
  std::string marketplace_order_id;
  std::optional<std::string> order_number;
  std::optional<std::string> buyer_name;
  std::optional<std::string> buyer_tax_number;
  std::optional<std::string> buyer_email;
  std::optional<std::string> buyer_phone;
  std::optional<std::string> shipping_address;
  std::optional<std::string> billing_address;
  double gross_total = 0;
  double tax_total = 0;
  double discount_total = 0;
  std::string currency;
};

std::optional<InvoiceIssueRow> issue_row(SQLite::Database& db, std::int64_t invoice_id) {
  // The inner join means an invoice whose order row is absent gives no row, which the caller
  // reports just like an unknown id.
  SQLite::Statement query(db, R"(
    SELECT v.id, v.order_id, v.provider_code, v.invoice_type, v.status, o.marketplace_order_id,
           o.order_number, o.buyer_name, o.buyer_tax_number, o.buyer_email, o.buyer_phone,
           o.shipping_address, o.billing_address, o.gross_total, o.tax_total, o.discount_total,
           o.currency
    FROM invoices v
    JOIN marketplace_orders o ON o.id = v.order_id
    WHERE v.id = ?1)");
  query.bind(1, invoice_id);
  if (!query.executeStep()) return std::nullopt;
  return InvoiceIssueRow{query.getColumn(0).getInt64(),      query.getColumn(1).getInt64(),
                         optional_text(query.getColumn(2)),  query.getColumn(3).getString(),
                         query.getColumn(4).getString(),     query.getColumn(5).getString(),
                         optional_text(query.getColumn(6)),  optional_text(query.getColumn(7)),
                         optional_text(query.getColumn(8)),  optional_text(query.getColumn(9)),
                         optional_text(query.getColumn(10)), optional_text(query.getColumn(11)),
                         optional_text(query.getColumn(12)), query.getColumn(13).getDouble(),
                         query.getColumn(14).getDouble(),    query.getColumn(15).getDouble(),
                         query.getColumn(16).getString()};
}

InvoiceIssueRequest issue_request(const InvoiceIssueRow& row, std::vector<InvoiceIssueLine> lines,
                                  const std::string& issued_at) {
  // Filled by position as well. The billing address goes before the shipping address here, the
  // reverse of InvoiceIssueRow.
  return {row.invoice_id,
          row.order_id,
          row.marketplace_order_id,
          row.order_number,
          row.invoice_type,
          row.currency,
          issued_at,
          row.buyer_name,
          row.buyer_tax_number,
          row.buyer_email,
          row.buyer_phone,
          row.billing_address,
          row.shipping_address,
          row.gross_total,
          row.tax_total,
          row.discount_total,
          std::move(lines)};
}

// Takes the draft for this caller alone; false when it is no longer a draft.
bool claim_draft(SQLite::Database& db, std::int64_t invoice_id) {
  // Test and change are one statement, so no other caller can slip in between. If two callers try
  // the same draft, the first changes 1 row and gets true; the second matches 0 rows and gets
  // false.
  SQLite::Statement claim(
      db, "UPDATE invoices SET status = 'issuing' WHERE id = ?1 AND status = 'draft'");
  claim.bind(1, invoice_id);
  return claim.exec() == 1;
}

// Gives the claim back after a failure. A failure of this write itself leaves the claim to the
// recovery of interrupted work, and the caller reports the first failure.
void release_claim(const database::PoolHandle& db, std::int64_t invoice_id) noexcept {
  // The callers are inside their own catch blocks, and an exception leaving this noexcept function
  // would end the process. A fresh connection is needed because the one that made the claim went
  // back to the pool before the provider call.
  try {
    database::PooledConnection connection = db->acquire();
    // The condition on "issuing" keeps an invoice that has already reached another status from
    // being turned back into a draft.
    database::execute(*connection,
                      "UPDATE invoices SET status = 'draft' WHERE id = ?1 AND status = 'issuing'",
                      invoice_id);
  } catch (const std::exception&) {
  }
}

void store_issued(const database::PoolHandle& db, const InvoiceIssueRow& row,
                  const InvoiceIssueResponse& response, const std::string& issued_at) {
  database::PooledConnection connection = db->acquire();
  // Both updates commit together, so the invoice and its order cannot disagree. IMMEDIATE takes
  // the write lock at the start rather than at the first update. If anything throws before the
  // commit, the transaction rolls back and the invoice is still "issuing", the state release_claim
  // looks for.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  // The provider's answer decides the code and status stored here, while the order below gets the
  // fixed value "issued".
  database::execute(*connection, R"(
    UPDATE invoices
    SET provider_code = ?1, invoice_number = ?2, status = ?3, document_url = ?4, issued_at = ?5,
        updated_at = ?5
    WHERE id = ?6)",
                    response.provider_code, response.invoice_number, response.status,
                    response.document_url, issued_at, row.invoice_id);
  database::execute(*connection,
                    "UPDATE marketplace_orders SET invoice_status = 'issued', updated_at = ?1 "
                    "WHERE id = ?2",
                    issued_at, row.order_id);
  transaction.commit();
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const InvoiceIssueResultDto& invoice) {
  out = nlohmann::ordered_json{{"invoice_id", invoice.invoice_id},
                               {"order_id", invoice.order_id},
                               {"invoice_number", invoice.invoice_number},
                               {"document_url", invoice.document_url},
                               {"status", invoice.status},
                               {"message", invoice.message}};
}

void to_json(nlohmann::ordered_json& out, const InvoiceIssueBatchResultDto& batch) {
  // The nested invoices are converted by the overload above; ordered_json keeps the keys in the
  // order written here.
  out = nlohmann::ordered_json{{"issued_count", batch.issued_count},
                               {"skipped_count", batch.skipped_count},
                               {"message", batch.message},
                               {"invoices", batch.invoices}};
}

std::vector<InvoiceIssueLine> invoice_issue_lines_for_order(SQLite::Database& db,
                                                            std::int64_t order_id) {
  SQLite::Statement query(db, R"(
    SELECT marketplace_line_id, sku, barcode, product_name, quantity, unit_price, tax_rate,
           tax_amount, line_total
    FROM marketplace_order_items WHERE order_id = ?1 ORDER BY id ASC)");
  query.bind(1, order_id);
  // An order without items gives an empty vector, not an error.
  std::vector<InvoiceIssueLine> lines;
  while (query.executeStep()) {
    lines.push_back({optional_text(query.getColumn(0)), optional_text(query.getColumn(1)),
                     optional_text(query.getColumn(2)), query.getColumn(3).getString(),
                     query.getColumn(4).getInt64(), query.getColumn(5).getDouble(),
                     optional_double(query.getColumn(6)), query.getColumn(7).getDouble(),
                     query.getColumn(8).getDouble()});
  }
  return lines;
}

shared::Outcome<InvoiceIssueResultDto> try_issue_invoice(const database::PoolHandle& db,
                                                         std::int64_t invoice_id) {
  // Declared outside the block below because they are still needed after its connection has gone
  // back to the pool.
  std::optional<InvoiceIssueRow> row;
  std::unique_ptr<InvoiceProviderAdapter> provider;
  InvoiceIssueRequest request;
  // Taken once, before the provider call, so the request and the stored row carry the same issue
  // time.
  const std::string issued_at = shared::now_rfc3339();
  {
    database::PooledConnection connection = db->acquire();
    row = issue_row(*connection, invoice_id);
    if (!row) throw UserError("Fatura bulunamadı.");
    // Spares the remaining work for an obvious non-draft. It does not settle the matter, since the
    // status can still change before claim_draft.
    if (row->status != "draft") return Failure{FailureKind::Rejected, kNotADraft};
    try {
      // Looked up before the claim, so an unsupported code can return without anything to give
      // back.
      provider = invoice_provider_adapter_for(row->provider_code);
    } catch (const UserError& unsupported) {
      return Failure{FailureKind::Permanent, unsupported.what()};
    }
    request =
        issue_request(*row, invoice_issue_lines_for_order(*connection, row->order_id), issued_at);
    if (!claim_draft(*connection, invoice_id)) return Failure{FailureKind::Rejected, kNotADraft};
  }

  // The provider is called with no connection held: a real one answers over the network.
  InvoiceIssueResponse response;
  try {
    response = provider->issue_invoice(std::move(request));
    // Inside the try so that a failed write also gives the claim back, not just a failed provider
    // call.
    store_issued(db, *row, response, issued_at);
  } catch (const UserError& refused) {
    release_claim(db, invoice_id);
    return Failure{FailureKind::Permanent, refused.what()};
  } catch (...) {
    // Errors other than UserError keep their type and reach the caller; in a batch they end the
    // loop.
    release_claim(db, invoice_id);
    throw;
  }
  return InvoiceIssueResultDto{invoice_id,
                               row->order_id,
                               response.invoice_number,
                               response.document_url,
                               response.status,
                               fmt::format("Fatura belgeye çevrildi: #{}", invoice_id)};
}

InvoiceIssueResultDto issue_invoice_internal(const database::PoolHandle& db,
                                             std::int64_t invoice_id) {
  return try_issue_invoice(db, invoice_id).value_or_throw();
}

InvoiceIssueBatchResultDto issue_draft_invoices_internal(const database::PoolHandle& db,
                                                         std::int64_t limit) {
  // The ids are read in full and the statement and connection closed before the loop, because
  // try_issue_invoice acquires its own connection and updates the table being queried.
  std::vector<std::int64_t> invoice_ids;
  {
    database::PooledConnection connection = db->acquire();
    SQLite::Statement query(*connection, R"(
      SELECT id FROM invoices WHERE status = 'draft' ORDER BY updated_at ASC, id ASC LIMIT ?1)");
    query.bind(1, invoice_batch_size(limit));
    while (query.executeStep()) invoice_ids.push_back(query.getColumn(0).getInt64());
  }
  InvoiceIssueBatchResultDto batch;
  for (const std::int64_t invoice_id : invoice_ids) {
    // A draft another caller took after the query comes back Rejected and is counted as skipped.
    // With 5 ids, one taken elsewhere and one refused by its provider, the counts are 3 issued and
    // 2 skipped.
    shared::Outcome<InvoiceIssueResultDto> issued = try_issue_invoice(db, invoice_id);
    if (issued.ok()) {
      batch.invoices.push_back(issued.value());
      continue;
    }
    ++batch.skipped_count;
    // A Rejected invoice was no longer a draft when tried, so it needs no new place in the queue.
    if (issued.failure().kind == FailureKind::Permanent) {
      // To the back of the queue: the next batches reach the drafts that can be issued first.
      database::PooledConnection connection = db->acquire();
      // By now the invoice is normally a draft again, either never claimed or released. The status
      // condition leaves it alone if another caller has claimed it since.
      database::execute(*connection,
                        "UPDATE invoices SET updated_at = ?1 WHERE id = ?2 AND status = 'draft'",
                        shared::now_rfc3339(), invoice_id);
    }
  }
  batch.issued_count = batch.invoices.size();
  batch.message = fmt::format("{} fatura belgeye çevrildi.", batch.issued_count);
  return batch;
}

}  // namespace kalvento::core::invoices
