#pragma once

#include <string>
#include <string_view>

#include "core/marketplaces/marketplace_adapter.h"

namespace kalvento::core::marketplaces {

// What sets one marketplace's adapter apart from another's: its code, its name in the local
// results' messages, and the default paths of its operations.
struct AdapterProfile {
  std::string_view code;
  std::string_view name;
  std::string_view orders_path;
  std::string_view submit_path;
  std::string_view price_stock_path;
  std::string_view invoice_path;
  std::string_view local_product_id_prefix;  // "{prefix}-{product id}" for a local submission
};

// An adapter that hands each operation to the matching live operation with its own default path
// and, when the account's mode for it is not "live", answers with its local result.
class LivePathAdapter : public MarketplaceAdapter {
 public:
  explicit LivePathAdapter(const AdapterProfile& profile) : profile_(profile) {}

  std::string code() const override;
  std::vector<MarketplaceOrderPayload> fetch_orders(const MarketplaceAccountContext& context,
                                                    std::uint64_t limit) const override;
  MarketplaceSubmissionResult submit_product(const MarketplaceAccountContext& context,
                                             MarketplaceProductPayload payload) const override;
  MarketplaceSyncResult sync_price_stock(const MarketplaceAccountContext& context,
                                         MarketplacePriceStockPayload payload) const override;
  MarketplaceInvoiceSubmissionResult submit_invoice_link(
      const MarketplaceAccountContext& context,
      MarketplaceInvoiceSubmissionPayload payload) const override;

 protected:
  const AdapterProfile& profile() const { return profile_; }

 private:
  const AdapterProfile& profile_;
};

}  // namespace kalvento::core::marketplaces
