/*
 * Sends the document links of issued invoices to their marketplaces, singly or as a batch.
 * try_submit_invoice_to_marketplace reads the invoice and account, checks them, claims the
 * invoice, calls the adapter and records the outcome. The claim is the status "sending", which
 * returns to "issued" after success and failure alike; the outcome itself lives in the submission
 * status and message. A link prepared only locally is also recorded as "submitted" and is told
 * apart by its message, so it can be claimed again later. The batch uses the same path, skips
 * rejected invoices and stops at other failures.
 */
#include "core/invoices/invoice_links.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "core/database/failure_text.h"
#include "core/database/sql_values.h"
#include "core/invoices/invoice_batch.h"
#include "core/invoices/invoice_provider.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/security/credential_store.h"
#include "core/shared/ascii_case.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {
namespace {

using database::optional_int64;
using database::optional_text;
using shared::Failure;
using shared::FailureKind;

constexpr const char* kNotIssued = "Issued olmayan fatura pazaryerine gönderilemez.";
constexpr const char* kAlreadySubmitted = "Fatura pazaryerine zaten gönderilmiş.";

// The marketplace of an order with its newest active account, when it has one.
struct InvoiceMarketplaceContextRow {
  // The first two members come from the marketplace itself. The optional ones come from the joined
  // account and are all unset when there is no active one.
  std::int64_t marketplace_id = 0;
  std::string code;
  std::optional<std::int64_t> account_id;
  std::optional<std::string> credentials_encrypted;
  std::optional<std::string> settings;
};

std::optional<InvoiceSubmissionRow> submission_row(SQLite::Database& db, std::int64_t invoice_id) {
  SQLite::Statement query(db, R"(
    SELECT v.id, v.order_id, o.marketplace_id, o.marketplace_code, o.marketplace_order_id,
           v.provider_code, v.invoice_number, v.status, v.document_url,
           v.marketplace_submission_status, v.marketplace_submission_message
    FROM invoices v
    JOIN marketplace_orders o ON o.id = v.order_id
    WHERE v.id = ?1)");
  query.bind(1, invoice_id);
  if (!query.executeStep()) return std::nullopt;
  // Filled by position, so the SELECT list and the members of InvoiceSubmissionRow have to keep
  // the same order.
  return InvoiceSubmissionRow{query.getColumn(0).getInt64(),     query.getColumn(1).getInt64(),
                              query.getColumn(2).getInt64(),     query.getColumn(3).getString(),
                              query.getColumn(4).getString(),    optional_text(query.getColumn(5)),
                              optional_text(query.getColumn(6)), query.getColumn(7).getString(),
                              optional_text(query.getColumn(8)), optional_text(query.getColumn(9)),
                              optional_text(query.getColumn(10))};
}

InvoiceMarketplaceContextRow marketplace_context_row(SQLite::Database& db,
                                                     std::int64_t marketplace_id) {
  // The test for an active account sits in the join, not in WHERE, so a marketplace without one
  // still gives a row with empty account columns. The sorting picks the account updated last; if
  // accounts 4 and 7 share the same `updated_at`, 7 wins.
  SQLite::Statement query(db, R"(
    SELECT m.id, m.code, a.id, a.credentials_encrypted, a.settings
    FROM marketplaces m
    LEFT JOIN marketplace_accounts a ON a.marketplace_id = m.id AND a.is_active = 1
    WHERE m.id = ?1
    ORDER BY a.updated_at DESC, a.id DESC
    LIMIT 1)");
  query.bind(1, marketplace_id);
  // Reached only when the marketplace itself is absent, as a missing account still gives a row.
  if (!query.executeStep()) database::throw_row_not_found();
  return {query.getColumn(0).getInt64(), query.getColumn(1).getString(),
          optional_int64(query.getColumn(2)), optional_text(query.getColumn(3)),
          optional_text(query.getColumn(4))};
}

bool is_http_url(std::string_view url) {
  const std::string lowered = shared::ascii_lowercase(url.substr(0, 8));
  return (lowered.starts_with("http://") && url.size() > 7) ||
         (lowered.starts_with("https://") && url.size() > 8);
}

// Recorded "submitted" and really sent: a link only prepared locally may still go out.
bool link_sent(const InvoiceSubmissionRow& row) {
  // An unset submission status compares unequal to "submitted", so an invoice never tried counts
  // as not sent.
  return row.marketplace_submission_status == "submitted" &&
         !is_locally_prepared_link(row.marketplace_submission_message.value_or(""));
}

// Only invoices of a real provider reach a live marketplace: a test invoice there would give the
// buyer a number and link that no tax office knows.
bool is_test_invoice(const InvoiceSubmissionRow& row) {
  // An unset provider code does not equal the mock code, so the link decides then. A missing link,
  // or one that is not http or https, also makes it a test invoice.
  return row.provider_code == kMockProviderCode || !is_http_url(row.document_url.value_or(""));
}

// Where a failed attempt finds the invoice: refused before the claim, or claimed by this caller.
enum class AttemptStage { BeforeClaim, Claimed };

// Records a refused or failed attempt: submission "failed" with the text, a new `updated_at`, and
// the status "issued" (a claim given back). Another caller's claim is left alone.
void record_failed_attempt(SQLite::Database& db, std::int64_t invoice_id,
                           const std::string& message, AttemptStage stage) {
  // The added condition keeps a link that was really sent from being overwritten as failed, even
  // if the status matches.
  SQLite::Statement update(db, fmt::format(R"(
    UPDATE invoices
    SET status = 'issued', marketplace_submission_status = 'failed',
        marketplace_submission_message = ?1, updated_at = ?2
    WHERE id = ?3 AND status = ?4 AND {})",
                                           link_not_sent_condition()));
  const std::string now = shared::now_rfc3339();
  database::bind_values(update, message, now, invoice_id,
                        stage == AttemptStage::Claimed ? "sending" : "issued");
  // No row changed means the invoice is in another state than this caller assumed, so its order
  // must stay untouched too.
  if (update.exec() == 0) return;
  // A link only prepared had moved its order to "submitted"; failing to send it for real leaves
  // the order issued, unless another of its links did reach the marketplace.
  SQLite::Statement order(db, fmt::format(R"(
    UPDATE marketplace_orders SET invoice_status = 'issued', updated_at = ?1
    WHERE id = (SELECT order_id FROM invoices WHERE id = ?2) AND invoice_status = 'submitted'
      AND NOT EXISTS (SELECT 1 FROM invoices
                      WHERE order_id = marketplace_orders.id AND {}))",
                                          link_sent_condition()));
  database::bind_values(order, now, invoice_id);
  order.exec();
}

