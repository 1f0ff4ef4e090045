/*
 * Turns pending marketplace orders into draft invoices, one order or a batch at a time. A single
 * draft reads the order and its lines into a readiness row, derives from it the labels of what is
 * missing and, when there are none, inserts the invoice and moves the order out of 'pending' in
 * one transaction. The batch pages through the pending orders and runs that same step on each, so
 * every draft commits on its own. Refusals travel as Outcome values, which lets the batch count
 * them where the single-order command throws.
 */
#include "core/invoices/invoice_drafts.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <utility>

#include "core/database/sql_values.h"
#include "core/invoices/invoice_batch.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {
namespace {

using database::optional_text;
using shared::Failure;
using shared::FailureKind;

bool blank(const std::optional<std::string>& text) {
  return !text || shared::trim_whitespace(*text).empty();
}

// None means there is no such order; an order without lines still gives a row, with item_count 0,
// and is refused later through its label. It reads on the caller's connection, so what it sees
// belongs to the caller's transaction.
std::optional<InvoiceDraftReadinessRow> readiness_row(SQLite::Database& db, std::int64_t order_id) {
  SQLite::Statement order(db, R"(
    SELECT buyer_name, shipping_address, billing_address, currency, gross_total
    FROM marketplace_orders WHERE id = ?1)");
  order.bind(1, order_id);
  if (!order.executeStep()) return std::nullopt;
  InvoiceDraftReadinessRow row{optional_text(order.getColumn(0)), optional_text(order.getColumn(1)),
                               optional_text(order.getColumn(2)), order.getColumn(3).getString(),
                               order.getColumn(4).getDouble()};
  SQLite::Statement lines(db, R"(
    SELECT product_name, quantity, unit_price, line_total
    FROM marketplace_order_items WHERE order_id = ?1)");
  lines.bind(1, order_id);
  while (lines.executeStep()) {
    ++row.item_count;
    // An invalid line counts in both totals: three lines, one of them with quantity 0, give
    // item_count 3 and invalid_item_count 1.
    if (is_invalid_invoice_line(lines.getColumn(0).getString(), lines.getColumn(1).getInt64(),
                                lines.getColumn(2).getDouble(), lines.getColumn(3).getDouble())) {
      ++row.invalid_item_count;
    }
  }
  return row;
}

// The pending orders come in pages of this many, oldest first.
constexpr std::size_t kPendingOrderPage = 100;

// Carries just the two sort keys of the page query, because the last order of a page becomes the
// starting point of the next.
struct PendingOrder {
  std::int64_t id = 0;
  std::string placed_at;  // `ordered_at`, or `updated_at` without one
};

// The next page of pending orders in the batch's order, after the given place and id.
std::vector<PendingOrder> pending_orders_after(
    const database::PoolHandle& db,
    const std::optional<std::pair<std::string, std::int64_t>>& after) {
  // Held for this page alone: the statement and the connection handle are gone before the caller
  // drafts an order on a connection of its own.
  database::PooledConnection connection = db->acquire();
  // Place and id are compared as a pair, so orders sharing a timestamp are neither repeated nor
  // lost at a page edge: after (T, 7), order 8 placed at T follows and order 7 does not. An OFFSET
  // would skip orders, as each draft takes its order out of 'pending'.
  SQLite::Statement query(*connection, R"(
    SELECT id, COALESCE(ordered_at, updated_at) AS placed_at FROM marketplace_orders
    WHERE invoice_status = 'pending'
      AND (?1 IS NULL OR (COALESCE(ordered_at, updated_at), id) > (?1, ?2))
    ORDER BY placed_at ASC, id ASC LIMIT ?3)");
  // On the first page ?1 is NULL, which admits every pending order, and the 0 bound to ?2 has no
  // effect.
  database::bind_values(query, after ? std::optional(after->first) : std::nullopt,
                        after ? after->second : 0, static_cast<std::int64_t>(kPendingOrderPage));
  std::vector<PendingOrder> orders;
  while (query.executeStep()) {
    orders.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
  }
  return orders;
}

}  // namespace

