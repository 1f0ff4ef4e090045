/*
 * Supplies the default behaviour for adapters that lack a marketplace operation of their own, and
 * picks the adapter for a code. The defaults build on the virtual operations: the order fetch and
 * the connection test call whatever the concrete adapter overrides.
 */
#include "core/marketplaces/marketplace_adapter.h"

#include <fmt/format.h>

#include "core/marketplaces/generic_marketplace_adapter.h"
#include "core/marketplaces/pazarama_adapter.h"
#include "core/marketplaces/trendyol_adapter.h"

namespace kalvento::core::marketplaces {

std::vector<MarketplaceOrderPayload> MarketplaceAdapter::fetch_orders_with_options(
    const MarketplaceAccountContext& context, const MarketplaceOrderFetchOptions& options) const {
  return fetch_orders(context, options.limit);
}

MarketplaceConnectionCheck MarketplaceAdapter::test_connection(
    const MarketplaceAccountContext& context) const {
  // The read is the test: an exception from it passes to the caller as the failure. An empty
  // catalog still counts as a success, with 0 categories and 0 brands.
  const MarketplaceCatalogPayload catalog = fetch_catalog(context);
  return {fmt::format("Bağlantı başarılı. {} kategori ve {} marka okunabildi.",
                      catalog.categories.size(), catalog.brands.size()),
          catalog.categories.size(), catalog.brands.size()};
}

std::unique_ptr<PublishedListingSource> MarketplaceAdapter::published_listings() const {
  // Null means there is no source, so the caller must check before reading.
  return nullptr;
}

MarketplaceBatchResult MarketplaceAdapter::fetch_batch_result(
    const MarketplaceAccountContext&, const std::string& batch_request_id) const {
  // Finished is true so that a caller waiting for the batch can stop asking.
  return MarketplaceBatchResult{code(),
                                batch_request_id,
                                "unsupported",
                                "Bu pazaryeri için batch sonuç sorgulama desteklenmiyor.",
                                true,
                                true,
                                {}};
}

// The result is never null, since an unknown code gets the generic adapter.
std::unique_ptr<MarketplaceAdapter> marketplace_adapter_for(std::string_view code) {
  if (code == "trendyol") return std::make_unique<TrendyolAdapter>();
  if (code == "pazarama") return std::make_unique<PazaramaAdapter>();
  return std::make_unique<GenericMarketplaceAdapter>();
}

}  // namespace kalvento::core::marketplaces