// Takes the issued invoice for this caller alone; false when it is no longer issued and unsent.
bool claim_for_sending(SQLite::Database& db, std::int64_t invoice_id) {
  // The condition accepts an invoice whose link was only prepared locally, which is how such a
  // link can go out later. The status test in the same statement lets just one of several callers
  // succeed.
  SQLite::Statement claim(db, fmt::format(R"(
    UPDATE invoices SET status = 'sending'
    WHERE id = ?1 AND status = 'issued' AND {})",
                                          link_not_sent_condition()));
  claim.bind(1, invoice_id);
  return claim.exec() == 1;
}

// The refusal of an invoice that is not (or no longer) issued and unsent.
Failure not_sendable(const InvoiceSubmissionRow& row) {
  // An invoice in "sending" is held by another caller and falls through to the "not issued" text,
  // even if an earlier link was prepared for it.
  if (row.status == "issued" && link_sent(row)) {
    return {FailureKind::Rejected, kAlreadySubmitted};
  }
  return {FailureKind::Rejected, kNotIssued};
}

void store_submitted(const database::PoolHandle& db, const InvoiceSubmissionRow& row,
                     const std::string& message, const std::string& now) {
  database::PooledConnection connection = db->acquire();
  // Ending the claim, recording the submission and moving the order happen in one transaction. If
  // any of it fails, the invoice stays "sending", which is the state the caller's failure handling
  // expects.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  database::execute(*connection, R"(
    UPDATE invoices
    SET status = 'issued', marketplace_submission_status = 'submitted',
        marketplace_submission_message = ?1, updated_at = ?2
    WHERE id = ?3)",
                    message, now, row.invoice_id);
  database::execute(*connection,
                    "UPDATE marketplace_orders SET invoice_status = 'submitted', updated_at = ?1 "
                    "WHERE id = ?2",
                    now, row.order_id);
  transaction.commit();
}

