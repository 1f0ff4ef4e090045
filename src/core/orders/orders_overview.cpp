#include "core/orders/orders_overview.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <array>

#include "core/database/sql_values.h"
#include "core/invoices/invoice_provider.h"
#include "core/invoices/link_delivery.h"
#include "core/shared/fan_out.h"
#include "core/shared/json_fields.h"

namespace kalvento::core::orders {
namespace {

using database::optional_text;
using shared::optional_json;

constexpr std::size_t kRecentRows = 20;

std::int64_t count(SQLite::Database& db, const char* sql) { return db.execAndGet(sql).getInt64(); }

std::int64_t count(SQLite::Statement& query) {
  query.executeStep();
  return query.getColumn(0).getInt64();
}

// Both lists: ?1 the row count, ?2 the test provider's code.
void bind_invoice_marks(SQLite::Statement& query) {
  query.bind(1, static_cast<std::int64_t>(kRecentRows));
  query.bind(2, invoices::kMockProviderCode);
}

// The newest orders are chosen first, through the index on their order time, and only their
// lines are counted: grouping every order with its lines before taking the newest would read
// every line of the profile. The cross join keeps the chosen orders in the outer loop.
std::vector<OrderSummaryDto> recent_orders(SQLite::Database& db) {
  SQLite::Statement query(db, fmt::format(R"(
    WITH recent AS (
      SELECT o.id
      FROM marketplace_orders o
      JOIN marketplaces m ON m.id = o.marketplace_id
      ORDER BY COALESCE(o.ordered_at, o.updated_at) DESC, o.id DESC
      LIMIT ?1)
    SELECT o.id, m.name, o.marketplace_order_id, o.order_number, o.status, o.invoice_status,
           o.gross_total, o.currency, o.ordered_at, o.updated_at, COUNT(i.id),
           COALESCE(SUM(CASE WHEN i.product_id IS NOT NULL OR i.variant_id IS NOT NULL
                             THEN 1 ELSE 0 END), 0),
           EXISTS (SELECT 1 FROM invoices v WHERE v.order_id = o.id AND v.provider_code = ?2),
           EXISTS (SELECT 1 FROM invoices v WHERE v.order_id = o.id AND {})
    FROM recent
    CROSS JOIN marketplace_orders o ON o.id = recent.id
    JOIN marketplaces m ON m.id = o.marketplace_id
    LEFT JOIN marketplace_order_items i ON i.order_id = o.id
    GROUP BY o.id
    ORDER BY COALESCE(o.ordered_at, o.updated_at) DESC, o.id DESC)",
                                          invoices::kLinkPreparedCondition));
  bind_invoice_marks(query);
  std::vector<OrderSummaryDto> orders;
  while (query.executeStep()) {
    orders.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                      query.getColumn(2).getString(), optional_text(query.getColumn(3)),
                      query.getColumn(4).getString(), query.getColumn(5).getString(),
                      query.getColumn(6).getDouble(), query.getColumn(7).getString(),
                      optional_text(query.getColumn(8)), query.getColumn(9).getString(),
                      query.getColumn(10).getInt64(), query.getColumn(11).getInt64(),
                      query.getColumn(12).getInt() != 0, query.getColumn(13).getInt() != 0});
  }
  return orders;
}

std::vector<InvoiceSummaryDto> recent_invoices(SQLite::Database& db) {
  SQLite::Statement query(db, fmt::format(R"(
    SELECT v.id, v.order_id, m.name, o.marketplace_order_id, v.provider_code, v.invoice_type,
           v.invoice_number, v.status, v.marketplace_submission_status, v.issued_at, v.updated_at,
           COALESCE(v.provider_code = ?2, 0), {}
    FROM invoices v
    JOIN marketplace_orders o ON o.id = v.order_id
    JOIN marketplaces m ON m.id = o.marketplace_id
    ORDER BY COALESCE(v.issued_at, v.updated_at) DESC, v.id DESC
    LIMIT ?1)",
                                          invoices::kLinkPreparedCondition));
  bind_invoice_marks(query);
  std::vector<InvoiceSummaryDto> invoices;
  while (query.executeStep()) {
    invoices.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                        query.getColumn(2).getString(), query.getColumn(3).getString(),
                        optional_text(query.getColumn(4)), query.getColumn(5).getString(),
                        optional_text(query.getColumn(6)), query.getColumn(7).getString(),
                        optional_text(query.getColumn(8)), optional_text(query.getColumn(9)),
                        query.getColumn(10).getString(), query.getColumn(11).getInt() != 0,
                        query.getColumn(12).getInt() != 0});
  }
  return invoices;
}

// The order count and the orders waiting for an invoice in one pass over the index of invoice
// statuses, and the newest orders.
void read_order_figures(SQLite::Database& db, OrdersInvoicesOverviewDto& overview) {
  SQLite::Statement counts(db, R"(
    SELECT COUNT(*), COUNT(*) FILTER (WHERE invoice_status = 'pending')
    FROM marketplace_orders INDEXED BY idx_marketplace_orders_invoice_status)");
  counts.executeStep();
  overview.order_count = counts.getColumn(0).getInt64();
  overview.pending_invoice_count = counts.getColumn(1).getInt64();
  overview.recent_orders = recent_orders(db);
}

