/*
 * Reads one marketplace order and its lines from SQLite into the detail DTO, and writes that DTO
 * out as JSON. The order row comes first, because without it a UserError ends the call; the line
 * query then fills the items and, in the same pass, counts them for the invoice readiness check.
 * That check runs last, when both counts are final. The two queries share one pooled connection,
 * and nothing is written to the database.
 */
#include "core/orders/order_detail.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/invoices/invoice_drafts.h"
#include "core/shared/json_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::orders {
namespace {

using database::optional_double;
using database::optional_int64;
using database::optional_text;
using shared::optional_json;

}  // namespace

// An ordered_json keeps its members in the order they are inserted, so the order of this list is
// the order in the output; moving an entry changes the text that is written.
void to_json(nlohmann::ordered_json& out, const MarketplaceOrderItemDto& item) {
  out = nlohmann::ordered_json{{"id", item.id},
                               {"product_id", optional_json(item.product_id)},
                               {"variant_id", optional_json(item.variant_id)},
                               {"marketplace_line_id", optional_json(item.marketplace_line_id)},
                               {"sku", optional_json(item.sku)},
                               {"barcode", optional_json(item.barcode)},
                               {"product_name", item.product_name},
                               {"quantity", item.quantity},
                               {"unit_price", item.unit_price},
                               {"tax_rate", optional_json(item.tax_rate)},
                               {"tax_amount", item.tax_amount},
                               {"line_total", item.line_total},
                               {"matched_product_name", optional_json(item.matched_product_name)},
                               {"matched_variant_sku", optional_json(item.matched_variant_sku)}};
}

// The library converts the items one by one through the overload above, which it finds by
// argument-dependent lookup, so that overload has to stay in the DTO's namespace. An order without
// lines gives an empty array, not null.
void to_json(nlohmann::ordered_json& out, const MarketplaceOrderDetailDto& detail) {
  out = nlohmann::ordered_json{{"id", detail.id},
                               {"marketplace_name", detail.marketplace_name},
                               {"marketplace_order_id", detail.marketplace_order_id},
                               {"order_number", optional_json(detail.order_number)},
                               {"status", detail.status},
                               {"invoice_status", detail.invoice_status},
                               {"buyer_name", optional_json(detail.buyer_name)},
                               {"buyer_email", optional_json(detail.buyer_email)},
                               {"buyer_phone", optional_json(detail.buyer_phone)},
                               {"shipping_address", optional_json(detail.shipping_address)},
                               {"billing_address", optional_json(detail.billing_address)},
                               {"gross_total", detail.gross_total},
                               {"tax_total", detail.tax_total},
                               {"discount_total", detail.discount_total},
                               {"currency", detail.currency},
                               {"ordered_at", optional_json(detail.ordered_at)},
                               {"updated_at", detail.updated_at},
                               {"items", detail.items},
                               {"readiness_messages", detail.readiness_messages}};
}

MarketplaceOrderDetailDto marketplace_order_detail(const database::PoolHandle& db,
                                                   std::int64_t order_id) {
  database::PooledConnection connection = db->acquire();
  // The inner join means that an order whose marketplace row does not exist yields no row, and so
  // ends in the same error as an unknown id.
  SQLite::Statement order(*connection, R"(
    SELECT o.id, m.name, o.marketplace_order_id, o.order_number, o.status, o.invoice_status,
           o.buyer_name, o.buyer_email, o.buyer_phone, o.shipping_address, o.billing_address,
           o.gross_total, o.tax_total, o.discount_total, o.currency, o.ordered_at, o.updated_at
    FROM marketplace_orders o
    JOIN marketplaces m ON m.id = o.marketplace_id
    WHERE o.id = ?1)");
  order.bind(1, order_id);
  if (!order.executeStep()) throw UserError("Sipariş bulunamadı.");
  // The values fill the struct by position: columns 0 to 16 go to its first seventeen members, and
  // the two empty braces are items and readiness_messages. A column added to the SELECT or a
  // member moved in the struct has to be matched in the other and here, since neighbouring texts
  // would swap without a compile error.
  MarketplaceOrderDetailDto detail{order.getColumn(0).getInt64(),
                                   order.getColumn(1).getString(),
                                   order.getColumn(2).getString(),
                                   optional_text(order.getColumn(3)),
                                   order.getColumn(4).getString(),
                                   order.getColumn(5).getString(),
                                   optional_text(order.getColumn(6)),
                                   optional_text(order.getColumn(7)),
                                   optional_text(order.getColumn(8)),
                                   optional_text(order.getColumn(9)),
                                   optional_text(order.getColumn(10)),
                                   order.getColumn(11).getDouble(),
                                   order.getColumn(12).getDouble(),
                                   order.getColumn(13).getDouble(),
                                   order.getColumn(14).getString(),
                                   optional_text(order.getColumn(15)),
                                   order.getColumn(16).getString(),
                                   {},
                                   {}};

  // The left joins keep a line that has no product or variant, or whose id matches no row; its
  // matched name or SKU is then null. The import inserts lines in the order delivered, which
  // sorting by id gives back.
  SQLite::Statement lines(*connection, R"(
    SELECT i.id, i.product_id, i.variant_id, i.marketplace_line_id, i.sku, i.barcode,
           i.product_name, i.quantity, i.unit_price, i.tax_rate, i.tax_amount, i.line_total,
           p.name, v.sku
    FROM marketplace_order_items i
    LEFT JOIN products p ON p.id = i.product_id
    LEFT JOIN product_variants v ON v.id = i.variant_id
    WHERE i.order_id = ?1
    ORDER BY i.id ASC)");
  lines.bind(1, order_id);
  // The order's own fields are copied in here, before the loop; afterwards only the two counters
  // change.
  invoices::InvoiceDraftReadinessRow readiness{detail.buyer_name, detail.shipping_address,
                                               detail.billing_address, detail.currency,
                                               detail.gross_total};
  while (lines.executeStep()) {
    MarketplaceOrderItemDto item{
        lines.getColumn(0).getInt64(),      optional_int64(lines.getColumn(1)),
        optional_int64(lines.getColumn(2)), optional_text(lines.getColumn(3)),
        optional_text(lines.getColumn(4)),  optional_text(lines.getColumn(5)),
        lines.getColumn(6).getString(),     lines.getColumn(7).getInt64(),
        lines.getColumn(8).getDouble(),     optional_double(lines.getColumn(9)),
        lines.getColumn(10).getDouble(),    lines.getColumn(11).getDouble(),
        optional_text(lines.getColumn(12)), optional_text(lines.getColumn(13))};
    // Counted before the validity test, so invalid lines are included: three lines with one
    // rejected give an item_count of 3 and an invalid_item_count of 1.
    ++readiness.item_count;
    if (invoices::is_invalid_invoice_line(item.product_name, item.quantity, item.unit_price,
                                          item.line_total)) {
      ++readiness.invalid_item_count;
    }
    // The move comes after the test, which still needs the product name that it takes away.
    detail.items.push_back(std::move(item));
  }
  // Has to follow the loop: called earlier, it would judge the order by unfinished counts.
  detail.readiness_messages = invoices::invoice_draft_readiness_errors(readiness);
  return detail;
}

}  // namespace kalvento::core::orders
