/*
 * Connects the front-end to the core code for marketplace accounts, published listings and variant
 * links. Every command except the account list takes a single request object, which is read before
 * the core function is entered. The account, count and import bodies pass the keyring along with
 * the database, while those for links and manual matches do not. The import is the one command
 * here that also reports progress through the event sink.
 */
#include "commands/marketplace_accounts.h"

#include "commands/arguments.h"
#include "core/listing_import/published_listing_import.h"
#include "core/marketplace_accounts/account_checks.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplace_accounts/variant_links.h"

namespace kalvento::commands {

namespace accounts = core::marketplace_accounts;
namespace listings = core::listing_import;

namespace {

// Accounts belong to the running profile's own database, also in a profile that reads its
// products from a main catalog; none of these commands is refused there.

ordered_json list_marketplace_accounts(const CommandContext& context, const json&) {
  // Listing takes the keyring as well as the database pool, so a change to either store has to
  // keep this read in mind.
  return accounts::list_marketplace_accounts(context.profile.db, context.keyring);
}

ordered_json save_marketplace_account(const CommandContext& context, const json& args) {
  // Saving receives the whole profile; the other bodies here pass only its database pool.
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

ordered_json import_trendyol_published_products(const CommandContext& context, const json& args) {
  // Read in a statement of its own before the emitter is made, so a request that throws ends the
  // command before any progress can be reported.
  const auto request = request_arg<listings::ImportPublishedProductsRequest>(args);
  // Binds the event sink to the event name of this import. The emitter is a local and is destroyed
  // when the body returns, so nothing started by the import may hold on to it longer.
  core::shared::ImportProgressEmitter progress(context.events,
                                               listings::kPublishedImportProgressEvent);
  return listings::import_trendyol_published_products(context.profile.db, context.keyring, progress,
                                                      request);
}

ordered_json list_marketplace_variant_links(const CommandContext& context, const json& args) {
  // From here to the last body no keyring is passed: the core functions get the database pool and
  // the request, nothing else from the context.
  return accounts::list_marketplace_variant_links(
      context.profile.db, request_arg<accounts::ListMarketplaceVariantLinksRequest>(args));
}

ordered_json delete_marketplace_variant_link(const CommandContext& context, const json& args) {
  // The reply is whatever the core function returns for the deletion, so its shape is set there
  // and not in this body.
  return accounts::delete_marketplace_variant_link(
      context.profile.db, request_arg<accounts::DeleteMarketplaceVariantLinkRequest>(args));
}

ordered_json save_published_product_manual_match(const CommandContext& context, const json& args) {
  return accounts::save_published_product_manual_match(
      context.profile.db, request_arg<accounts::SavePublishedProductManualMatchRequest>(args));
}

}  // namespace

// The bodies above have internal linkage, so a new one cannot be called from the front-end until
// it gets a row here. Rows stand in alphabetical order of their names, not in the order of the
// bodies. Renaming a function leaves the command name unchanged, since the name is a separate
// string.
std::vector<CommandSpec> marketplace_accounts_commands() {
  constexpr std::string_view kModule = "marketplace_accounts";
  return {
      {"delete_marketplace_variant_link",
       kModule,
       {{"request", ArgKind::Request}},
       delete_marketplace_variant_link},
      {"get_trendyol_published_product_counts",
       kModule,
       {{"request", ArgKind::Request}},
       get_trendyol_published_product_counts},
      {"import_trendyol_published_products",
       kModule,
       {{"request", ArgKind::Request}},
       import_trendyol_published_products},
      {"list_marketplace_accounts", kModule, {}, list_marketplace_accounts},
      {"list_marketplace_variant_links",
       kModule,
       {{"request", ArgKind::Request}},
       list_marketplace_variant_links},
      {"save_marketplace_account",
       kModule,
       {{"request", ArgKind::Request}},
       save_marketplace_account},
      {"save_published_product_manual_match",
       kModule,
       {{"request", ArgKind::Request}},
       save_published_product_manual_match},
      {"test_marketplace_account",
       kModule,
       {{"request", ArgKind::Request}},
       test_marketplace_account},
  };
}

}  // namespace kalvento::commands
