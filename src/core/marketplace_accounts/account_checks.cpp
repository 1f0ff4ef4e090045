/*
 * Runs the two checks of a saved account by handing the work to the adapter of its marketplace.
 * Both take the same path: reject an id below 1, load the account's row from the database, pick
 * the adapter by the row's marketplace code and give it a context built from the keyring and that
 * row. Nothing is kept between calls, so each check reads the account again.
 */
#include "core/marketplace_accounts/account_checks.h"

#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/shared/json_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplace_accounts {

using shared::required_field;

void from_json(const nlohmann::json& in, TestMarketplaceAccountRequest& request) {
  request.account_id = required_field<std::int64_t>(in, "account_id");
}

void from_json(const nlohmann::json& in, PublishedProductCountsRequest& request) {
  request.account_id = required_field<std::int64_t>(in, "account_id");
}

void to_json(nlohmann::ordered_json& out, const TestMarketplaceAccountResult& result) {
  out = nlohmann::ordered_json{{"success", result.success},
                               {"marketplace_name", result.marketplace_name},
                               {"message", result.message},
                               {"category_count", result.category_count},
                               {"brand_count", result.brand_count}};
}

TestMarketplaceAccountResult test_marketplace_account(
    const database::PoolHandle& db, platform::Keyring& keyring,
    const TestMarketplaceAccountRequest& request) {
  // An id left at its default of 0 is stopped here, before the database or the keyring is touched.
  if (request.account_id < 1) {
    throw UserError("Test için kayıtlı bir pazaryeri hesabı seçilmeli.");
  }
  const MarketplaceAccountContextRow row = load_marketplace_account_context(db, request.account_id);
  const marketplaces::MarketplaceAccountContext context = account_context(keyring, row);
  const marketplaces::MarketplaceConnectionCheck check =
      marketplaces::marketplace_adapter_for(row.marketplace_code)->test_connection(context);
  // The values fill the result by position, so they must follow the field order of
  // TestMarketplaceAccountResult. Success is the constant true because a failure leaves this
  // function as an exception.
  return {true, row.marketplace_name, check.message, check.category_count, check.brand_count};
}

marketplaces::PublishedProductCounts get_trendyol_published_product_counts(
    const database::PoolHandle& db, platform::Keyring& keyring,
    const PublishedProductCountsRequest& request) {
  if (request.account_id < 1) {
    throw UserError("Ürün sayısını okumak için Trendyol hesabı seçilmeli.");
  }
  const MarketplaceAccountContextRow row = load_marketplace_account_context(db, request.account_id);
  const auto listings =
      marketplaces::marketplace_adapter_for(row.marketplace_code)->published_listings();
  // An adapter that offers no listing source gives null here. Testing it first means the account
  // context is built only for a marketplace whose listings can be counted.
  if (!listings) throw UserError("Yayındaki ürün sayısı şu an sadece Trendyol için okunuyor.");
  return listings->fetch_counts(account_context(keyring, row));
}

}  // namespace kalvento::core::marketplace_accounts
