/*
 * Checks how a marketplace order and its lines are read from JSON whose field names vary between
 * sources. For each value a list of aliases is tried in order, and an entry that is blank or
 * unusable gives way to the next. Missing amounts are worked out from the others or given
 * defaults, while a missing id, product name, price or line array raises an error that names what
 * was looked for.
 */
#include "core/marketplaces/order_reader.h"

#include <gtest/gtest.h>

#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::user_error_text;
using nlohmann::json;

TEST(OrderReaderTest, LinesTakeTheirAmountsFromWhicheverAliasesTheyCarry) {
  // A line total without a unit price is divided: 30 / 3 = 10. A unit price without a total is
  // multiplied: 10 * 3 = 30. With amount alone, both take its value, so quantity 2 still gives 8
  // and 8. Quantities below 1 become 1. The text "1,5" with its decimal comma is no number here,
  // so salePrice is used, and "+2e1" reads as 20.
  const struct {
    const char* line;
    std::int64_t quantity;
    double unit_price;
    double line_total;
  } cases[] = {
      {R"({"name":"x","quantity":3,"lineTotal":30})", 3, 10, 30},
      {R"({"name":"x","quantity":3,"unitPrice":10})", 3, 10, 30},
      {R"({"name":"x","quantity":0,"price":" 4.5 "})", 1, 4.5, 4.5},
      {R"({"name":"x","qty":"-3","amount":7})", 1, 7, 7},
      {R"({"name":"x","quantity":2,"amount":8})", 2, 8, 8},
      {R"({"name":"x","unitPrice":"1,5","salePrice":"+2e1"})", 1, 20, 20},
  };
  for (const auto& c : cases) {
    const auto item = parse_marketplace_order_item(json::parse(c.line));
    EXPECT_EQ(item.quantity, c.quantity) << c.line;
    EXPECT_DOUBLE_EQ(item.unit_price, c.unit_price) << c.line;
    EXPECT_DOUBLE_EQ(item.line_total, c.line_total) << c.line;
  }
  EXPECT_EQ(user_error_text([] { parse_marketplace_order_item(json::parse(R"({"name":"x"})")); }),
            R"(Zorunlu sayısal alan bulunamadi: ["unitPrice", "unit_price", "price", "salePrice", )"
            R"("sale_price", "amount", "productPrice"])");
  EXPECT_EQ(user_error_text([] { parse_marketplace_order_item(json::parse(R"({"price":1})")); }),
            R"(Zorunlu alan bulunamadi: ["productName", "product_name", "name", "title"])");
}

TEST(OrderReaderTest, AnOrderIsReadFromTheFirstQualifyingAliasesWithDefaults) {
  // The requested path "items" does not exist in this order; the lines are found under "lines"
  // instead. The blank shippingAddress is passed over in favour of the object under the next
  // alias.
  const auto order = parse_marketplace_order(json::parse(R"({
    "shipmentPackageId": 987654321, "grossTotal": "150,00", "orderDate": 1767225600000,
    "shippingAddress": "  ", "shipping_address": {"fullName":"Ayşe","address1":"Cad. 5","city":"İzmir"},
    "invoiceAddress": " Fatura adresi ",
    "lines": [{"productName":"A","quantity":2,"unitPrice":10.5,"barCode":"869","stockCode":"S"},
              {"productName":"B","price":4,"vatRate":"20"}]
  })"),
                                             "items");
  EXPECT_EQ(order.marketplace_order_id, "987654321");
  // The comma text in grossTotal is not used; the total comes from the lines: 2 * 10.5 + 4 = 25.
  EXPECT_DOUBLE_EQ(order.gross_total, 25);
  EXPECT_EQ(order.status, "created");
  EXPECT_EQ(order.currency, "TRY");
  EXPECT_EQ(order.ordered_at, "1767225600000");
  EXPECT_EQ(order.shipping_address, "Ayşe, Cad. 5, İzmir");
  EXPECT_EQ(order.billing_address, "Fatura adresi");
  // The tax total is not derived from the lines: it stays 0 although the second one carries a rate
  // of 20.
  EXPECT_DOUBLE_EQ(order.tax_total, 0);
  ASSERT_EQ(order.items.size(), 2u);
  EXPECT_EQ(order.items[0].barcode, "869");
  EXPECT_EQ(order.items[0].sku, "S");
  EXPECT_EQ(order.items[1].tax_rate, 20);

  // A dotted path leads through nested objects to the line array.
  const auto custom = parse_marketplace_order(
      json::parse(R"({"id":"O1","status":"Shipped","currencyCode":"EUR","totalPrice":9,
                      "detail":{"rows":[{"title":"C","amount":9}]}})"),
      "detail.rows");
  EXPECT_EQ(custom.status, "Shipped");
  EXPECT_EQ(custom.currency, "EUR");
  EXPECT_DOUBLE_EQ(custom.gross_total, 9);
  EXPECT_EQ(custom.items.size(), 1u);

  EXPECT_EQ(user_error_text([] { parse_marketplace_order(json::parse(R"({"id":1})"), "rows"); }),
            "JSON array path bulunamadi: rows");
  // An orderNumber does not stand in for the order id.
  EXPECT_EQ(user_error_text([] {
              parse_marketplace_order(json::parse(R"({"lines":[],"orderNumber":"N"})"), "items");
            }),
            R"(Zorunlu alan bulunamadi: ["id", "orderId", "order_id", "shipmentPackageId"])");
}

}  // namespace
}  // namespace kalvento::core::marketplaces