// The error that ends a batch, with the number of links it sent before: those stay sent, and the
// user should not think the whole batch was lost. Links only prepared locally were not sent.
std::string with_sent_count(const std::string& error,
                            const std::vector<InvoiceMarketplaceSubmissionResultDto>& before) {
  // With three earlier results of which one was only prepared locally, the number reported is 2.
  // When nothing was sent, the error is passed on unchanged.
  const auto sent = std::count_if(before.begin(), before.end(),
                                  [](const auto& result) { return !result.link_prepared_locally; });
  if (sent == 0) return error;
  return fmt::format("{} (Hatadan önce {} fatura pazaryerine gönderildi.)", error, sent);
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const InvoiceMarketplaceSubmissionResultDto& result) {
  // The status is "submitted" for sent and for prepared links alike, so `link_prepared_locally` is
  // what tells a reader of the JSON which it was.
  out = nlohmann::ordered_json{{"invoice_id", result.invoice_id},
                               {"order_id", result.order_id},
                               {"status", result.status},
                               {"message", result.message},
                               {"link_prepared_locally", result.link_prepared_locally}};
}

std::string submission_batch_message(std::size_t sent, std::size_t prepared) {
  constexpr const char* kNotLive = "canlı gönderim kapalı olduğu için pazaryerine gönderilmedi.";
  // Also covers the empty batch: 0 sent and 0 prepared reads as 0 invoices sent. With 0 and 3 the
  // next text is used, with 2 and 1 the last one, which names both numbers.
  if (prepared == 0) return fmt::format("{} fatura pazaryerine gönderildi.", sent);
  if (sent == 0) return fmt::format("{} fatura linki hazırlandı; {}", prepared, kNotLive);
  return fmt::format("{} fatura pazaryerine gönderildi; {} fatura linki hazırlandı, {}", sent,
                     prepared, kNotLive);
}

void to_json(nlohmann::ordered_json& out, const InvoiceMarketplaceSubmissionBatchResultDto& batch) {
  out = nlohmann::ordered_json{{"submitted_count", batch.submitted_count},
                               {"skipped_count", batch.skipped_count},
                               {"message", batch.message},
                               {"invoices", batch.invoices}};
}

void ensure_invoice_ready_for_marketplace_submission(const InvoiceSubmissionRow& row) {
  // Gathers the missing fields before throwing, so the user sees them in one message. Values of
  // nothing but whitespace count as missing. Once this returns, the invoice number and document
  // link are known to be set, and the caller dereferences them on that ground.
  std::vector<std::string> missing;
  if (shared::trim_whitespace(row.marketplace_order_id).empty()) {
    missing.emplace_back("pazaryeri sipariş id");
  }
  if (!shared::trimmed_non_empty(row.invoice_number)) missing.emplace_back("fatura numarası");
  if (!shared::trimmed_non_empty(row.document_url)) missing.emplace_back("fatura belge linki");
  if (!missing.empty()) {
    throw UserError(fmt::format("Fatura linki pazaryerine gönderilemez. Eksik/hatalı alanlar: {}",
                                fmt::join(missing, ", ")));
  }
}

