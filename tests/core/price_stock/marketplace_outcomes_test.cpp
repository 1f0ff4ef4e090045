// A product listed on two marketplaces whose answers differ: each marketplace's word stays its
// own, on the change rows, in what a retry sends and in what the report lists.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "support/job_queue_test.h"

namespace kalvento::core::price_stock {
namespace {

using kalvento::testing::FakeReply;
using kalvento::testing::kGenericShop;
using kalvento::testing::kPazarama;
using kalvento::testing::kTrendyol;
using kalvento::testing::RecordedRequest;
using nlohmann::json;
using Texts = std::vector<std::string>;

constexpr const char* kPazaramaPath = "/product/updateStockPrice";
constexpr const char* kGenericPath = "/products/price-stock";
constexpr const char* kTrendyolPath =
    "/integration/inventory/sellers/{supplierId}/products/price-and-inventory";
constexpr const char* kTrendyolBatchPath =
    "/integration/product/sellers/{supplierId}/products/batch-requests/{id}";

class MarketplaceOutcomesTest : public kalvento::testing::JobQueueTest {
 protected:
  // A product of two variants listed on both marketplaces, whose feed raised every price by 40
  // and every stock by 2: one "price_stock" change per variant, pending.
  void list_on(std::int64_t first, std::int64_t second) {
    product = seed_product(2);
    for (const std::int64_t marketplace : {first, second}) {
      readiness(product, marketplace);
      live_account(marketplace);
      exec(fmt::format(R"(
        INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                               created_at, updated_at)
          VALUES ({}, {}, 'code', 't', 't');)",
                       product, marketplace));
    }
    exec(fmt::format(R"(
      INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                                   detected_at, status)
        SELECT product_id, id, 'price_stock',
               json_object('currency', 'TRY', 'sale_price', sale_price,
                           'stock_quantity', stock_quantity),
               json_object('currency', 'TRY', 'sale_price', sale_price + 40,
                           'stock_quantity', stock_quantity + 2),
               '2024-03-01T09:00:00+00:00', 'pending'
        FROM product_variants WHERE product_id = {0};
      UPDATE product_variants SET sale_price = sale_price + 40, stock_quantity = stock_quantity + 2
        WHERE product_id = {0};)",
                     product));
  }

  json queue(const std::string& scope, const std::string& status = "pending") {
    return ok("enqueue_xml_price_stock_changes",
              request({{"change_ids", change_ids(status)}, {"scope", scope}}));
  }

  json change_ids(const std::string& status) const {
    json ids = json::array();
    for (const std::string& id :
         rows(fmt::format("SELECT id FROM product_changes WHERE status = '{}'", status))) {
      ids.push_back(std::stoll(id));
    }
    return ids;
  }

  // A marketplace that answers 503 to its first `failures` price and stock requests, then takes
  // them.
  void fail_first(const std::string& path, int failures) {
    auto count = std::make_shared<std::atomic<int>>(0);
    fake.route({"POST", path}, [count, failures](const RecordedRequest&) {
      if (count->fetch_add(1) < failures) {
        return FakeReply{503, R"({"message":"Servis geçici olarak kullanılamıyor"})"};
      }
      return FakeReply{200, R"({"message":"Fiyat/stok alındı."})"};
    });
  }

  // What the marketplace received on the path: each request's prices and stocks.
  Texts sent(const std::string& path) const {
    Texts found;
    for (const RecordedRequest& request : fake.requests()) {
      if (request.path != path) continue;
      const json body = json::parse(request.body);
      std::string line;
      for (const json& variant : body.at("variants")) {
        line += fmt::format("{}/{} ", variant.at("sale_price").get<double>(),
                            variant.at("stock_quantity").get<int>());
      }
      found.push_back(line);
    }
    return found;
  }

  Texts change_states() const { return rows("SELECT status FROM product_changes ORDER BY id"); }

  // Runs every job due now, and those due within the next `minutes`.
  void drain(int minutes = 0) {
    for (int minute = 0; minute <= minutes; ++minute) {
      while (step()) {
      }
      clock.advance(std::chrono::minutes(1));
    }
  }

  std::int64_t product = 0;
};

TEST_F(MarketplaceOutcomesTest, AStockOnlyRetrySendsThePriceTheOtherMarketplaceAlsoKept) {
  list_on(kPazarama, kGenericShop);
  fail_first(kPazaramaPath, 1);
  EXPECT_EQ(queue("stock_only")["marketplace_jobs_queued"], 2);

  drain();
  EXPECT_EQ(sent(kGenericPath), (Texts{"100/7 101/8 "}));
  // Pazarama has not taken them: the changes wait for it.
  EXPECT_EQ(change_states(), (Texts{"queued", "queued"}));

  drain(2);
  EXPECT_EQ(sent(kPazaramaPath), (Texts{"100/7 101/8 ", "100/7 101/8 "}));
  EXPECT_EQ(change_states(), (Texts{"completed", "completed"}));
  EXPECT_EQ(rows("SELECT marketplace_id || ':' || status FROM product_change_price_stock_history "
                 "WHERE change_id = 1 AND event_type = 'submitted' ORDER BY id"),
            (Texts{fmt::format("{}:success", kGenericShop), fmt::format("{}:success", kPazarama)}));
}

