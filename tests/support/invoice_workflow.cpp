/*
 * Puts orders, invoices and accounts straight into the tables, without going through the commands.
 * The caller chooses the ids, and an order must be added before its invoice so that the invoice
 * can mark it. Text arguments are pasted into the SQL as they are, so a single quote in them must
 * be doubled.
 */
#include "support/invoice_workflow.h"

#include <fmt/format.h>

namespace kalvento::testing {

// add_order(7, 3) gives order 'OC-7' with line 'L-7', dated 2026-01-03. The amounts agree with
// each other: 2 pieces at 60 make 120, of which 20 is tax at 20 percent included in the price.
void InvoiceWorkflowTest::add_order(int id, int day, const std::string& columns) {
  exec(fmt::format(
      "INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, marketplace_order_id, "
      "order_number, status, buyer_name, shipping_address, currency, gross_total, tax_total, "
      "ordered_at, created_at, updated_at) VALUES ({0}, 3, 'opencart', 'OC-{0}', 'NO-{0}', "
      "'Created', 'Ayşe Yılmaz', 'Kadıköy, İstanbul', 'TRY', 120, 20, "
      "'2026-01-{1:02}T10:00:00+00:00', '2026-01-{1:02}T10:00:00+00:00', "
      "'2026-01-{1:02}T10:00:00+00:00'); "
      "INSERT INTO marketplace_order_items (order_id, marketplace_line_id, sku, product_name, "
      "quantity, unit_price, tax_rate, tax_amount, line_total, created_at) VALUES "
      "({0}, 'L-{0}', 'SKU-{0}', 'Kupa', 2, 60, 20, 20, 120, 't');",
      id, day));
  // An UPDATE with nothing after SET is not valid SQL, so the empty default skips it.
  if (!columns.empty()) {
    exec(fmt::format("UPDATE marketplace_orders SET {} WHERE id = {}", columns, id));
  }
}

// The id doubles as the seconds of both timestamps, so a higher id is a later invoice and ids must
// stay below 60. The order's invoice_status is set along with it: 'draft' becomes 'draft_created'
// there, other statuses are copied unchanged.
void InvoiceWorkflowTest::add_invoice(int id, int order_id, const std::string& status,
                                      const std::string& columns) {
  exec(fmt::format(
      "INSERT INTO invoices (id, order_id, invoice_type, status, marketplace_submission_status, "
      "created_at, updated_at) VALUES ({0}, {1}, 'e_arsiv', '{2}', 'not_submitted', "
      "'2026-01-01T00:00:{0:02}+00:00', '2026-01-01T00:00:{0:02}+00:00'); "
      "UPDATE marketplace_orders SET invoice_status = '{3}' WHERE id = {1};",
      id, order_id, status, status == "draft" ? "draft_created" : status));
  if (!columns.empty()) exec(fmt::format("UPDATE invoices SET {} WHERE id = {}", columns, id));
}

void InvoiceWorkflowTest::add_provider_account(int id, const std::string& code, int is_active,
                                               int second) {
  // The second is padded to two digits, which keeps the timestamps in time order when compared as
  // text; it must be from 0 to 59.
  exec(fmt::format(
      "INSERT INTO invoice_provider_accounts (id, provider_code, name, is_active, created_at, "
      "updated_at) VALUES ({0}, '{1}', 'Hesap {0}', {2}, 't', '2026-01-01T00:00:{3:02}+00:00')",
      id, code, is_active, second));
}

void InvoiceWorkflowTest::add_marketplace_account(int id, const std::string& settings) {
  exec(fmt::format(
      "INSERT INTO marketplace_accounts (id, marketplace_id, name, settings, is_active, "
      "created_at, updated_at) VALUES ({}, 3, 'Opencart', '{}', 1, 't', 't')",
      id, settings));
}

}  // namespace kalvento::testing
