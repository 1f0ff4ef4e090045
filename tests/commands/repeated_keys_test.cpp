/*
 * Posts hand-written request bodies to the program's HTTP bridge and checks that a repeated
 * argument key stops the call before it can store anything. A table gives each case its command,
 * raw body, expected error and a listing command. One loop posts the body, compares the error
 * answer, then asks for the listing and expects an empty array. The cases share a single app and
 * its data, so a row written by one could also show in a later case that reads the same list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/browser_app.h"

namespace kalvento::commands {
namespace {

using nlohmann::json;

// The JSON reader keeps the last value of a key given twice; a call that repeats a key anywhere
// in its arguments is refused where its body is decoded, with the IPC layer's argument text, and
// its command never runs.
TEST(RepeatedKeys, ACallThatRepeatsAKeyIsRefusedAndWritesNothing) {
  kalvento::testing::BrowserApp app;
  // The bodies are raw text because a json object holds one value per key and could not carry the
  // duplicate. The expected column is that of the repeated key's closing quote: in the
  // save_local_brand body the second "name" fills columns 27 to 32, so the text says 32.
  const struct {
    const char* command;
    const char* body;
    const char* error;
    const char* list;  // a listing command whose answer stays empty
    json list_args;
  } cases[] = {
      {"save_category_mapping",
       R"({"request":{"marketplace_id":1,"source_category_path":"Giyim",)"
       R"("marketplace_category_id":"411","marketplace_id":2}})",
       "invalid args `request` for command `save_category_mapping`: duplicate field "
       "`marketplace_id` at line 1, column 110",
       "list_category_mappings",
       {{"marketplaceId", 2}}},
      {"save_attribute_mapping",
       R"({"request":{"marketplace_id":1,"marketplace_category_id":"411","source_field":"name",)"
       R"("marketplace_attribute_id":"20","source_field":"brand"}})",
       "invalid args `request` for command `save_attribute_mapping`: duplicate field "
       "`source_field` at line 1, column 131",
       "list_attribute_mappings",
       {{"marketplaceId", 1}, {"marketplaceCategoryId", "411"}}},
      {"import_trendyol_published_products",
       R"({"request":{"account_id":1,"create_missing":true,"account_id":2}})",
       "invalid args `request` for command `import_trendyol_published_products`: duplicate field "
       "`account_id` at line 1, column 61",
       "list_products", json::object()},
      {"save_local_brand", R"({"request":{"name":"Nova","name":"Mavi"}})",
       "invalid args `request` for command `save_local_brand`: duplicate field `name` at line 1, "
       "column 32",
       "list_local_brands", json::object()},
      {"create_manual_product",
       R"({"request":{"name":"Kazak","variants":[{"sku":"A","sale_price":1,"sku":"B"}]}})",
       "invalid args `request` for command `create_manual_product`: duplicate field `sku` at "
       "line 1, column 70",
       "list_products", json::object()},
      {"enqueue_close_marketplace_product_sale",
       R"({"productId":1,"marketplaceId":1,"productId":2})",
       "invalid args `productId` for command `enqueue_close_marketplace_product_sale`: duplicate "
       "field `productId` at line 1, column 44",
       "list_jobs", json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto answer =
        app.client().Post("/ipc/" + std::string(c.command), {{"X-Kalvento-Token", app.token()}},
                          c.body, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(answer->body), json({{"error", c.error}}));
    // For the category mapping the listing asks for marketplace 2, the value that a last-one-wins
    // reading would have stored.
    EXPECT_EQ(app.invoke(c.list, c.list_args), json({{"ok", json::array()}}));
  }
}

}  // namespace
}  // namespace kalvento::commands
