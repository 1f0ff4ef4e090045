/*
 * Passes the invoice provider account commands on to the core invoices code and returns its
 * results as JSON. Listing is handed only the profile's database pool, while saving receives the
 * whole profile and the keyring.
 */
#include "commands/invoice_providers.h"

#include "commands/arguments.h"
#include "core/invoices/provider_accounts.h"

namespace kalvento::commands {

namespace invoices = core::invoices;

namespace {

ordered_json list_invoice_provider_accounts(const CommandContext& context, const json&) {
  return invoices::list_invoice_provider_accounts(context.profile.db);
}

ordered_json save_invoice_provider_account(const CommandContext& context, const json& args) {
  // The request is read while the call's arguments are evaluated, so one that throws does so
  // before any saving starts.
  return invoices::save_invoice_provider_account(
      context.profile, context.keyring,
      request_arg<invoices::SaveInvoiceProviderAccountRequest>(args));
}

}  // namespace

std::vector<CommandSpec> invoice_providers_commands() {
  constexpr std::string_view kModule = "invoice_providers";
  return {
      {"list_invoice_provider_accounts", kModule, {}, list_invoice_provider_accounts},
      {"save_invoice_provider_account",
       kModule,
       {{"request", ArgKind::Request}},
       save_invoice_provider_account},
  };
}

}  // namespace kalvento::commands
