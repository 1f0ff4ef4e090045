#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/marketplaces/marketplace_records.h"
#include "core/marketplaces/response_fields.h"

namespace kalvento::core::marketplaces {

// One order object of a marketplace answer, in whichever words the marketplace uses, as an order
// record. Each field is taken from the first alias that qualifies; only the order id, a line's
// product name and a line's price are required.

// The lines come from the first array of `items_path`, "items", "lines" and "orderLines".
MarketplaceOrderPayload parse_marketplace_order(const nlohmann::json& order,
                                                std::string_view items_path);
MarketplaceOrderItemPayload parse_marketplace_order_item(const nlohmann::json& line);

// An address given as a text, or as an object of parts joined with ", ".
std::optional<std::string> optional_address_field(const nlohmann::json& value, KeyList keys);

// The first member that is a JSON number, or a text that reads as a decimal floating-point number
// after trimming.
std::optional<double> read_number_field(const nlohmann::json& value, KeyList keys);

}  // namespace kalvento::core::marketplaces
