/*
 * Carries an order from import to a submitted invoice: orders are fetched, drafts are created,
 * drafts are issued and issued invoices are sent to the marketplace. Each of the three invoice
 * steps comes in a form for one id and a batch form with an optional limit, and the batch forms
 * share one default. Import and submission are handed the keyring, while drafting and issuing get
 * the database pool alone.
 */
#include "commands/orders_invoices.h"

#include "commands/arguments.h"
#include "core/invoices/invoice_batch.h"
#include "core/invoices/invoice_drafts.h"
#include "core/invoices/invoice_issuing.h"
#include "core/invoices/invoice_links.h"
#include "core/orders/order_detail.h"
#include "core/orders/order_import.h"
#include "core/orders/orders_overview.h"

namespace kalvento::commands {

namespace invoices = core::invoices;
namespace orders = core::orders;

namespace {

// Orders and invoices belong to the running profile's own database, also in a profile that reads
// its products from a main catalog.

std::int64_t batch_limit(const json& args) {
  // Keeps the default the same for drafting, issuing and submitting in batches. Only an absent
  // limit is replaced: a limit read as 5 stays 5, and one read as 0 stays 0, because no range is
  // checked here.
  return optional_integer_arg(args, "limit").value_or(invoices::kDefaultInvoiceBatchLimit);
}

ordered_json import_marketplace_orders(const CommandContext& context, const json& args) {
  // Both arguments may be absent. They are merged into one options value, so defaults and the
  // choice between the request and the separate limit are settled in that function. The invoice
  // default of batch_limit is not used, as it belongs to the batch invoice steps.
  const auto options = orders::marketplace_order_import_options(
      optional_request_arg<orders::MarketplaceOrderImportRequest>(args),
      optional_integer_arg(args, "limit"));
  // Made after the options, so arguments that throw stop the command before progress can be sent.
  // The import receives its address and must not keep it, since the emitter ends with this body.
  core::shared::ImportProgressEmitter progress(context.events, orders::kOrderImportProgressEvent);
  return orders::import_marketplace_orders_internal(context.profile.db, context.keyring, &progress,
                                                    options);
}

ordered_json orders_invoices_overview(const CommandContext& context, const json&) {
  return orders::orders_invoices_overview(context.profile.db);
}

ordered_json marketplace_order_detail(const CommandContext& context, const json& args) {
  // Nothing here handles an order id that is not found; the outcome is decided by the core
  // function.
  return orders::marketplace_order_detail(context.profile.db, integer_arg(args, "orderId"));
}

ordered_json create_invoice_draft_for_order(const CommandContext& context, const json& args) {
  return invoices::create_invoice_draft_for_order_internal(context.profile.db,
                                                           integer_arg(args, "orderId"));
}

ordered_json create_invoice_drafts_for_pending_orders(const CommandContext& context,
                                                      const json& args) {
  // The caller names no orders: the core function selects them, and the limit is the only control
  // offered over the batch.
  return invoices::create_invoice_drafts_for_pending_orders_internal(context.profile.db,
                                                                     batch_limit(args));
}

ordered_json issue_invoice(const CommandContext& context, const json& args) {
  // Expects an invoice id, whereas drafting expects an order id. Both are plain integers, so a
  // mix-up would not be noticed here.
  return invoices::issue_invoice_internal(context.profile.db, integer_arg(args, "invoiceId"));
}

ordered_json issue_draft_invoices(const CommandContext& context, const json& args) {
  return invoices::issue_draft_invoices_internal(context.profile.db, batch_limit(args));
}

ordered_json submit_invoice_to_marketplace(const CommandContext& context, const json& args) {
  // Works on the same kind of id as issuing, but is also handed the keyring.
  return invoices::submit_invoice_to_marketplace_internal(context.profile.db, context.keyring,
                                                          integer_arg(args, "invoiceId"));
}

ordered_json submit_issued_invoices_to_marketplace(const CommandContext& context,
                                                   const json& args) {
  return invoices::submit_issued_invoices_to_marketplace_internal(
      context.profile.db, context.keyring, batch_limit(args));
}

}  // namespace

// The batch rows declare the limit as OptionalInteger to match batch_limit; declaring it as
// Integer would contradict the default that function supplies.
std::vector<CommandSpec> orders_invoices_commands() {
  constexpr std::string_view kModule = "orders_invoices";
  return {
      {"create_invoice_draft_for_order",
       kModule,
       {{"orderId", ArgKind::Integer}},
       create_invoice_draft_for_order},
      {"create_invoice_drafts_for_pending_orders",
       kModule,
       {{"limit", ArgKind::OptionalInteger}},
       create_invoice_drafts_for_pending_orders},
      {"import_marketplace_orders",
       kModule,
       {{"request", ArgKind::OptionalRequest}, {"limit", ArgKind::OptionalInteger}},
       import_marketplace_orders},
      {"issue_draft_invoices",
       kModule,
       {{"limit", ArgKind::OptionalInteger}},
       issue_draft_invoices},
      {"issue_invoice", kModule, {{"invoiceId", ArgKind::Integer}}, issue_invoice},
      {"marketplace_order_detail",
       kModule,
       {{"orderId", ArgKind::Integer}},
       marketplace_order_detail},
      {"orders_invoices_overview", kModule, {}, orders_invoices_overview},
      {"submit_invoice_to_marketplace",
       kModule,
       {{"invoiceId", ArgKind::Integer}},
       submit_invoice_to_marketplace},
      {"submit_issued_invoices_to_marketplace",
       kModule,
       {{"limit", ArgKind::OptionalInteger}},
       submit_issued_invoices_to_marketplace},
  };
}

}  // namespace kalvento::commands