TEST_F(MarketplaceOutcomesTest, OneMarketplaceFailingLeavesItsChangesFailedAndRetryable) {
  list_on(kPazarama, kGenericShop);
  fail_first(kPazaramaPath, 3);
  queue("price_stock");

  drain(5);
  EXPECT_EQ(sent(kGenericPath), (Texts{"140/7 141/8 "}));
  EXPECT_EQ(sent(kPazaramaPath).size(), 3u);
  EXPECT_EQ(change_states(), (Texts{"failed", "failed"}));
  const std::string pazarama_job =
      row("SELECT id FROM jobs WHERE status = 'failed' AND job_type = 'sync_price_stock'");
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_changes WHERE queued_job_id = " + pazarama_job), "2");

  // The report and the source card count them failed.
  const auto failed =
      ok("list_xml_price_stock_changes", request({{"status", "failed"}, {"limit", 20}}));
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0]["queued_job_status"], "failed");
  // The other marketplace's success does not make the failure read as one.
  EXPECT_EQ(failed[0]["last_price_stock_status"], "failed");
  EXPECT_THAT(failed[0]["last_price_stock_message"].get<std::string>(),
              ::testing::HasSubstr("503"));
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_changes c JOIN products p ON p.id = c.product_id "
                "WHERE p.xml_source_id IS NOT NULL AND c.status = 'failed'"),
            "2");

  // Queued again, they go to the marketplace that failed alone.
  EXPECT_EQ(queue("price_stock", "failed")["marketplace_jobs_queued"], 1);
  drain();
  EXPECT_EQ(sent(kGenericPath).size(), 1u);
  EXPECT_EQ(sent(kPazaramaPath).back(), "140/7 141/8 ");
  EXPECT_EQ(change_states(), (Texts{"completed", "completed"}));
}

TEST_F(MarketplaceOutcomesTest, RetryingTheFailedJobEndsTheChangesItFailed) {
  list_on(kPazarama, kGenericShop);
  fail_first(kPazaramaPath, 3);
  queue("stock_only");
  drain(5);
  ASSERT_EQ(change_states(), (Texts{"failed", "failed"}));

  const std::int64_t job = std::stoll(
      row("SELECT id FROM jobs WHERE status = 'failed' AND job_type = 'sync_price_stock'"));
  ok("retry_failed_job", {{"jobId", job}});
  drain();
  // The retry keeps the price the policy holds back, though the other marketplace took the stock.
  EXPECT_EQ(sent(kPazaramaPath).back(), "100/7 101/8 ");
  EXPECT_EQ(change_states(), (Texts{"completed", "completed"}));
}

// How a Trendyol batch of the product's two variants ended: each item's barcode ("{0}" and
// "{1}" stand for what variant 1 and 2 went under), and the state each change ends in.
struct BatchCase {
  const char* name;
  // The listing barcode variant 1 is linked to by hand at Trendyol, if any.
  const char* linked_barcode;
  const char* answer;
  Texts states;
};

void PrintTo(const BatchCase& c, std::ostream* out) { *out << c.name; }

class BatchRefusalTest : public MarketplaceOutcomesTest,
                         public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchRefusalTest, OnlyTheChangesOfARefusedVariantFailAtThatMarketplace) {
  const BatchCase& c = GetParam();
  list_on(kTrendyol, kGenericShop);
  const std::string local_first = fmt::format("869{}0", product);
  const std::string second = fmt::format("869{}1", product);
  if (c.linked_barcode != nullptr) {
    exec(fmt::format(R"(
      INSERT INTO marketplace_variant_links (marketplace_id, marketplace_code, product_id,
                                             variant_id, external_product_id, barcode,
                                             created_at, updated_at)
        VALUES ({}, 'trendyol', {}, {}, 'ty-1', '{}', 't', 't');)",
                     kTrendyol, product, first_variant(product), c.linked_barcode));
  }
  const std::string first = c.linked_barcode != nullptr ? c.linked_barcode : local_first;
  fake.route({"GET", kTrendyolBatchPath},
             FakeReply{200, fmt::format(fmt::runtime(c.answer), first, second)});
  queue("price_stock");

  drain();
  EXPECT_EQ(sent(kGenericPath).size(), 1u);
  EXPECT_EQ(change_states(), (Texts{"queued", "queued"}));
  drain(1);
  EXPECT_EQ(change_states(), c.states);
  EXPECT_EQ(rows(fmt::format("SELECT marketplace_id || ':' || event_type || ':' || status "
                             "FROM product_change_price_stock_history WHERE change_id = 2 "
                             "AND marketplace_id IS NOT NULL ORDER BY id")),
            (Texts{fmt::format("{}:submitted:pending", kTrendyol),
                   fmt::format("{}:submitted:success", kGenericShop),
                   fmt::format("{}:batch_result:failed", kTrendyol)}));

  // Queued again, the failed ones go to Trendyol alone.
  EXPECT_EQ(queue("price_stock", "failed")["marketplace_jobs_queued"], 1);
  EXPECT_EQ(rows("SELECT json_extract(payload, '$.marketplace_id') FROM jobs "
                 "WHERE status = 'pending'"),
            (Texts{std::to_string(kTrendyol)}));
}

