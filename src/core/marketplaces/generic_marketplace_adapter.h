#pragma once

#include "core/marketplaces/live_path_adapter.h"

namespace kalvento::core::marketplaces {

// The adapter of every marketplace code but "trendyol" and "pazarama": any shop that offers the
// small generic shop interface.
class GenericMarketplaceAdapter : public LivePathAdapter {
 public:
  GenericMarketplaceAdapter();

  // Always the one generic category and brand: the generic interface has no catalog to read, so
  // no client is built and neither settings nor credentials are read.
  MarketplaceCatalogPayload fetch_catalog(const MarketplaceAccountContext& context) const override;
};

}  // namespace kalvento::core::marketplaces
