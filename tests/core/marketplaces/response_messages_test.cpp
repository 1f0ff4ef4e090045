/*
 * Pins how a marketplace's free-form answer becomes Turkish message text and a verdict on a batch.
 * Statuses and messages are sorted into failed, success or pending, the walk over the JSON gathers
 * error texts and item lines, and build_batch_result brings both together into a status, two
 * flags, a message and a result per item. The expected strings are compared whole in most places,
 * so wording, separators and the order of the parts are all part of the contract.
 */
#include "core/marketplaces/response_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace kalvento::core::marketplaces {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// COMPLETED_WITH_ERRORS holds a success word as well, yet the failure word wins. Letter case does
// not matter, but the status is not trimmed: "done " with its space matches nothing and counts as
// pending. A failure word in the message overrides a good or pending status too.
TEST(ResponseMessagesTest, BatchStatusKindTestsFailureWordsFirst) {
  const struct {
    const char* status;
    const char* message;
    BatchStatusKind kind;
  } cases[] = {
      {"COMPLETED_WITH_ERRORS", "", BatchStatusKind::Failed},
      {"Done", "", BatchStatusKind::Success},
      {"done ", "", BatchStatusKind::Pending},
      {"PROCESSING", "x failureReason y", BatchStatusKind::Failed},
      {"SUCCESS", "Bir hata oluştu", BatchStatusKind::Failed},
      {"REJECTED", "", BatchStatusKind::Failed},
      {"IN_PROGRESS", "", BatchStatusKind::Pending},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(batch_status_kind(c.status, c.message), c.kind) << c.status << " / " << c.message;
  }
}

TEST(ResponseMessagesTest, TheSummaryKeepsEightDistinctTextsInMemberOrder) {
  EXPECT_EQ(summarize_marketplace_response(json::parse(R"({"batchRequestId":123})")),
            "batchRequestId=123");
  EXPECT_FALSE(summarize_marketplace_response(json::parse(R"({"other":"x"})")));

  // The twelve entries hold ten distinct texts, as i % 10 repeats hata 0 and hata 1. The item line
  // takes one of the eight places, so hata 0 to hata 6 fill the other seven and hata 7 to hata 9
  // are dropped.
  json twelve = {{"errors", json::array()}};
  for (int i = 0; i < 12; ++i) twelve["errors"].push_back("hata " + std::to_string(i % 10));
  // The object is an item too: its first three messages describe it, then come the messages.
  EXPECT_EQ(summarize_marketplace_response(twelve),
            "Kalem sonucu: hata=hata 0 | hata 1 | hata 2; hata 0; hata 1; hata 2; hata 3; hata 4; "
            "hata 5; hata 6");

  // Members are walked in byte order of their names, whatever order the document gave.
  EXPECT_EQ(summarize_marketplace_response(
                json::parse(R"({"message":" second ","data":{"description":"first"}})")),
            "Kalem sonucu: hata=second; first; second");
  // Booleans and numbers in an error list are turned into text, while null and blank entries give
  // nothing.
  EXPECT_EQ(summarize_marketplace_response(json::parse(R"({"errors":[true, 2.5, null, "  "]})")),
            "Kalem sonucu: hata=true | 2.5; true; 2.5");
}