shared::Outcome<InvoiceMarketplaceSubmissionResultDto> try_submit_invoice_to_marketplace(
    const database::PoolHandle& db, platform::Keyring& keyring, std::int64_t invoice_id) {
  std::optional<InvoiceSubmissionRow> row;
  InvoiceMarketplaceContextRow account;
  {
    database::PooledConnection connection = db->acquire();
    row = submission_row(*connection, invoice_id);
    if (!row) throw UserError("Fatura bulunamadı.");
    // These checks give an early and exact refusal. The claim further down repeats the status and
    // not-sent conditions in SQL, because the row can change after this read.
    if (row->status != "issued") return Failure{FailureKind::Rejected, kNotIssued};
    if (link_sent(*row)) {
      return Failure{FailureKind::Rejected, kAlreadySubmitted};
    }
    try {
      ensure_invoice_ready_for_marketplace_submission(*row);
    } catch (const UserError& incomplete) {
      // Turned into a Rejected outcome so that a batch skips the incomplete invoice; as an
      // exception it would end the batch.
      return Failure{FailureKind::Rejected, incomplete.what()};
    }
    account = marketplace_context_row(*connection, row->marketplace_id);
  }

  // Adapter and credentials are resolved before the claim, so an exception from either leaves the
  // invoice "issued" with nothing to undo.
  const std::unique_ptr<marketplaces::MarketplaceAdapter> adapter =
      marketplaces::marketplace_adapter_for(row->marketplace_code);
  const marketplaces::MarketplaceAccountContext context{
      account.account_id, account.marketplace_id, account.code,
      security::resolve_credentials(keyring, account.credentials_encrypted), account.settings};
  // Taken before the marketplace call and later stored on both the invoice and its order.
  const std::string now = shared::now_rfc3339();
  marketplaces::MarketplaceInvoiceSubmissionPayload payload{
      row->invoice_id, row->order_id, row->marketplace_order_id, *row->invoice_number,
      *row->document_url};

  {
    database::PooledConnection connection = db->acquire();
    if (sends_invoice_links_live(context.settings) && is_test_invoice(*row)) {
      const std::string refusal =
          fmt::format("Test faturası canlı pazaryerine gönderilemez: #{}", invoice_id);
      // Recording the refusal also renews `updated_at`, which puts this invoice behind the others
      // in the batch query, sorted by that column.
      record_failed_attempt(*connection, invoice_id, refusal, AttemptStage::BeforeClaim);
      return Failure{FailureKind::Rejected, refusal};
    }
    if (!claim_for_sending(*connection, invoice_id)) {
      // The claim was lost, so the row is read again to word the refusal by the invoice's present
      // state. If it has vanished, the row read at the start is used.
      const std::optional<InvoiceSubmissionRow> now_row = submission_row(*connection, invoice_id);
      return not_sendable(now_row.value_or(*row));
    }
  }

  // The marketplace is called with no connection held.
  std::string message;
  try {
    const marketplaces::MarketplaceInvoiceSubmissionResult sent =
        adapter->submit_invoice_link(context, std::move(payload));
    // This text is stored as the submission message, and is_locally_prepared_link later reads it
    // to tell a prepared link from a sent one. Changing its form affects link_sent as well.
    message = fmt::format("{}: {}", sent.marketplace_code, sent.message);
  } catch (const UserError& refused) {
    database::PooledConnection connection = db->acquire();
    record_failed_attempt(*connection, invoice_id, refused.what(), AttemptStage::Claimed);
    // Transient, unlike the refusals above, makes a batch stop here instead of going on to the
    // next invoice.
    return Failure{FailureKind::Transient, refused.what()};
  } catch (const std::exception& failed) {
    database::PooledConnection connection = db->acquire();
    // Gives the claim back and keeps the failure's text with the invoice before the original
    // exception goes on to the caller.
    record_failed_attempt(*connection, invoice_id, database::failure_text(failed),
                          AttemptStage::Claimed);
    throw;
  }
  // Kept apart from the adapter call because here the call has already returned without an error,
  // and just the local record failed.
  try {
    store_submitted(db, *row, message, now);
  } catch (const std::exception& failed) {
    // The marketplace may hold the link already; the invoice says so rather than stay claimed.
    try {
      database::PooledConnection connection = db->acquire();
      record_failed_attempt(*connection, invoice_id, database::failure_text(failed),
                            AttemptStage::Claimed);
    } catch (const std::exception&) {
    }
    // Outside the inner handler, so it rethrows the storing error; a second failure while
    // recording it is dropped.
    throw;
  }
  // Worked out before `message` is moved into the result, since the moved-from text could no
  // longer be tested.
  const bool prepared_locally = is_locally_prepared_link(message);
  return InvoiceMarketplaceSubmissionResultDto{invoice_id, row->order_id, "submitted",
                                               std::move(message), prepared_locally};
}

