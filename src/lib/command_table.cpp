/*
 * Joins the command rows of all the listed modules into one table and looks commands up in it by
 * name. The table is built on the first call and not changed afterwards, so the pointers
 * find_command gives out stay valid while the program runs, and threads may read it without a
 * lock.
 */
#include "lib/command_table.h"

#include <algorithm>

#include "commands/app_settings.h"
#include "commands/catalog.h"
#include "commands/database.h"
#include "commands/exports.h"
#include "commands/health.h"
#include "commands/invoice_providers.h"
#include "commands/jobs.h"
#include "commands/marketplace_accounts.h"
#include "commands/orders_invoices.h"
#include "commands/products.h"
#include "commands/profiles.h"
#include "commands/readiness.h"
#include "commands/xml_sources.h"

namespace kalvento {

const std::vector<CommandSpec>& command_table() {
  // The language runs a local static's initialiser once, even when several threads arrive
  // together; the others wait for it.
  static const std::vector<CommandSpec> table = [] {
    std::vector<CommandSpec> rows;
    for (auto module :
         {commands::profiles_commands, commands::database_commands, commands::health_commands,
          commands::products_commands, commands::app_settings_commands, commands::catalog_commands,
          commands::marketplace_accounts_commands, commands::exports_commands,
          commands::xml_sources_commands, commands::readiness_commands, commands::jobs_commands,
          commands::orders_invoices_commands, commands::invoice_providers_commands}) {
      std::ranges::move(module(), std::back_inserter(rows));
    }
    return rows;
  }();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  const auto& table = command_table();
  // The scan goes in table order, so if two modules gave the same name, the row of the module
  // listed first would be found.
  const auto it = std::find_if(table.begin(), table.end(),
                               [name](const CommandSpec& spec) { return spec.name == name; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace kalvento
