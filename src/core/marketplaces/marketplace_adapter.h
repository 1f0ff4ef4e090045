#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::marketplaces {

// The one way the rest of the system reaches a marketplace. An adapter holds no state: every
// operation gets all it needs in its arguments, builds its own HTTP client, and may run on any
// thread beside any other. Each operation is a blocking call for the command pool; a failure is a
// UserError with the text the user sees.
class MarketplaceAdapter {
 public:
  virtual ~MarketplaceAdapter() = default;

  // The adapter's own code ("trendyol", "pazarama", "generic"), not the account's.
  virtual std::string code() const = 0;

  virtual MarketplaceCatalogPayload fetch_catalog(
      const MarketplaceAccountContext& context) const = 0;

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