InvoiceMarketplaceSubmissionResultDto submit_invoice_to_marketplace_internal(
    const database::PoolHandle& db, platform::Keyring& keyring, std::int64_t invoice_id) {
  return try_submit_invoice_to_marketplace(db, keyring, invoice_id).value_or_throw();
}

InvoiceMarketplaceSubmissionBatchResultDto submit_issued_invoices_to_marketplace_internal(
    const database::PoolHandle& db, platform::Keyring& keyring, std::int64_t limit) {
  std::vector<std::int64_t> invoice_ids;
  {
    database::PooledConnection connection = db->acquire();
    // Invoices without a number or link are left out here. Blank values still pass and are
    // rejected one by one later. The 2 given to the condition is the number of the parameter bound
    // below and has to stay in step with it.
    SQLite::Statement query(*connection, fmt::format(R"(
      SELECT v.id FROM invoices v
      JOIN marketplace_orders o ON o.id = v.order_id
      WHERE v.status = 'issued' AND v.document_url IS NOT NULL AND v.invoice_number IS NOT NULL
        AND {}
      ORDER BY v.updated_at ASC, v.id ASC
      LIMIT ?1)",
                                                     link_awaiting_marketplace_condition(2)));
    query.bind(1, invoice_batch_size(limit));
    query.bind(2, live_invoice_marketplaces(*connection));
    while (query.executeStep()) invoice_ids.push_back(query.getColumn(0).getInt64());
  }
  InvoiceMarketplaceSubmissionBatchResultDto batch;
  for (const std::int64_t invoice_id : invoice_ids) {
    // Wrapped in an optional so that the outcome can be assigned inside the try and examined after
    // it.
    std::optional<shared::Outcome<InvoiceMarketplaceSubmissionResultDto>> sent;
    try {
      sent = try_submit_invoice_to_marketplace(db, keyring, invoice_id);
    } catch (const UserError& failed) {
      // Covers UserErrors thrown instead of returned, such as an invoice deleted since the query.
      // Exceptions of other types leave the batch without the added count.
      throw UserError(with_sent_count(failed.what(), batch.invoices));
    }
    if (sent->ok()) {
      batch.invoices.push_back(sent->value());
    } else if (sent->failure().kind == FailureKind::Rejected) {
      ++batch.skipped_count;
    } else {
      // A returned failure other than Rejected ends the batch as a UserError, so later invoices
      // are not tried.
      throw UserError(with_sent_count(sent->failure().message, batch.invoices));
    }
  }
  // Counts sent and prepared links together, while the message separates them: with 5 results of
  // which 2 were prepared, this is 5 and the message speaks of 3 sent and 2 prepared.
  batch.submitted_count = batch.invoices.size();
  const auto prepared = static_cast<std::size_t>(
      std::count_if(batch.invoices.begin(), batch.invoices.end(),
                    [](const auto& sent) { return sent.link_prepared_locally; }));
  batch.message = submission_batch_message(batch.submitted_count - prepared, prepared);
  return batch;
}

}  // namespace kalvento::core::invoices
