/*
 * Serves each marketplace operation either from Trendyol or from a locally built answer. The live
 * helpers return an optional: a value is passed on as the result, and an empty one means the
 * operation is not live and leads to the local answer. An exception from a live call leaves the
 * method and is not replaced by local data. The connection test and the published listings have no
 * local substitute here. Each call that needs a client creates its own, so no connection object is
 * shared between methods.
 */
#include "core/marketplaces/trendyol_adapter.h"

#include <fmt/format.h>

#include "core/marketplaces/live_operations.h"
#include "core/marketplaces/local_results.h"
#include "core/marketplaces/marketplace_requests.h"
#include "core/marketplaces/response_messages.h"
#include "core/marketplaces/trendyol_account_reads.h"
#include "core/marketplaces/trendyol_endpoints.h"
#include "core/marketplaces/trendyol_orders.h"
#include "core/marketplaces/trendyol_product_requests.h"

namespace kalvento::core::marketplaces {
namespace {

// Values go in by position and the four paths share one type, so swapping two of them could go
// unnoticed by the compiler.
constexpr AdapterProfile kTrendyol{"trendyol",
                                   "Trendyol",
                                   kTrendyolOrdersPath,
                                   kTrendyolProductsPath,
                                   kTrendyolPriceStockPath,
                                   kTrendyolInvoiceLinksPath,
                                   "ty-local"};

}  // namespace

// The profile has static storage and so outlives every adapter, however the base class holds it.
TrendyolAdapter::TrendyolAdapter() : LivePathAdapter(kTrendyol) {}

MarketplaceCatalogPayload TrendyolAdapter::fetch_catalog(
    const MarketplaceAccountContext& context) const {
  const MarketplaceHttpClient client;
  if (auto catalog =
          fetch_catalog_if_live(client, context, kTrendyolCategoriesPath, kTrendyolBrandsPath)) {
    return *catalog;
  }
  return trendyol_local_catalog();
}

MarketplaceConnectionCheck TrendyolAdapter::test_connection(
    const MarketplaceAccountContext& context) const {
  const MarketplaceHttpClient client;
  // The two zeros are fixed values, not counts read from Trendyol. The default timeout of the
  // connection test applies.
  return {test_trendyol_connection(client, context), 0, 0};
}

// The caller owns the returned source, which has its own client and needs nothing from this
// adapter afterwards.
std::unique_ptr<PublishedListingSource> TrendyolAdapter::published_listings() const {
  return std::make_unique<TrendyolPublishedListings>();
}

std::vector<MarketplaceOrderPayload> TrendyolAdapter::fetch_orders_with_options(
    const MarketplaceAccountContext& context, const MarketplaceOrderFetchOptions& options) const {
  const MarketplaceHttpClient client;
  // A live read that finds no orders still holds a value, an empty list, and is returned as such
  // without falling back.
  if (auto orders = fetch_trendyol_orders_if_live(client, context, options)) return *orders;
  // Only the limit is passed on; the status and the date window play no part in the local answer.
  return fetch_orders(context, options.limit);
}

MarketplaceSubmissionResult TrendyolAdapter::submit_product(
    const MarketplaceAccountContext& context, MarketplaceProductPayload payload) const {
  // Built before the live check because both routes use it: as the request body when live, as the
  // described items otherwise.
  const TrendyolProductRequest request{build_trendyol_product_items(payload)};
  const MarketplaceHttpClient client;
  if (auto result = submit_product_if_live(client, context, kTrendyolProductsPath,
                                           nlohmann::ordered_json(request))) {
    return *result;
  }
  // The local id joins the profile's prefix and the product id, so submitting the same product
  // again gives the same id.
  return MarketplaceSubmissionResult{
      code(),
      fmt::format("Trendyol gönderim payload'u hazırlandı: {}; {}",
                  describe_trendyol_product_items(request.items),
                  summarize_product_payload(payload)),
      fmt::format("{}-{}", profile().local_product_id_prefix, payload.product_id), std::nullopt};
}

MarketplaceSyncResult TrendyolAdapter::sync_price_stock(
    const MarketplaceAccountContext& context, MarketplacePriceStockPayload payload) const {
  const TrendyolPriceStockRequest request{build_trendyol_price_stock_items(payload)};
  const MarketplaceHttpClient client;
  if (auto result = sync_price_stock_if_live(client, context, kTrendyolPriceStockPath,
                                             nlohmann::ordered_json(request))) {
    return *result;
  }
  return MarketplaceSyncResult{code(),
                               fmt::format("Trendyol fiyat/stok payload'u hazırlandı: {}; {}",
                                           describe_trendyol_price_stock_items(request.items),
                                           summarize_price_stock_payload(payload)),
                               std::nullopt};
}

MarketplaceBatchResult TrendyolAdapter::fetch_batch_result(
    const MarketplaceAccountContext& context, const std::string& batch_request_id) const {
  const MarketplaceHttpClient client;
  const auto settings = parse_settings(context.settings);
  // One live mode of the three is enough: with only submit_mode live, the batch ids come from
  // Trendyol and have to be looked up there.
  const bool live =
      settings && (is_live(settings->batch_result_mode) || is_live(settings->submit_mode) ||
                   is_live(settings->price_stock_mode));
  if (!live) {
    // The id is not checked: whatever id is asked for gets this successful answer with an empty
    // item list.
    return MarketplaceBatchResult{
        code(),    batch_request_id,
        "SUCCESS", fmt::format("Trendyol batch sonucu mock olarak başarılı: {}", batch_request_id),
        true,      true,
        {}};
  }
  // Dereferencing settings is valid from here on, since live can be true only when they exist.
  const std::string base_url = required_base_url(*settings);
  // A configured path replaces the default whenever it is set. Only the batch id is filled in
  // here; the supplier id goes to the client separately.
  const std::string path = apply_batch_request_id(
      settings->batch_result_path.value_or(std::string(kTrendyolBatchResultPath)),
      batch_request_id);
  const MarketplaceCredentials credentials = parse_credentials(context.credentials);
  const nlohmann::json answer =
      client.get_json(base_url, path, settings->supplier_id, settings->auth_type, credentials);
  // The live result takes its marketplace code from the account context, whereas the local one
  // uses code().
  return build_batch_result(context.marketplace_code, batch_request_id, answer,
                            settings->batch_result_status_path,
                            settings->batch_result_message_path);
}

MarketplaceCatalogPayload trendyol_local_catalog() {
  // The second and third categories name "ty-100" as their parent, so that id must change in all
  // three places together.
  return {{
              {"ty-100", "Giyim", "Giyim", std::nullopt, false},
              {"ty-101", "Kadın Giyim", "Giyim > Kadın Giyim", "ty-100", true},
              {"ty-102", "Erkek Giyim", "Giyim > Erkek Giyim", "ty-100", true},
              {"ty-200", "Ayakkabı & Çanta", "Ayakkabı & Çanta", std::nullopt, true},
          },
          {
              {"tyb-1", "LC Waikiki"},
              {"tyb-2", "Koton"},
              {"tyb-3", "Mavi"},
              {"tyb-4", "DeFacto"},
          }};
}

}  // namespace kalvento::core::marketplaces