INSTANTIATE_TEST_SUITE_P(
    Batches, BatchRefusalTest,
    ::testing::Values(
        BatchCase{"RefusesOneBarcode",
                  nullptr,
                  R"({{"batchRequestId":"fake-price-batch-1","status":"COMPLETED","items":[
                      {{"requestItem":{{"barcode":"{0}"}},"status":"SUCCESS"}},
                      {{"requestItem":{{"barcode":"{1}"}},"status":"FAILED",
                        "failureReasons":["Fiyat geçersiz"]}}]}})",
                  {"completed", "failed"}},
        // A variant linked by hand went under the listing's barcode: the item that names it is
        // that variant's.
        BatchCase{"TakesAHandLinkedVariantUnderTheListingsBarcode",
                  "TY-LISTING-1",
                  R"({{"batchRequestId":"fake-price-batch-1","status":"COMPLETED","items":[
                      {{"requestItem":{{"barcode":"{0}"}},"status":"SUCCESS"}},
                      {{"requestItem":{{"barcode":"{1}"}},"status":"FAILED",
                        "failureReasons":["Fiyat geçersiz"]}}]}})",
                  {"completed", "failed"}},
        BatchCase{"FailsAsAWhole",
                  nullptr,
                  R"({{"batchRequestId":"fake-price-batch-1","status":"FAILED","items":[]}})",
                  {"failed", "failed"}},
        // A refusal of a barcode none of the variants went under says nothing of which failed.
        BatchCase{"RefusesABarcodeItWasNotSent",
                  nullptr,
                  R"({{"batchRequestId":"fake-price-batch-1","status":"COMPLETED","items":[
                      {{"requestItem":{{"barcode":"{0}"}},"status":"SUCCESS"}},
                      {{"requestItem":{{"barcode":"0000"}},"status":"FAILED"}}]}})",
                  {"failed", "failed"}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST_F(MarketplaceOutcomesTest, ARefusedVariantsChangeCarriesItsItemsWordAndItsSiblingCompletes) {
  list_on(kTrendyol, kGenericShop);
  fake.route({"GET", kTrendyolBatchPath},
             FakeReply{200, fmt::format(R"({{"batchRequestId":"fake-price-batch-1",
                 "status":"COMPLETED","items":[
                 {{"requestItem":{{"barcode":"869{0}0"}},"status":"SUCCESS"}},
                 {{"requestItem":{{"barcode":"869{0}1"}},"status":"FAILED",
                   "failureReasons":["Fiyat geçersiz"]}}]}})",
                                        product)});
  queue("price_stock");
  drain(1);

  EXPECT_EQ(rows("SELECT status || '|' || queued_job_message FROM product_changes ORDER BY id"),
            (Texts{fmt::format("completed|Kalem sonucu: barkod=869{}0, durum=SUCCESS", product),
                   fmt::format("failed|Kalem sonucu: barkod=869{}1, durum=FAILED, "
                               "hata=Fiyat geçersiz",
                               product)}));
  EXPECT_EQ(rows(fmt::format("SELECT event_type || ':' || status FROM "
                             "product_change_price_stock_history WHERE change_id = 1 "
                             "AND marketplace_id = {} ORDER BY id",
                             kTrendyol)),
            (Texts{"submitted:pending", "batch_result:success"}));
  // The report offers the refused variant's change alone under "Hatalı".
  const auto failed =
      ok("list_xml_price_stock_changes", request({{"status", "failed"}, {"limit", 20}}));
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_THAT(failed[0]["last_price_stock_message"].get<std::string>(),
              ::testing::HasSubstr("Fiyat geçersiz"));
}

}  // namespace
}  // namespace kalvento::core::price_stock
