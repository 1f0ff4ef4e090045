/*
 * Hands a fixed profile of default paths to LivePathAdapter and answers the catalog request from
 * constants, ignoring the account context.
 */
#include "core/marketplaces/generic_marketplace_adapter.h"

namespace kalvento::core::marketplaces {
namespace {

constexpr AdapterProfile kGeneric{"generic",
                                  "Generic",
                                  "/orders",
                                  "/products",
                                  "/products/price-stock",
                                  "/orders/invoice-link",
                                  "generic-local"};

}  // namespace

GenericMarketplaceAdapter::GenericMarketplaceAdapter() : LivePathAdapter(kGeneric) {}

MarketplaceCatalogPayload GenericMarketplaceAdapter::fetch_catalog(
    const MarketplaceAccountContext&) const {
  // The values are positional, so they follow the field order of the records: the nullopt means no
  // parent and the true marks a leaf.
  return {{{"generic-100", "Genel Kategori", "Genel Kategori", std::nullopt, true}},
          {{"generic-brand", "Genel Marka"}}};
}

}  // namespace kalvento::core::marketplaces