TEST(ResponseMessagesTest, ItemOutcomesCountTwentyAndDescribeFive) {
  json items = json::array();
  // Items B0 to B2 failed. The tally stops after twenty of the thirty items, hence 17 and 3, and
  // the item lines stop after five, so the last one is B4. With the tally line in front that makes
  // six entries.
  for (int i = 0; i < 30; ++i) {
    items.push_back(
        {{"barcode", "B" + std::to_string(i)}, {"status", i < 3 ? "FAILED" : "SUCCESS"}});
  }
  std::vector<std::string> list;
  collect_item_outcome_messages(items, list, 0);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], "Kalem özeti: 17 başarılı, 3 hatalı, 0 bekliyor");
  EXPECT_EQ(list[1], "Kalem sonucu: barkod=B0, durum=FAILED");
  EXPECT_EQ(list[5], "Kalem sonucu: barkod=B4, durum=SUCCESS");

  list.clear();
  // A lone object gets no tally line, and a reason given twice is written once.
  collect_item_outcome_messages(json::parse(R"({"barcode":"869","status":"FAILED","Barcode":"x",
                      "failureReasons":["Stok yok","Stok yok","Fiyat hatalı"]})"),
                                list, 0);
  EXPECT_EQ(list, std::vector<std::string>(
                      {"Kalem sonucu: barkod=869, durum=FAILED, hata=Stok yok | Fiyat hatalı"}));

  // An identifier under another letter case makes an item, but no part of its own.
  list.clear();
  collect_item_outcome_messages(json::parse(R"({"Barcode":"x","items":[{"sku":"S1"}]})"), list, 0);
  EXPECT_EQ(list, std::vector<std::string>({"Kalem sonucu: sku=S1"}));
}

TEST(ResponseMessagesTest, AnAnswerNestedAHundredThousandLevelsIsSummarisedWithoutACrash) {
  // A walk that recursed once per level could exhaust the stack here. The expected summary lacks
  // the text bottom, so the walk has to give up before it gets there, while the message beside the
  // nested list is still read.
  const std::string deep = R"({"errors":)" + std::string(100000, '[') + R"("bottom")" +
                           std::string(100000, ']') + R"(,"message":"top"})";
  const json answer = json::parse(deep);
  EXPECT_EQ(summarize_marketplace_response(answer), "Kalem sonucu: hata=top; top");
  const MarketplaceBatchResult result = build_batch_result("trendyol", "B", answer, {}, {});
  EXPECT_EQ(result.status, "unknown");
}

TEST(ResponseMessagesTest, BatchResultsAreJudgedOnStatusesAndTheMarketplacesOwnWords) {
  const struct {
    const char* name;
    const char* answer;
    // A path that resolves wins over the top-level status, as done does over IN_PROGRESS. A path
    // that is unset or leads nowhere leaves that status in use.
    std::optional<std::string> status_path;
    std::optional<std::string> message_path;
    // The expected wording, which can stay COMPLETED for a batch that did not succeed. Without a
    // status of its own the batch takes one from its items: a failed item outweighs one still in
    // progress, and a pending one among successes gives PENDING, a word the answer itself does not
    // contain.
    const char* status;
    bool finished;
    bool success;
  } cases[] = {
      {"items all succeeded",
       R"({"batchRequestId":"B1","items":[{"status":"SUCCESS"}]})",
       {},
       {},
       "SUCCESS",
       true,
       true},
      {"a completed batch with a refused item",
       R"({"batchRequestId":"B1","status":"COMPLETED","items":[{"status":"SUCCESS"},
           {"status":"FAILED","failureReasons":["Barkod başka bir satıcıda kayıtlı"]}]})",
       {},
       {},
       "COMPLETED",
       true,
       false},
      {"a completed batch whose items succeeded",
       R"({"status":"COMPLETED","items":[{"status":"SUCCESS","barcode":"1"}]})",
       {},
       {},
       "COMPLETED",
       true,
       true},
      {"an item failed while others are pending",
       R"({"items":[{"status":"FAILED"},{"status":"PROCESSING"}]})",
       {},
       {},
       "FAILED",
       true,
       false},
      {"items pending",
       R"({"items":[{"status":"SUCCESS"},{"status":"PROCESSING"}]})",
       {},
       {},
       "PENDING",
       false,
       false},
      {"the marketplace reports an error",
       R"({"status":"COMPLETED","errors":["Geçersiz hata"]})",
       {},
       {},
       "COMPLETED",
       true,
       false},
      {"nothing to go by", R"({})", {}, {}, "unknown", false, false},
      {"a status path that leads nowhere",
       R"({"status":"DONE"})",
       "result.state",
       {},
       "DONE",
       true,
       true},
      {"a status path",
       R"({"status":"IN_PROGRESS","result":{"state":"done"}})",
       "result.state",
       {},
       "done",
       true,
       true},
      {"a message path",
       R"({"status":"COMPLETED","info":{"text":"hata: stok"}})",
       {},
       "info.text",
       "COMPLETED",
       true,
       false},
  };
  for (const auto& c : cases) {
    const MarketplaceBatchResult result =
        build_batch_result("trendyol", "B1", json::parse(c.answer), c.status_path, c.message_path);
    EXPECT_EQ(result.marketplace_code, "trendyol") << c.name;
    EXPECT_EQ(result.batch_request_id, "B1") << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.is_finished, c.finished) << c.name;
    EXPECT_EQ(result.is_success, c.success) << c.name;
  }

  const MarketplaceBatchResult refused = build_batch_result(
      "trendyol", "B1", json::parse(R"({"status":"COMPLETED","items":[{"status":"FAILED",
                     "failureReasons":["Barkod başka bir satıcıda kayıtlı"]}]})"),
      {}, {});
  EXPECT_THAT(refused.message, HasSubstr("Barkod başka bir satıcıda kayıtlı"));
  const MarketplaceBatchResult succeeded = build_batch_result(
      "trendyol", "B1", json::parse(R"({"batchRequestId":"B1","items":[{"status":"SUCCESS"}]})"),
      {}, {});
  // The id, the tally and the item lines are joined by semicolons.
  EXPECT_EQ(succeeded.message,
            "batchRequestId=B1; Kalem özeti: 1 başarılı, 0 hatalı, 0 bekliyor; "
            "Kalem sonucu: durum=SUCCESS");
  // An answer with nothing to summarise still gets a sentence, built from the status.
  EXPECT_EQ(build_batch_result("x", "B", json::object(), {}, {}).message,
            "Batch sonucu alındı: status=unknown");
}

