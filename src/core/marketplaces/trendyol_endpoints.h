#pragma once

#include <array>
#include <string_view>

namespace kalvento::core::marketplaces {

// Where Trendyol's seller API lives, and the paths of its operations.

// The API gateway that the screens write as an account's base URL.
inline constexpr std::string_view kTrendyolGatewayOrigin = "https://apigw.trendyol.com";
// Base URLs of the former seller API, still found in older accounts: they go to the gateway.
inline constexpr std::array<std::string_view, 2> kTrendyolLegacyBaseUrls = {
    "http://api.trendyol.com/sapigw", "https://api.trendyol.com/sapigw"};
// Replaces the gateway (and the legacy bases) so that tests can put a fake on 127.0.0.1 there.
inline constexpr const char* kTrendyolBaseUrlOverride = "KALVENTO_TRENDYOL_BASE_URL";

// The image host that listing answers name images on by path alone.
inline constexpr std::string_view kTrendyolImageCdnBase = "https://cdn.dsmcdn.com";

inline constexpr std::string_view kTrendyolCategoriesPath =
    "/integration/product/product-categories";
inline constexpr std::string_view kTrendyolBrandsPath = "/integration/product/brands";
inline constexpr std::string_view kTrendyolOrdersPath =
    "/integration/order/sellers/{supplierId}/orders";
// An older form of the order path, without the seller number.
inline constexpr std::string_view kTrendyolSellerlessOrdersPath =
    "/integration/order/sellers/orders";
inline constexpr std::string_view kTrendyolBatchResultPath =
    "/integration/product/sellers/{supplierId}/products/batch-requests/{batchRequestId}";
inline constexpr std::string_view kTrendyolInvoiceLinksPath =
    "/integration/order/sellers/invoice-links";
inline constexpr std::string_view kTrendyolProductsPath =
    "/integration/product/sellers/{supplierId}/products";
// The seller's approved listings, read page by page by the listing import.
inline constexpr std::string_view kTrendyolApprovedProductsPath =
    "/integration/product/sellers/{supplierId}/products/approved";
// One approved listing: enough to prove the credentials and to read the listing count.
inline constexpr std::string_view kTrendyolApprovedProbePath =
    "/integration/product/sellers/{supplierId}/products/approved?page=0&size=1";
inline constexpr std::string_view kTrendyolPriceStockPath =
    "/integration/inventory/sellers/{supplierId}/products/price-and-inventory";

}  // namespace kalvento::core::marketplaces
