#include "core/marketplace_accounts/account_checks.h"

#include <fmt/format.h>

#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/marketplaces/trendyol_endpoints.h"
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

void to_json(nlohmann::ordered_json& out, const PublishedProductCounts& counts) {
  out = nlohmann::ordered_json{
      {"total", counts.total}, {"on_sale", counts.on_sale}, {"not_on_sale", counts.not_on_sale}};
}

TestMarketplaceAccountResult test_marketplace_account(
    const database::PoolHandle& db, platform::Keyring& keyring,
    const TestMarketplaceAccountRequest& request) {
  if (request.account_id < 1) {
    throw UserError("Test için kayıtlı bir pazaryeri hesabı seçilmeli.");
  }
  const MarketplaceAccountContextRow row = load_marketplace_account_context(db, request.account_id);
  const marketplaces::MarketplaceAccountContext context = account_context(keyring, row);

  if (row.marketplace_code == "trendyol") {
    const marketplaces::MarketplaceHttpClient client;
    const auto message =
        test_connection_if_live(client, context, marketplaces::kTrendyolApprovedProbePath);
    return {true, row.marketplace_name, message.value_or("Trendyol API bilgileri doğrulandı."), 0,
            0};
  }
  const marketplaces::MarketplaceCatalogPayload catalog =
      marketplaces::marketplace_adapter_for(row.marketplace_code)->fetch_catalog(context);
  return {true, row.marketplace_name,
          fmt::format("Bağlantı başarılı. {} kategori ve {} marka okunabildi.",
                      catalog.categories.size(), catalog.brands.size()),
          catalog.categories.size(), catalog.brands.size()};
}

PublishedProductCounts get_trendyol_published_product_counts(
    const database::PoolHandle& db, platform::Keyring& keyring,
    const PublishedProductCountsRequest& request) {
  if (request.account_id < 1) {
    throw UserError("Ürün sayısını okumak için Trendyol hesabı seçilmeli.");
  }
  const MarketplaceAccountContextRow row = load_marketplace_account_context(db, request.account_id);
  if (row.marketplace_code != "trendyol") {
    throw UserError("Yayındaki ürün sayısı şu an sadece Trendyol için okunuyor.");
  }
  const marketplaces::MarketplaceAccountContext context = account_context(keyring, row);
  const marketplaces::MarketplaceHttpClient client;
  return fetch_trendyol_published_product_counts(client, context);
}

}  // namespace kalvento::core::marketplace_accounts