void read_invoice_figures(SQLite::Database& db, OrdersInvoicesOverviewDto& overview) {
  overview.invoice_count = count(db, "SELECT COUNT(*) FROM invoices");
  // An invoice being issued ("issuing") is still a draft until the step that claimed it ends.
  overview.draft_invoice_count =
      count(db, "SELECT COUNT(*) FROM invoices WHERE status IN ('draft', 'issuing')");
  overview.recent_invoices = recent_invoices(db);
}

void read_link_figures(SQLite::Database& db, OrdersInvoicesOverviewDto& overview) {
  // Waiting for the marketplace means what the link batch would send: a link only prepared
  // locally waits only once its marketplace sends live; until then it is neither waiting nor sent.
  // One being sent ("sending") still waits until the step that claimed it ends.
  overview.pending_marketplace_submission_count = count(db, R"(
    SELECT COUNT(*) FROM invoices
    WHERE status IN ('issued', 'sending') AND document_url IS NOT NULL
      AND invoice_number IS NOT NULL
      AND COALESCE(marketplace_submission_status, 'not_submitted') != 'submitted')");
  if (const std::string live = invoices::live_invoice_marketplaces(db); live != "[]") {
    SQLite::Statement prepared(db, fmt::format(R"(
      SELECT COUNT(*) FROM invoices v
      JOIN marketplace_orders o ON o.id = v.order_id
      WHERE v.status IN ('issued', 'sending') AND v.document_url IS NOT NULL
        AND v.invoice_number IS NOT NULL
        AND {})",
                                               invoices::link_prepared_for_live_condition(1)));
    prepared.bind(1, live);
    overview.pending_marketplace_submission_count += count(prepared);
  }
  // Sent: every link recorded "submitted" less those only prepared, each counted from its index.
  const std::string prepared_links =
      fmt::format("SELECT COUNT(*) FROM invoices WHERE {}", invoices::kLinkPreparedCondition);
  overview.submitted_invoice_count =
      count(db, "SELECT COUNT(*) FROM invoices WHERE marketplace_submission_status = 'submitted'") -
      count(db, prepared_links.c_str());
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const OrderSummaryDto& order) {
  out = nlohmann::ordered_json{
      {"id", order.id},
      {"marketplace_name", order.marketplace_name},
      {"marketplace_order_id", order.marketplace_order_id},
      {"order_number", optional_json(order.order_number)},
      {"status", order.status},
      {"invoice_status", order.invoice_status},
      {"gross_total", order.gross_total},
      {"currency", order.currency},
      {"ordered_at", optional_json(order.ordered_at)},
      {"updated_at", order.updated_at},
      {"item_count", order.item_count},
      {"matched_item_count", order.matched_item_count},
      {"invoice_is_test", order.invoice_is_test},
      {"invoice_link_prepared_locally", order.invoice_link_prepared_locally}};
}

void to_json(nlohmann::ordered_json& out, const InvoiceSummaryDto& invoice) {
  out = nlohmann::ordered_json{
      {"id", invoice.id},
      {"order_id", invoice.order_id},
      {"marketplace_name", invoice.marketplace_name},
      {"marketplace_order_id", invoice.marketplace_order_id},
      {"provider_code", optional_json(invoice.provider_code)},
      {"invoice_type", invoice.invoice_type},
      {"invoice_number", optional_json(invoice.invoice_number)},
      {"status", invoice.status},
      {"marketplace_submission_status", optional_json(invoice.marketplace_submission_status)},
      {"issued_at", optional_json(invoice.issued_at)},
      {"updated_at", invoice.updated_at},
      {"is_test", invoice.is_test},
      {"link_prepared_locally", invoice.link_prepared_locally}};
}

void to_json(nlohmann::ordered_json& out, const OrdersInvoicesOverviewDto& overview) {
  out = nlohmann::ordered_json{
      {"order_count", overview.order_count},
      {"pending_invoice_count", overview.pending_invoice_count},
      {"invoice_count", overview.invoice_count},
      {"draft_invoice_count", overview.draft_invoice_count},
      {"pending_marketplace_submission_count", overview.pending_marketplace_submission_count},
      {"submitted_invoice_count", overview.submitted_invoice_count},
      {"recent_orders", overview.recent_orders},
      {"recent_invoices", overview.recent_invoices}};
}

OrdersInvoicesOverviewDto orders_invoices_overview(const database::PoolHandle& db) {
  OrdersInvoicesOverviewDto overview;
  // The orders' figures, the invoices' and their links' are read side by side, each part on a
  // connection of its own and into its own fields: counting 500,000 orders and 300,000 invoices
  // one after the other took 69 ms, most of it spent reading indexes whole.
  static constexpr std::array kParts = {&read_order_figures, &read_invoice_figures,
                                        &read_link_figures};
  shared::for_each_bounded(kParts.size(), kParts.size(), [&db, &overview](std::size_t part) {
    database::PooledConnection connection = db->acquire();
    kParts[part](*connection, overview);
  });
  return overview;
}

}  // namespace kalvento::core::orders
