/*
 * Makes the answers of operations that are not live: an example order and one-line texts that
 * describe a payload. The summaries show the first variant in detail and the rest only through
 * counts and the stock total. Absent texts, absent numbers and an empty variant list are shown as
 * "-", so each label keeps its place in the line. Prices and rates go through one number
 * formatter.
 */
#include "core/marketplaces/local_results.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <numeric>

namespace kalvento::core::marketplaces {
namespace {

std::string_view order_prefix(std::string_view code) {
  if (code == "trendyol") return "TY";
  if (code == "pazarama") return "PZ";
  return "GEN";
}

std::string optional_text(const std::optional<std::string>& text) { return text.value_or("-"); }

// The value itself is tested, not its size: a present 0 is shown as "0", only an absent number as
// "-".
std::string optional_number(const std::optional<double>& value) {
  return value ? display_number(*value) : "-";
}

template <typename Variant>
std::int64_t total_stock(const std::vector<Variant>& variants) {
  // The start value sets the type of the running sum. A plain 0 would add in int and could cut
  // large stocks short. An empty list gives 0.
  return std::accumulate(variants.begin(), variants.end(), std::int64_t{0},
                         [](std::int64_t sum, const Variant& v) { return sum + v.stock_quantity; });
}

}  // namespace

// Nothing here depends on the clock or a counter, so repeated calls with one code give the same
// order id, "TY-LOCAL-1001" for "trendyol". The amounts agree with each other: 1199.9 includes 20
// percent tax, and 1199.9 / 1.2 is about 999.92, which leaves 199.98 as tax.
std::vector<MarketplaceOrderPayload> mock_orders_for_marketplace(std::string_view code) {
  const std::string_view prefix = order_prefix(code);
  MarketplaceOrderPayload order;
  order.marketplace_order_id = fmt::format("{}-LOCAL-1001", prefix);
  order.order_number = fmt::format("{}-20260629-1001", prefix);
  order.status = "created";
  order.buyer_name = "Demo Alici";
  order.buyer_email = "demo.alici@example.com";
  order.shipping_address = "Demo teslimat adresi";
  order.billing_address = "Demo fatura adresi";
  order.currency = "TRY";
  order.gross_total = 1199.9;
  order.tax_total = 199.98;
  order.discount_total = 0;
  order.ordered_at = "2026-06-29T12:00:00Z";

  MarketplaceOrderItemPayload line;
  // Built from the order's id, which must be set by now: "TY-LOCAL-1001" gives "TY-LOCAL-1001-1".
  line.marketplace_line_id = fmt::format("{}-1", order.marketplace_order_id);
  line.sku = fmt::format("{}-SKU-1", prefix);
  line.barcode = fmt::format("{}000000000001", prefix);
  line.product_name = "Demo Pazaryeri Urunu";
  line.quantity = 1;
  line.unit_price = 1199.9;
  line.tax_rate = 20;
  line.tax_amount = 199.98;
  line.line_total = 1199.9;
  order.items.push_back(std::move(line));
  return {std::move(order)};
}

std::string option_pair(const std::optional<std::string>& name,
                        const std::optional<std::string>& value) {
  // The value is tested first, so a name without a value also becomes "-" and not a dangling
  // "name:".
  if (!value) return "-";
  if (!name) return *value;
  return fmt::format("{}:{}", *name, *value);
}

std::string summarize_product_payload(const MarketplaceProductPayload& payload) {
  std::string first_variant = "-";
  // front() on an empty vector is undefined, so a product without variants keeps the "-".
  if (!payload.variants.empty()) {
    const MarketplaceProductVariantPayload& v = payload.variants.front();
    first_variant = fmt::format(
        "#{} sku={} barcode={} options={}/{}/{} price={} {} stock={} attribute_count={}",
        v.variant_id, v.sku, v.barcode, option_pair(v.option_1_name, v.option_1_value),
        option_pair(v.option_2_name, v.option_2_value),
        option_pair(v.option_3_name, v.option_3_value), display_number(v.sale_price), v.currency,
        v.stock_quantity, v.attributes.size());
  }
  // This attribute_count counts the product's own attributes; the one inside first_variant counts
  // that variant's. The total covers all variants: stocks of 3 and 4 give variant_count=2
  // total_stock=7, while first_variant shows stock=3.
  return fmt::format(
      "name={} description={} brand={} category_path={} marketplace_category={} "
      "marketplace_brand={} image_count={} cargo_company={} default_dimensional_weight={} "
      "default_vat_rate={} attribute_count={} variant_count={} total_stock={} first_variant={}",
      payload.name, optional_text(payload.description), optional_text(payload.brand),
      optional_text(payload.category_path), payload.marketplace_category_id,
      payload.marketplace_brand_id, payload.images.size(),
      optional_text(payload.default_cargo_company_id),
      optional_number(payload.default_dimensional_weight),
      optional_number(payload.default_vat_rate), payload.attributes.size(), payload.variants.size(),
      total_stock(payload.variants), first_variant);
}

// Has the same shape as the product summary, but names the product by its id, since this payload
// carries no product name. An empty variant list gives variant_count=0 total_stock=0
// first_variant=-.
std::string summarize_price_stock_payload(const MarketplacePriceStockPayload& payload) {
  std::string first_variant = "-";
  if (!payload.variants.empty()) {
    const MarketplacePriceStockVariantPayload& v = payload.variants.front();
    first_variant =
        fmt::format("#{} sku={} barcode={} price={} {} stock={}", v.variant_id, v.sku, v.barcode,
                    display_number(v.sale_price), v.currency, v.stock_quantity);
  }
  return fmt::format("product_id={} variant_count={} total_stock={} first_variant={}",
                     payload.product_id, payload.variants.size(), total_stock(payload.variants),
                     first_variant);
}

std::string invoice_payload_text(const MarketplaceInvoiceSubmissionPayload& payload) {
  return fmt::format(
      "invoice_id={} order_id={} marketplace_order_id={} invoice_number={} document_url={}",
      payload.invoice_id, payload.order_id, payload.marketplace_order_id, payload.invoice_number,
      payload.document_url);
}

std::string display_number(double value) {
  // Fixed notation without a precision is the shortest text that reads back to the same value.
  std::array<char, 400> digits{};
  // The longest fixed texts of a double, 309 digits for the largest and under 330 characters for
  // the smallest, fit the 400. to_chars ignores the locale, so the decimal mark is a point
  // everywhere.
  const auto result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  // to_chars writes no terminating zero; the end of the text is result.ptr.
  return std::string(digits.data(), result.ptr);
}

}  // namespace kalvento::core::marketplaces
