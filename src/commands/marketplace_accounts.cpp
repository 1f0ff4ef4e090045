#include "commands/marketplace_accounts.h"

#include "commands/arguments.h"
#include "core/marketplace_accounts/account_checks.h"
#include "core/marketplace_accounts/marketplace_accounts.h"

namespace kalvento::commands {

namespace accounts = core::marketplace_accounts;

namespace {

// Accounts belong to the running profile's own database, also in a profile that reads its
// products from a main catalog; none of these commands is refused there.

ordered_json list_marketplace_accounts(const CommandContext& context, const json&) {
  return accounts::list_marketplace_accounts(context.profile.db, context.keyring);
}

ordered_json save_marketplace_account(const CommandContext& context, const json& args) {
  return accounts::save_marketplace_account(
      context.profile, context.keyring, request_arg<accounts::SaveMarketplaceAccountRequest>(args));
}

ordered_json test_marketplace_account(const CommandContext& context, const json& args) {
  return accounts::test_marketplace_account(
      context.profile.db, context.keyring,
      request_arg<accounts::TestMarketplaceAccountRequest>(args));
}

ordered_json get_trendyol_published_product_counts(const CommandContext& context,
                                                   const json& args) {
  return accounts::get_trendyol_published_product_counts(
      context.profile.db, context.keyring,
      request_arg<accounts::PublishedProductCountsRequest>(args));
}

}  // namespace

std::vector<CommandSpec> marketplace_accounts_commands() {
  constexpr std::string_view kModule = "marketplace_accounts";
  return {
      {"get_trendyol_published_product_counts",
       kModule,
       {{"request", ArgKind::Request}},
       get_trendyol_published_product_counts},
      {"list_marketplace_accounts", kModule, {}, list_marketplace_accounts},
      {"save_marketplace_account",
       kModule,
       {{"request", ArgKind::Request}},
       save_marketplace_account},
      {"test_marketplace_account",
       kModule,
       {{"request", ArgKind::Request}},
       test_marketplace_account},
  };
}

}  // namespace kalvento::commands
