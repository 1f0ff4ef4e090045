#include "lib/command_table.h"

#include <algorithm>

#include "commands/app_settings.h"
#include "commands/catalog.h"
#include "commands/database.h"
#include "commands/exports.h"
#include "commands/health.h"
#include "commands/jobs.h"
#include "commands/marketplace_accounts.h"
#include "commands/products.h"
#include "commands/profiles.h"
#include "commands/readiness.h"
#include "commands/xml_sources.h"

namespace kalvento {
namespace {

// The commands whose bodies are not built yet: each answers "Bu komut henüz hazır değil: <name>".
// A row leaves this list for its module's own rows when its body lands.
std::vector<CommandSpec> unbuilt_commands() {
  return {
      {"analyze_xml_catalog_matches", "xml_sources", {{"request", ArgKind::Request}}, nullptr},
      {"get_xml_source_health_report", "xml_sources", {{"request", ArgKind::Request}}, nullptr},
      {"save_xml_catalog_mappings", "xml_sources", {{"request", ArgKind::Request}}, nullptr},
      {"create_invoice_draft_for_order",
       "orders_invoices",
       {{"orderId", ArgKind::Integer}},
       nullptr},
      {"create_invoice_drafts_for_pending_orders",
       "orders_invoices",
       {{"limit", ArgKind::OptionalInteger}},
       nullptr},
      {"import_marketplace_orders",
       "orders_invoices",
       {{"request", ArgKind::OptionalRequest}, {"limit", ArgKind::OptionalInteger}},
       nullptr},
      {"issue_draft_invoices", "orders_invoices", {{"limit", ArgKind::OptionalInteger}}, nullptr},
      {"issue_invoice", "orders_invoices", {{"invoiceId", ArgKind::Integer}}, nullptr},
      {"list_invoice_provider_accounts", "invoice_providers", {}, nullptr},
      {"marketplace_order_detail", "orders_invoices", {{"orderId", ArgKind::Integer}}, nullptr},
      {"orders_invoices_overview", "orders_invoices", {}, nullptr},
      {"save_invoice_provider_account",
       "invoice_providers",
       {{"request", ArgKind::Request}},
       nullptr},
      {"submit_invoice_to_marketplace",
       "orders_invoices",
       {{"invoiceId", ArgKind::Integer}},
       nullptr},
      {"submit_issued_invoices_to_marketplace",
       "orders_invoices",
       {{"limit", ArgKind::OptionalInteger}},
       nullptr},
  };
}

}  // namespace

const std::vector<CommandSpec>& command_table() {
  static const std::vector<CommandSpec> table = [] {
    std::vector<CommandSpec> rows;
    for (auto module :
         {commands::profiles_commands, commands::database_commands, commands::health_commands,
          commands::products_commands, commands::app_settings_commands, commands::catalog_commands,
          commands::marketplace_accounts_commands, commands::exports_commands,
          commands::xml_sources_commands, commands::readiness_commands, commands::jobs_commands,
          unbuilt_commands}) {
      std::ranges::move(module(), std::back_inserter(rows));
    }
    return rows;
  }();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  const auto& table = command_table();
  const auto it = std::find_if(table.begin(), table.end(),
                               [name](const CommandSpec& spec) { return spec.name == name; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace kalvento
