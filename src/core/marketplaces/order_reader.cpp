/*
 * Reads one order object into an order record by trying lists of key aliases.
 * parse_marketplace_order finds the array of lines, passes each element to
 * parse_marketplace_order_item, and then reads the fields of the order itself, where the sum of
 * the lines stands in for a missing gross total. Amounts go through read_number_field and
 * addresses through optional_address_field. A missing required field throws, so one unreadable
 * line fails the whole order and no partial record comes back.
 */
#include "core/marketplaces/order_reader.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

// Named, unlike most alias lists here, because the error for a missing field needs the same list
// as the lookup.
const KeyList kOrderIdKeys = {"id", "orderId", "order_id", "shipmentPackageId"};
const KeyList kProductNameKeys = {"productName", "product_name", "name", "title"};

// A point as the decimal separator, an optional sign and exponent. "inf" and "nan" are no amounts.
std::optional<double> parse_decimal_number(std::string_view text) {
  // from_chars takes no "+" of its own.
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  // With its "+" removed, "+-5" would otherwise be read as -5.
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must take up the whole text: "12.50" passes, while "12,50" and "12 TL" stop early
  // and are refused. from_chars itself accepts "inf" and "nan", hence the last test.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<double> read_number_field(const nlohmann::json& value, KeyList keys) {
  if (!value.is_object()) return std::nullopt;
  // The order of the keys is their priority, but a key counts only when its value is readable. For
  // the keys "total" and "amount", {"total": "-", "amount": 5} gives 5.
  for (const std::string_view key : keys) {
    const auto it = value.find(key);
    if (it == value.end()) continue;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
      if (auto number =
              parse_decimal_number(shared::trim_whitespace(it->get_ref<const std::string&>()))) {
        return number;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> optional_address_field(const nlohmann::json& value, KeyList keys) {
  if (!value.is_object()) return std::nullopt;
  for (const std::string_view key : keys) {
    const auto it = value.find(key);
    if (it == value.end()) continue;
    std::string address;
    if (it->is_string()) {
      address = shared::trim_whitespace(it->get_ref<const std::string&>());
    } else if (it->is_object()) {
      std::vector<std::string> parts;
      // Each inner list gives at most one part, in the order of a written address. A missing part
      // is left out together with its comma: {"name": "Ada", "city": "Ankara"} becomes "Ada,
      // Ankara".
      for (const KeyList part_keys :
           {KeyList{"fullName", "full_name", "name"},
            KeyList{"address1", "address", "fullAddress", "full_address"}, KeyList{"address2"},
            KeyList{"district"}, KeyList{"city"}, KeyList{"postalCode", "postal_code"}}) {
        if (auto part = optional_string_field(*it, part_keys)) parts.push_back(std::move(*part));
      }
      address = shared::trim_whitespace(fmt::format("{}", fmt::join(parts, ", ")));
    }
    // A blank text, an object without known parts or a value of another type leaves this empty,
    // and the next alias gets its turn.
    if (!address.empty()) return address;
  }
  return std::nullopt;
}

MarketplaceOrderItemPayload parse_marketplace_order_item(const nlohmann::json& line) {
  MarketplaceOrderItemPayload item;
  const auto quantity = optional_i64_field(line, {"quantity", "qty"});
  // A missing, zero or negative quantity counts as 1, so the division below cannot be by zero.
  item.quantity = quantity && *quantity > 1 ? *quantity : 1;
  const auto line_total = read_number_field(
      line, {"lineTotal", "line_total", "total", "totalPrice", "total_price", "amount"});
  static const KeyList kUnitPriceKeys = {"unitPrice",  "unit_price", "price",       "salePrice",
                                         "sale_price", "amount",     "productPrice"};
  // A stated unit price wins, even when it does not agree with the line total; the two are not
  // compared.
  if (auto unit_price = read_number_field(line, kUnitPriceKeys)) {
    item.unit_price = *unit_price;
  } else if (line_total) {
    // A line total of 90 for 3 pieces gives a unit price of 30.
    item.unit_price = *line_total / static_cast<double>(item.quantity);
  } else {
    throw UserError(
        fmt::format("Zorunlu sayısal alan bulunamadi: {}", key_list_text(kUnitPriceKeys)));
  }
  // The reverse case: a unit price of 12.5 for 2 pieces gives a line total of 25. A line with
  // neither amount has thrown above.
  item.line_total = line_total ? *line_total : item.unit_price * static_cast<double>(item.quantity);
  item.marketplace_line_id = optional_string_field(
      line, {"id", "lineId", "line_id", "orderLineId", "order_line_id", "packageLineId"});
  item.sku =
      optional_string_field(line, {"sku", "stockCode", "stock_code", "sellerSku", "seller_sku"});
  item.barcode = optional_string_field(line, {"barcode", "barCode"});
  auto product_name = optional_string_field(line, kProductNameKeys);
  // This call has to throw, since the next line dereferences the optional.
  if (!product_name) throw_missing_field(kProductNameKeys);
  item.product_name = std::move(*product_name);
  // An unknown rate stays absent and so can be told from a rate of 0, while a missing tax amount
  // becomes 0.
  item.tax_rate = read_number_field(line, {"taxRate", "tax_rate", "vatRate", "vat_rate"});
  item.tax_amount =
      read_number_field(line, {"taxAmount", "tax_amount", "vatAmount", "vat_amount"}).value_or(0);
  return item;
}

MarketplaceOrderPayload parse_marketplace_order(const nlohmann::json& order,
                                                std::string_view items_path) {
  MarketplaceOrderPayload payload;
  // Refers to an array and copies nothing, so the order has to outlive its use. The path given by
  // the caller is tried before the common names.
  const nlohmann::json& lines =
      array_at_any_path(order, {std::string(items_path), "items", "lines", "orderLines"});
  for (const auto& line : lines) payload.items.push_back(parse_marketplace_order_item(line));

  // Summed up front as the fallback for the gross total: lines of 25 and 90 give 115. A total
  // stated by the order wins over the sum without a comparison.
  double lines_total = 0;
  for (const auto& item : payload.items) lines_total += item.line_total;
  payload.gross_total =
      read_number_field(order, {"grossTotal", "gross_total", "total", "totalPrice", "total_price",
                                "invoiceTotal", "invoice_total"})
          .value_or(lines_total);
  // Checked after the lines, so an order with a bad line and no id reports the line.
  auto id = optional_string_field(order, kOrderIdKeys);
  if (!id) throw_missing_field(kOrderIdKeys);
  payload.marketplace_order_id = std::move(*id);
  payload.order_number =
      optional_string_field(order, {"orderNumber", "order_number", "number", "orderCode"});
  payload.status = optional_string_field(
                       order, {"status", "orderStatus", "order_status", "shipmentPackageStatus"})
                       .value_or("created");
  payload.buyer_name = optional_string_field(
      order, {"buyerName", "buyer_name", "customerName", "customer_name", "customerFirstName"});
  payload.buyer_tax_number =
      optional_string_field(order, {"buyerTaxNumber", "buyer_tax_number", "taxNumber", "tax_number",
                                    "tcIdentityNumber", "taxIdentityNumber"});
  payload.buyer_email =
      optional_string_field(order, {"buyerEmail", "buyer_email", "email", "customerEmail"});
  payload.buyer_phone =
      optional_string_field(order, {"buyerPhone", "buyer_phone", "phone", "customerPhone"});
  payload.shipping_address =
      optional_address_field(order, {"shippingAddress", "shipping_address", "shipmentAddress"});
  payload.billing_address =
      optional_address_field(order, {"billingAddress", "billing_address", "invoiceAddress"});
  payload.currency =
      optional_string_field(order, {"currency", "currencyCode", "currency_code"}).value_or("TRY");
  payload.tax_total =
      read_number_field(order, {"taxTotal", "tax_total", "vatTotal", "vat_total", "totalTax"})
          .value_or(0);
  payload.discount_total =
      read_number_field(order, {"discountTotal", "discount_total", "totalDiscount"}).value_or(0);
  // Kept as the text that was received; no date format is checked here.
  payload.ordered_at =
      optional_string_field(order, {"orderedAt", "ordered_at", "orderDate", "order_date",
                                    "createdAt", "created_at", "packageCreationDate"});
  return payload;
}

}  // namespace kalvento::core::marketplaces
