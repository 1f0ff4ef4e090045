#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::marketplaces {

// What an operation that is not live answers with, made without touching the network: a fixed
// example order and one-line descriptions of the payload that would have been sent.

// One example order whose identity is fixed, with one line. Its prefix is "TY" for "trendyol",
// "PZ" for "pazarama" and "GEN" for any other code.
std::vector<MarketplaceOrderPayload> mock_orders_for_marketplace(std::string_view code);

std::string summarize_product_payload(const MarketplaceProductPayload& payload);
std::string summarize_price_stock_payload(const MarketplacePriceStockPayload& payload);

// "name:value", the value alone without a name, "-" without a value.
std::string option_pair(const std::optional<std::string>& name,
                        const std::optional<std::string>& value);

// The words every adapter's locally made invoice link result carries after the marketplace's
// name: the account's invoice submission was not live and the link was only prepared.
inline constexpr std::string_view kLocallyPreparedLinkWords = "fatura link payload'u hazırlandı";

// "invoice_id=… order_id=… marketplace_order_id=… invoice_number=… document_url=…"
std::string invoice_payload_text(const MarketplaceInvoiceSubmissionPayload& payload);

// A number as the summaries show it: plain decimal, no exponent, the fewest digits that read back
// to the same value, no fraction part when whole (100, 1199.9).
std::string display_number(double value);

}  // namespace kalvento::core::marketplaces
