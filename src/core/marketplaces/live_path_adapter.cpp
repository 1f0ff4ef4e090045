/*
 * Runs each marketplace operation as a live attempt with a local fallback. An operation builds an
 * HTTP client, hands it to the matching live function with the profile's default path, and returns
 * that function's result if it gives one. An empty optional leads to the local answer, made from
 * the profile's texts and the payload summaries. The profile is held by reference, so it must
 * outlive the adapter.
 */
#include "core/marketplaces/live_path_adapter.h"

#include <fmt/format.h>

#include "core/marketplaces/live_operations.h"
#include "core/marketplaces/local_results.h"
#include "core/marketplaces/marketplace_http_client.h"

namespace kalvento::core::marketplaces {

std::string LivePathAdapter::code() const { return std::string(profile_.code); }

std::vector<MarketplaceOrderPayload> LivePathAdapter::fetch_orders(
    const MarketplaceAccountContext& context, std::uint64_t) const {
  const MarketplaceHttpClient client;
  // Only an empty optional leads to the example order: a live answer with an empty list is
  // returned as it is.
  if (auto orders = fetch_orders_if_live(client, context, profile_.orders_path)) return *orders;
  return mock_orders_for_marketplace(profile_.code);
}

MarketplaceSubmissionResult LivePathAdapter::submit_product(
    const MarketplaceAccountContext& context, MarketplaceProductPayload payload) const {
  // The client is built before the account's mode is known, so a failure to create it throws even
  // when the answer would have been local.
  const MarketplaceHttpClient client;
  if (auto result = submit_product_if_live(client, context, profile_.submit_path, payload)) {
    return *result;
  }
  // Product id 42 under a local prefix "P" gives the external id "P-42". The batch id stays empty,
  // so the caller has no batch to check later.
  return MarketplaceSubmissionResult{
      code(),
      fmt::format("{} gönderim payload'u hazırlandı: {}", profile_.name,
                  summarize_product_payload(payload)),
      fmt::format("{}-{}", profile_.local_product_id_prefix, payload.product_id), std::nullopt};
}

MarketplaceSyncResult LivePathAdapter::sync_price_stock(
    const MarketplaceAccountContext& context, MarketplacePriceStockPayload payload) const {
  const MarketplaceHttpClient client;
  if (auto result = sync_price_stock_if_live(client, context, profile_.price_stock_path, payload)) {
    return *result;
  }
  // No batch id here either: nothing was sent that a marketplace could still be working on.
  return MarketplaceSyncResult{code(),
                               fmt::format("{} fiyat/stok payload'u hazırlandı: {}", profile_.name,
                                           summarize_price_stock_payload(payload)),
                               std::nullopt};
}

MarketplaceInvoiceSubmissionResult LivePathAdapter::submit_invoice_link(
    const MarketplaceAccountContext& context, MarketplaceInvoiceSubmissionPayload payload) const {
  const MarketplaceHttpClient client;
  if (auto result = submit_invoice_link_if_live(client, context, profile_.invoice_path, payload)) {
    return *result;
  }
  return MarketplaceInvoiceSubmissionResult{
      code(), fmt::format("{} {}: {}", profile_.name, kLocallyPreparedLinkWords,
                          invoice_payload_text(payload))};
}

}  // namespace kalvento::core::marketplaces
