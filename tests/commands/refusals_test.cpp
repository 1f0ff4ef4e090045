#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/catalog_commands.h"

namespace kalvento::commands {
namespace {

using nlohmann::json;

class RefusalsTest : public kalvento::testing::CatalogCommandsTest {};

// Outside values that would overflow a sum, break a name or outgrow a search are refused through
// the dispatcher with a Turkish text; a value of the wrong type or shape names its field, and
// never the value itself.
TEST_F(RefusalsTest, OutsideValuesAreRefusedWithTheirFieldsText) {
  const std::int64_t product =
      ok("create_manual_product", request({{"name", "Kazak"}, {"sku", "K-1"}, {"sale_price", 10}}))
          .get<std::int64_t>();
  json deep = json::array();
  json* innermost = &deep;
  for (int i = 0; i < 100'000; ++i) {
    innermost->push_back(json::array());
    innermost = &innermost->back();
  }
  const std::string long_search(201, 'a');
  struct Case {
    const char* command;
    json args;
    const char* error;
  };
  const Case cases[] = {
      {"create_manual_product",
       request({{"name", "K"}, {"sale_price", 1}, {"stock_quantity", 5'000'000'000'000'000'000}}),
       "Stok en fazla 1.000.000.000 olabilir."},
      {"create_manual_product",
       request(
           {{"name", "K"},
            {"variants",
             json::array({{{"sku", "A"}, {"sale_price", 1}, {"stock_quantity", 1'000'000'001}}})}}),
       "1. varyant stoğu en fazla 1.000.000.000 olabilir."},
      {"create_product_variant",
       request({{"product_id", product},
                {"sku", "K-2"},
                {"sale_price", 1},
                {"stock_quantity", std::numeric_limits<std::int64_t>::max()}}),
       "Stok en fazla 1.000.000.000 olabilir."},
      {"update_product",
       request({{"id", product}, {"name", "Kazak"}, {"shipping_time_days", 4'000'000'000}}),
       "Kargo süresi en fazla 1.000.000.000 olabilir."},
      {"save_local_brand", request({{"name", std::string("a\0b", 3)}}),
       "Marka adı kontrol karakteri içeremez."},
      {"create_manual_product", request({{"name", "K\u0085L"}}),
       "Ürün adı kontrol karakteri içeremez."},
      {"create_manual_product", request({{"name", "K"}, {"sku", "S\x1f"}, {"sale_price", 1}}),
       "SKU kontrol karakteri içeremez."},
      {"update_product", request({{"id", product}, {"name", "Kazak"}, {"brand", "N\tova"}}),
       "Marka kontrol karakteri içeremez."},
      {"list_products", request({{"query", long_search}}),
       "Arama metni en fazla 200 karakter olabilir."},
      {"search_local_brands", json{{"query", std::string(60'000, 'x')}},
       "Arama metni en fazla 200 karakter olabilir."},
      {"export_products_csv", request({{"query", long_search}}),
       "Arama metni en fazla 200 karakter olabilir."},
      {"list_products", request({{"query", 5}}),
       "invalid args `request` for command `list_products`: invalid type: number for field "
       "`query`, expected a string"},
      {"delete_products", request({{"ids", json::array({std::move(deep)})}}),
       "invalid args `request` for command `delete_products`: invalid type: array for field "
       "`ids`, expected an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(error(c.command, c.args), c.error);
  }
  EXPECT_EQ(rows("SELECT COUNT(*) FROM products"), std::vector<std::string>{"1"});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM local_brands"), std::vector<std::string>{"0"});
}

// A stock total beyond the integer range, from rows written before the bound or by another
// program, reads as the largest integer instead of failing every list that shows the product.
TEST_F(RefusalsTest, AStockTotalPastTheIntegerRangeNeverFailsTheList) {
  const std::int64_t product =
      ok("create_manual_product", request({{"name", "Kazak"}, {"sku", "K-1"}, {"sale_price", 10}}))
          .get<std::int64_t>();
  exec("UPDATE product_variants SET stock_quantity = 5000000000000000000");
  exec(
      "INSERT INTO product_variants (product_id, sku, stock_quantity, created_at, updated_at) "
      "SELECT product_id, 'K-2', 5000000000000000000, 't', 't' FROM product_variants");
  const auto listed = ok("list_products", json::object());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], product);
  EXPECT_EQ(listed[0]["total_stock"], std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ok("list_products", request({{"marketplace_status", "price_stock_diff"}})).size(), 0u);
}

// A write that waits past the database's lock time is told, in Turkish, that the catalog is busy.
TEST_F(RefusalsTest, ALockedCatalogAnswersThatItIsBusy) {
  SQLite::Database holder(db_path().string(), SQLite::OPEN_READWRITE);
  holder.exec("BEGIN EXCLUSIVE");
  EXPECT_EQ(error("save_local_brand", request({{"name", "Nova"}})),
            "Katalog şu anda başka bir işlemle meşgul. Lütfen biraz sonra tekrar deneyin.");
  holder.exec("ROLLBACK");
  ok("save_local_brand", request({{"name", "Nova"}}));
}

}  // namespace
}  // namespace kalvento::commands
