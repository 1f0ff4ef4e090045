#pragma once

#include "core/marketplaces/live_path_adapter.h"

namespace kalvento::core::marketplaces {

// The adapter of the marketplace code "pazarama".
class PazaramaAdapter : public LivePathAdapter {
 public:
  PazaramaAdapter();

  // Live from the category tree and the brand list, else a small fixed catalog.
  MarketplaceCatalogPayload fetch_catalog(const MarketplaceAccountContext& context) const override;
};

// The catalog of a Pazarama account whose catalog mode is not live.
MarketplaceCatalogPayload pazarama_local_catalog();

}  // namespace kalvento::core::marketplaces