bool is_invalid_invoice_line(std::string_view product_name, std::int64_t quantity,
                             double unit_price, double line_total) {
  // The amounts are tested as !(x > 0) rather than x <= 0 so that NaN counts as invalid too.
  return shared::trim_whitespace(product_name).empty() || quantity < 1 || !(unit_price > 0) ||
         !(line_total > 0);
}

std::vector<std::string> invoice_draft_readiness_errors(const InvoiceDraftReadinessRow& row) {
  std::vector<std::string> labels;
  if (blank(row.buyer_name)) labels.emplace_back("alıcı adı");
  // One filled address is enough; the label appears when both are blank.
  if (blank(row.billing_address) && blank(row.shipping_address)) {
    labels.emplace_back("fatura veya teslimat adresi");
  }
  if (shared::trim_whitespace(row.currency).empty()) labels.emplace_back("para birimi");
  if (!(row.gross_total > 0)) labels.emplace_back("pozitif sipariş tutarı");
  if (row.item_count <= 0) labels.emplace_back("sipariş kalemi");
  // A single bad line stops the whole draft, even among valid ones. An order with no lines gets
  // the label above instead of this one.
  if (row.invalid_item_count >= 1) labels.emplace_back("geçerli sipariş kalemi");
  return labels;
}

InvoiceDraft InvoiceEngine::create_draft(const InvoiceDraftRequest& request) {
  if (request.order_id <= 0) throw UserError("Sipariş id geçersiz.");
  const std::string_view type = shared::trim_whitespace(request.invoice_type);
  if (type.empty()) throw UserError("Fatura tipi boş olamaz.");
  // Both status fields keep the struct's defaults, "draft" and "not_submitted", and the insert
  // writes them from here.
  InvoiceDraft draft;
  draft.order_id = request.order_id;
  draft.invoice_type = std::string(type);
  draft.provider_code = shared::trimmed_non_empty(request.provider_code);
  return draft;
}

void to_json(nlohmann::ordered_json& out, const InvoiceDraftResultDto& draft) {
  out = nlohmann::ordered_json{{"invoice_id", draft.invoice_id},
                               {"order_id", draft.order_id},
                               {"status", draft.status},
                               {"message", draft.message}};
}

void to_json(nlohmann::ordered_json& out, const InvoiceDraftBatchResultDto& batch) {
  out = nlohmann::ordered_json{{"created_count", batch.created_count},
                               {"skipped_count", batch.skipped_count},
                               {"message", batch.message},
                               {"drafts", batch.drafts}};
}

std::optional<std::string> active_invoice_provider_code(SQLite::Database& db) {
  // The id settles ties in updated_at, so equal timestamps still give a definite choice.
  SQLite::Statement query(db, R"(
    SELECT provider_code FROM invoice_provider_accounts WHERE is_active = 1
    ORDER BY updated_at DESC, id DESC LIMIT 1)");
  if (!query.executeStep()) return std::nullopt;
  return optional_text(query.getColumn(0));
}

