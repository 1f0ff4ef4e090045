#pragma once

#include <memory>
#include <string>

#include "support/catalog_commands.h"

namespace kalvento::testing {

// A profile with orders and invoices put in by SQL, for the invoice steps' tests. Orders belong
// to Opencart (id 3), which the generic adapter serves.
class InvoiceWorkflowTest : public CatalogCommandsTest {
 protected:
  using CatalogCommandsTest::CatalogCommandsTest;

  // A pending order ready for a draft, with one valid line, ordered on the given day of 2026-01.
  // `columns` is SQL that sets further columns afterwards ("buyer_name = NULL").
  void add_order(int id, int day = 1, const std::string& columns = "");

  // An invoice of the order; `columns` as for add_order.
  void add_invoice(int id, int order_id, const std::string& status,
                   const std::string& columns = "");

  // An invoice provider account of `code`, changed at the given second of 2026-01-01.
  void add_provider_account(int id, const std::string& code, int is_active, int second = 0);

  // An active account on Opencart whose settings are `settings` (a JSON object's text).
  void add_marketplace_account(int id, const std::string& settings);
};

}  // namespace kalvento::testing
