#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/marketplaces/marketplace_records.h"
#include "core/marketplaces/published_listing_reader.h"

namespace kalvento::core::marketplaces {

// The listings a seller already has approved on a marketplace. A source serves one operation:
// its reads share one HTTP client, and so its connections, and may run on several threads at
// once. Each read is a blocking call; a failure is a UserError with the text the user sees.
class PublishedListingSource {
 public:
  virtual ~PublishedListingSource() = default;

  virtual PublishedProductCounts fetch_counts(const MarketplaceAccountContext& context) const = 0;

  // One page, `size` (1 to 100) at a time: by its number, or after the listings of the page
  // before when that page gave a next-page token.
  virtual PublishedMarketplaceProductPage fetch_page(
      const MarketplaceAccountContext& context, std::uint64_t page, std::uint64_t size,
      const std::optional<std::string>& token) const = 0;
};

// The one way the rest of the system reaches a marketplace. An adapter holds no state: every
// operation gets all it needs in its arguments, builds its own HTTP client (a published listing
// source holds one for the reads of its operation), and may run on any thread beside any other.
// Each operation is a blocking call for the command pool; a failure is a UserError with the text
// the user sees.
class MarketplaceAdapter {
 public:
  virtual ~MarketplaceAdapter() = default;

  // The adapter's own code ("trendyol", "pazarama", "generic"), not the account's.
  virtual std::string code() const = 0;

  virtual MarketplaceCatalogPayload fetch_catalog(
      const MarketplaceAccountContext& context) const = 0;

  // Without a test of the marketplace's own: the catalog, live or local as the account's settings
  // say, read through fetch_catalog and counted.
  virtual MarketplaceConnectionCheck test_connection(
      const MarketplaceAccountContext& context) const;

  // A source of the seller's approved listings for one operation. Without a read of the
  // marketplace's own: none, untouched by the network.
  virtual std::unique_ptr<PublishedListingSource> published_listings() const;

  // No adapter shortens its list to `limit`.
  virtual std::vector<MarketplaceOrderPayload> fetch_orders(
      const MarketplaceAccountContext& context, std::uint64_t limit) const = 0;

  // fetch_orders with the options' limit; the dates and the status are not used.
  virtual std::vector<MarketplaceOrderPayload> fetch_orders_with_options(
      const MarketplaceAccountContext& context, const MarketplaceOrderFetchOptions& options) const;

  virtual MarketplaceSubmissionResult submit_product(const MarketplaceAccountContext& context,
                                                     MarketplaceProductPayload payload) const = 0;

  virtual MarketplaceSyncResult sync_price_stock(const MarketplaceAccountContext& context,
                                                 MarketplacePriceStockPayload payload) const = 0;

  // Without a batch check of the marketplace's own: finished and successful at once, untouched
  // by the network, with the status "unsupported".
  virtual MarketplaceBatchResult fetch_batch_result(const MarketplaceAccountContext& context,
                                                    const std::string& batch_request_id) const;

  virtual MarketplaceInvoiceSubmissionResult submit_invoice_link(
      const MarketplaceAccountContext& context,
      MarketplaceInvoiceSubmissionPayload payload) const = 0;
};

// "trendyol" and "pazarama", compared byte for byte, choose their adapters; every other code
// (the seeded "opencart" and "woocommerce" among them) the generic one.
std::unique_ptr<MarketplaceAdapter> marketplace_adapter_for(std::string_view code);

}  // namespace kalvento::core::marketplaces