shared::Outcome<InvoiceDraftResultDto> try_create_invoice_draft(const database::PoolHandle& db,
                                                                std::int64_t order_id) {
  database::PooledConnection connection = db->acquire();
  // The checks and the writes share one immediate transaction: a second draft of the same order,
  // from a batch job beside the user's command, waits and then finds this one's invoice.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  const std::optional<InvoiceDraftReadinessRow> readiness = readiness_row(*connection, order_id);
  if (!readiness) throw UserError("Sipariş bulunamadı.");
  // Looked up before the missing fields are, so an order that has an invoice is told so even when
  // it is incomplete as well.
  if (const auto existing = database::query_int64(
          *connection, "SELECT id FROM invoices WHERE order_id = ?1", order_id)) {
    // Leaving before commit() rolls the transaction back in its destructor, here as on every other
    // early return or throw.
    return Failure{FailureKind::Rejected,
                   fmt::format("Bu sipariş için fatura taslağı zaten var: #{}", *existing)};
  }
  const std::vector<std::string> missing = invoice_draft_readiness_errors(*readiness);
  if (!missing.empty()) {
    return Failure{FailureKind::Rejected,
                   fmt::format("Fatura taslağı oluşturulamaz. Eksik/hatalı alanlar: {}",
                               fmt::join(missing, ", "))};
  }

  // Having no active provider is no obstacle: the draft is then made without a provider code.
  const InvoiceDraft draft =
      InvoiceEngine::create_draft({order_id, "e_arsiv", active_invoice_provider_code(*connection)});
  const std::string now = shared::now_rfc3339();
  database::execute(*connection, R"(
    INSERT INTO invoices
      (order_id, provider_code, invoice_type, status, marketplace_submission_status, created_at,
       updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6))",
                    draft.order_id, draft.provider_code, draft.invoice_type, draft.status,
                    draft.marketplace_submission_status, now);
  // Read straight after the insert and on the same connection, since another insert there would
  // change the id it reports.
  const std::int64_t invoice_id = connection->getLastInsertRowid();
  // This also takes the order out of the batch's page query, which selects 'pending' orders.
  database::execute(*connection,
                    "UPDATE marketplace_orders SET invoice_status = 'draft_created', "
                    "updated_at = ?1 WHERE id = ?2",
                    now, order_id);
  transaction.commit();
  return InvoiceDraftResultDto{invoice_id, order_id, "draft",
                               fmt::format("Fatura taslağı oluşturuldu: #{}", invoice_id)};
}

InvoiceDraftResultDto create_invoice_draft_for_order_internal(const database::PoolHandle& db,
                                                              std::int64_t order_id) {
  return try_create_invoice_draft(db, order_id).value_or_throw();
}

InvoiceDraftBatchResultDto create_invoice_drafts_for_pending_orders_internal(
    const database::PoolHandle& db, std::int64_t limit) {
  // At least 1 and at most 100: a limit of 0 asks for one draft, a limit of 500 for a hundred.
  const std::size_t wanted = static_cast<std::size_t>(invoice_batch_size(limit));
  InvoiceDraftBatchResultDto batch;
  // The walk goes on past orders it cannot draft, which stay pending, until it has made `wanted`
  // drafts or met every pending order: stopping after `wanted` orders would leave the complete
  // ones behind a run of old incomplete ones for good.
  std::optional<std::pair<std::string, std::int64_t>> after;
  while (batch.drafts.size() < wanted) {
    const std::vector<PendingOrder> page = pending_orders_after(db, after);
    for (const PendingOrder& order : page) {
      shared::Outcome<InvoiceDraftResultDto> made = try_create_invoice_draft(db, order.id);
      if (made.ok()) {
        batch.drafts.push_back(made.value());
      } else if (made.failure().kind == FailureKind::Rejected) {
        // The order stays 'pending', but the walk moves past it, so one batch counts it once.
        ++batch.skipped_count;
      } else {
        throw UserError(made.failure().message);
      }
      if (batch.drafts.size() == wanted) break;
    }
    // A short page is the last one. With exactly 100 pending orders and drafts still wanted, one
    // more query runs, and its empty page ends the walk here, before back() could be called on it.
    if (page.size() < kPendingOrderPage) break;
    // With a limit of 3 and a first page where 99 of 100 orders are refused, the next page starts
    // after the 100th order, whether that one was drafted or skipped, and the walk looks for two
    // more drafts.
    after = std::pair(page.back().placed_at, page.back().id);
  }
  batch.created_count = batch.drafts.size();
  batch.message = fmt::format("{} fatura taslağı oluşturuldu.", batch.created_count);
  return batch;
}

}  // namespace kalvento::core::invoices
