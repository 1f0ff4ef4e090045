#pragma once

#include <memory>
#include <vector>

#include "core/marketplaces/live_path_adapter.h"

namespace kalvento::core::marketplaces {

// The adapter of the marketplace code "trendyol": Trendyol's own request bodies, its paged order
// read, its batch check, its credential test and its approved listings, beside the live
// operations it shares with the other adapters.
class TrendyolAdapter : public LivePathAdapter {
 public:
  TrendyolAdapter();

  MarketplaceCatalogPayload fetch_catalog(const MarketplaceAccountContext& context) const override;
  // One authenticated read of one approved listing, whatever the account's modes; an account
  // without settings passes untested. No catalog is read.
  MarketplaceConnectionCheck test_connection(
      const MarketplaceAccountContext& context) const override;
  std::unique_ptr<PublishedListingSource> published_listings() const override;
  // Live whenever the account has settings, whatever its order mode: the order import's read.
  std::vector<MarketplaceOrderPayload> fetch_orders_with_options(
      const MarketplaceAccountContext& context,
      const MarketplaceOrderFetchOptions& options) const override;
  MarketplaceSubmissionResult submit_product(const MarketplaceAccountContext& context,
                                             MarketplaceProductPayload payload) const override;
  MarketplaceSyncResult sync_price_stock(const MarketplaceAccountContext& context,
                                         MarketplacePriceStockPayload payload) const override;
  // Live when the batch result, submission or price and stock mode is.
  MarketplaceBatchResult fetch_batch_result(const MarketplaceAccountContext& context,
                                            const std::string& batch_request_id) const override;
};

// The catalog of a Trendyol account whose catalog mode is not live.
MarketplaceCatalogPayload trendyol_local_catalog();

}  // namespace kalvento::core::marketplaces
