/*
 * Ties one marketplace to the shared LivePathAdapter by handing it a constant profile, and answers
 * catalog requests from two live paths or from fixed rows. fetch_catalog asks the live helper
 * first and falls back to the fixed catalog when that returns nothing.
 */
#include "core/marketplaces/pazarama_adapter.h"

#include "core/marketplaces/live_operations.h"
#include "core/marketplaces/marketplace_http_client.h"

namespace kalvento::core::marketplaces {
namespace {

// The values are matched by position, so they must follow the member order of AdapterProfile; two
// swapped paths would still compile.
constexpr AdapterProfile kPazarama{"pazarama",
                                   "Pazarama",
                                   "/order/getOrders",
                                   "/product/create",
                                   "/product/updateStockPrice",
                                   "/order/sendInvoiceLink",
                                   "pz-local"};

}  // namespace

PazaramaAdapter::PazaramaAdapter() : LivePathAdapter(kPazarama) {}

MarketplaceCatalogPayload PazaramaAdapter::fetch_catalog(
    const MarketplaceAccountContext& context) const {
  const MarketplaceHttpClient client;
  if (auto catalog =
          fetch_catalog_if_live(client, context, "/category/getCategoryTree", "/brand/getBrands")) {
    return *catalog;
  }
  return pazarama_local_catalog();
}

MarketplaceCatalogPayload pazarama_local_catalog() {
  // A row names its parent by id. The last value is false only for "pz-100", the one row that
  // others name as their parent.
  return {{
              {"pz-100", "Moda", "Moda", std::nullopt, false},
              {"pz-101", "Kadın Moda", "Moda > Kadın Moda", "pz-100", true},
              {"pz-102", "Erkek Moda", "Moda > Erkek Moda", "pz-100", true},
              {"pz-200", "Elektronik", "Elektronik", std::nullopt, true},
          },
          {
              {"pzb-1", "Samsung"},
              {"pzb-2", "Philips"},
              {"pzb-3", "Arçelik"},
              {"pzb-4", "Apple"},
          }};
}

}  // namespace kalvento::core::marketplaces