// Each item is named by the barcode it went under, on itself or on the request it echoes; an
// item without one names nothing.
TEST(ResponseMessagesTest, BatchItemsAreKeptByTheBarcodeTheyWentUnder) {
  const MarketplaceBatchResult result =
      build_batch_result("trendyol", "B1", json::parse(R"({"status":"COMPLETED","items":[
        {"requestItem":{"barcode":"A1","quantity":3},"status":"FAILED",
         "failureReasons":["Fiyat geçersiz"]},
        {"barcode":"A2","status":"SUCCESS"},
        {"barcode":"A3","status":"PROCESSING"},
        {"status":"FAILED"}]})"),
                         {}, {});
  // Four items went in and the one without a barcode is left out. ASSERT ends the test on a wrong
  // size, because the lines below index into the list.
  ASSERT_EQ(result.items.size(), 3u);
  // Flattens a result into one string, so that a mismatch shows all four values together.
  const auto item = [](const MarketplaceBatchItemResult& i) {
    return i.barcode + "|" + i.message + "|" + (i.is_finished ? "finished" : "open") + "|" +
           (i.is_success ? "success" : "-");
  };
  EXPECT_EQ(item(result.items[0]),
            "A1|Kalem sonucu: barkod=A1, durum=FAILED, hata=Fiyat geçersiz|finished|-");
  EXPECT_EQ(item(result.items[1]), "A2|Kalem sonucu: barkod=A2, durum=SUCCESS|finished|success");
  EXPECT_EQ(item(result.items[2]), "A3|Kalem sonucu: barkod=A3, durum=PROCESSING|open|-");
  // A failure of the batch as a whole is not turned into an item entry.
  EXPECT_TRUE(
      build_batch_result("x", "B", json::parse(R"({"status":"FAILED"})"), {}, {}).items.empty());
}

}  // namespace
}  // namespace kalvento::core::marketplaces
