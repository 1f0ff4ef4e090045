/*
 * Checks how recorded price and stock changes are listed, summarised and turned into marketplace
 * jobs. The fixture writes suppliers, sources, products, listings and changes straight into the
 * database, and the tests then read them back through the list, history and enqueue commands. A
 * product has to be seeded before its changes and listings, which refer to it by id. Expected
 * results depend on ids counting up from 1 in the order of seeding, so moving a seeding line
 * changes the expected lists.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/xml_sources.h"
#include "support/catalog_commands.h"
#include "support/json_columns.h"
#include "support/set_clock.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::column;
using Texts = std::vector<std::string>;

// Two sources' products with changes, marketplace listings and jobs, seeded row by row.
class PriceStockChangesTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // One supplier with two sources, so that a filter on the source has something to leave out. The
  // rows exist before the test body starts, and product() relies on them.
  PriceStockChangesTest() {
    exec(R"(
      INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Tedarikçi', 't', 't');
      INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
        VALUES (1, 1, 'Birinci', 'file', 't', 't'), (2, 1, 'İkinci', 'file', 't', 't');)");
  }

  // The variant takes the product's own id, which lets change() use one number for both columns.
  // Product 3, for example, gets variant 3, SKU-3 and barcode 8693.
  void product(int id, int source) {
    exec(fmt::format(R"(
      INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
        VALUES ({0}, 1, {1}, 'Ürün {0}', 't', 't');
      INSERT INTO product_variants (id, product_id, sku, barcode, created_at, updated_at)
        VALUES ({0}, {0}, 'SKU-{0}', '869{0}', 't', 't');)",
                     id, source));
  }

  // A change of the product's variant; its values as the import writes them.
  int change(int product_id, const char* type, const char* status, int minute) {
    // The minute is padded to two digits because the times are stored as text: 5 becomes 10:05,
    // which sorts before 10:12. It must stay within 0 to 59 to form a valid time. Doubled braces
    // are how fmt writes a literal brace in the JSON values.
    exec(fmt::format(R"(
      INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                                   detected_at, status)
        VALUES ({0}, {0}, '{1}', '{{"currency":"TRY","sale_price":100.0,"stock_quantity":5}}',
                '{{"currency":"USD","sale_price":null,"stock_quantity":0}}',
                '2024-03-01T10:{2:02}:00+00:00', '{3}');)",
                     product_id, type, minute, status));
    // The row just inserted has the highest id, so the maximum is the id of this change.
    return std::stoi(row("SELECT MAX(id) FROM product_changes"));
  }

  // Links a product to a marketplace. A null argument is stored as SQL NULL, which stands for a
  // listing that has no price or stock result yet.
  void listed(int product_id, int marketplace_id, const char* status = nullptr,
              const char* message = nullptr, const char* batch_status = nullptr) {
    // The quotes are added here and not in the SQL below, since a quoted NULL would be stored as a
    // word.
    const auto text = [](const char* value) {
      return value ? fmt::format("'{}'", value) : std::string("NULL");
    };
    exec(fmt::format(R"(
      INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                             last_price_stock_status, last_price_stock_message,
                                             last_price_stock_batch_status, created_at, updated_at)
        VALUES ({}, {}, 'm', {}, {}, {}, 't', 't');)",
                     product_id, marketplace_id, text(status), text(message), text(batch_status)));
  }

  // Expects the command to succeed; a refused listing therefore fails the test here and not at the
  // later comparison.
  ordered_json changes(json filters) {
    return ok("list_xml_price_stock_changes", request(filters));
  }

  // A null scope is left out of the record, so the command applies its default, which the payloads
  // further down show to be price_stock. A braced list such as {1} arrives as an array of one id.
  json enqueue(json ids, json scope = nullptr) {
    json record = {{"change_ids", std::move(ids)}};
    if (!scope.is_null()) record["scope"] = scope;
    return request(record);
  }

  kalvento::testing::SetClock clock_{kalvento::testing::test_epoch()};
};

TEST_F(PriceStockChangesTest, ListsFilterBySourceStatusAndTypeNewestFirst) {
  product(1, 1);
  product(2, 2);
  change(1, "price", "pending", 1);
  change(1, "stock", "queued", 2);
  change(2, "price_stock", "pending", 3);
  change(2, "stock", "failed", 4);
  // The first two cases show that a missing or null status means pending only, while "all" or a
  // blank text lifts that filter. Texts are trimmed before they are compared, and a type must
  // match as a whole: " stock" finds changes 4 and 2 but not change 3, which is price_stock.
  const struct {
    json filters;
    Texts ids;
  } cases[] = {
      {json::object(), {"3", "1"}},
      {{{"status", nullptr}, {"change_type", nullptr}, {"limit", nullptr}}, {"3", "1"}},
      {{{"status", "all"}}, {"4", "3", "2", "1"}},
      {{{"status", "  "}}, {"4", "3", "2", "1"}},
      {{{"status", " queued "}}, {"2"}},
      {{{"status", "all"}, {"xml_source_id", 2}}, {"4", "3"}},
      {{{"status", "all"}, {"change_type", " stock"}}, {"4", "2"}},
      {{{"status", "all"}, {"change_type", "all"}}, {"4", "3", "2", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filters.dump());
    EXPECT_EQ(column(changes(c.filters), "id"), c.ids);
  }
}

// The ids from `newest` down to `oldest`, as texts.
Texts descending(int newest, int oldest) {
  // Both ends are included, so descending(25, 7) gives 19 ids. The result is empty when newest is
  // below oldest.
  Texts ids;
  for (int id = newest; id >= oldest; --id) ids.push_back(std::to_string(id));
  return ids;
}

// Takes the first list by value and appends to that copy, so the caller's list stays as it was.
Texts joined(Texts first, const Texts& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The limit is filled with the newest changes that pass every filter and still have their
// product: changes of the same time follow their ids, and newer changes of a product that is gone
// neither show nor take a place.
TEST_F(PriceStockChangesTest, TheLimitTakesTheNewestListableChangesOnly) {
  product(1, 1);
  product(2, 2);
  // With one shared time, only the id can decide the order of these 25 changes.
  for (int i = 0; i < 25; ++i) change(1, "price", "pending", 5);  // ids 1 to 25, one time
  change(2, "stock", "failed", 10);                               // 26
  change(2, "stock", "failed", 11);                               // 27
  change(2, "price_stock", "pending", 12);                        // 28
  // Ten changes, at minutes 50 to 59, of a product 9 that does not exist. Foreign keys are
  // switched off because the insert would otherwise be refused. They are newer than the rest, so
  // if they counted, they would take ten of the twenty places in the first case.
  exec(R"(
    PRAGMA foreign_keys = OFF;
    WITH RECURSIVE n(i) AS (SELECT 50 UNION ALL SELECT i + 1 FROM n WHERE i < 59)
    INSERT INTO product_changes (product_id, change_type, detected_at, status)
      SELECT 9, 'price', '2024-03-01T10:' || i || ':00+00:00', 'pending' FROM n;)");
  // Twenty is the smallest limit the command accepts, so the expected lists are cut there: change
  // 28 and then 25 down to 7 make 1 + 19, and with every status 28, 27, 26 and then 25 down to 9
  // make 3 + 17. The last three cases match fewer changes than the limit and show that nothing
  // else is used to fill the list.
  const struct {
    json filters;
    Texts ids;
  } cases[] = {
      {{{"limit", 20}}, joined({"28"}, descending(25, 7))},
      {{{"status", "all"}, {"limit", 20}}, joined({"28", "27", "26"}, descending(25, 9))},
      {{{"status", "all"}, {"change_type", "price"}, {"limit", 20}}, descending(25, 6)},
      {{{"status", "all"}, {"xml_source_id", 1}, {"limit", 20}}, descending(25, 6)},
      {{{"status", "failed"}, {"xml_source_id", 2}, {"limit", 20}}, {"27", "26"}},
      {{{"status", "all"}, {"xml_source_id", 1}, {"change_type", "stock"}}, {}},
      {{{"status", "all"}, {"xml_source_id", 3}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filters.dump());
    EXPECT_EQ(column(changes(c.filters), "id"), c.ids);
  }
}

TEST_F(PriceStockChangesTest, TheLimitIsClampedToTwentyAndAThousand) {
  product(1, 1);
  // More than 1000 rows are needed to see the upper bound at work. The remainder keeps the minute
  // valid: change 61 is back at minute 0.
  for (int i = 0; i < 1005; ++i) change(1, "price", "pending", i % 60);
  // Without a limit the list stops at 200. A limit outside the range is moved to the nearest bound
  // and not refused.
  EXPECT_EQ(changes(json::object()).size(), 200u);
  EXPECT_EQ(changes({{"limit", 5}}).size(), 20u);
  EXPECT_EQ(changes({{"limit", 5000}}).size(), 1000u);
}

TEST_F(PriceStockChangesTest, AChangeShowsItsValuesJobAndMarketplaces) {
  product(1, 1);
  // The first listing has a result and the second has none, which the summary shows as "durum
  // yok".
  listed(1, 1, "success", "Tamam");
  listed(1, 2);
  // The job seeded next disagrees on purpose with the job fields stored on the change, so the
  // expected text shows which of the two is used: status, message and time come from the job while
  // it exists.
  const int id = change(1, "price_stock", "queued", 1);
  exec(fmt::format(R"(
    INSERT INTO jobs (id, job_type, status, error_message, attempt_count, created_at, updated_at)
      VALUES (9, 'sync_price_stock', 'failed', 'Hata', 2, 't', '2024-03-01T11:00:00+00:00');
    UPDATE product_changes SET queued_job_id = 9, queued_job_status = 'pending',
      queued_job_message = 'eski', queued_job_updated_at = 'eski zaman' WHERE id = {};)",
                   id));
  ordered_json dto = changes({{"status", "queued"}})[0];
  EXPECT_EQ(dto.size(), 32u);
  // Comparing the dumped text also fixes the order of the keys and tells 100.0 from 100, which a
  // comparison of values would not do.
  EXPECT_EQ(dto.dump(),
            R"({"id":1,"xml_source_id":1,"xml_source_name":"Birinci","supplier_name":"Tedarikçi",)"
            R"("product_id":1,"product_name":"Ürün 1","variant_id":1,"sku":"SKU-1",)"
            R"("barcode":"8691","external_variant_code":null,"change_type":"price_stock",)"
            R"("old_sale_price":100.0,"new_sale_price":null,"old_stock_quantity":5,)"
            R"("new_stock_quantity":0,"old_currency":"TRY","new_currency":"USD",)"
            R"("status":"queued","detected_at":"2024-03-01T10:01:00+00:00","processed_at":null,)"
            R"("marketplace_summary":"Trendyol: başarılı - Tamam | Pazarama: durum yok",)"
            R"("last_price_stock_status":"success","last_price_stock_message":"Tamam",)"
            R"("last_price_stock_batch_id":null,"last_price_stock_batch_status":null,)"
            R"("last_price_stock_synced_at":null,"queued_job_id":9,"queued_job_status":"failed",)"
            R"("queued_job_message":"Hata","queued_job_updated_at":"2024-03-01T11:00:00+00:00",)"
            R"("queued_job_attempt_count":2,"queued_job_max_attempts":3})");

  // Without its job and its variant, the change keeps what it stored.
  exec("DELETE FROM jobs; PRAGMA foreign_keys = OFF; DELETE FROM product_variants;");
  // The stored "pending" and "eski" now come through, where the job's own values stood before. The
  // attempt count has no stored copy and becomes null, and the missing variant empties the SKU
  // without removing the change from the list.
  dto = changes({{"status", "queued"}})[0];
  EXPECT_EQ(dto["sku"], nullptr);
  EXPECT_EQ(dto["queued_job_status"], "pending");
  EXPECT_EQ(dto["queued_job_message"], "eski");
  EXPECT_EQ(dto["queued_job_updated_at"], "eski zaman");
  EXPECT_EQ(dto["queued_job_attempt_count"], nullptr);
}

// Each listed change carries the summary of its own product, whichever products the list leaves
// out.
TEST_F(PriceStockChangesTest, EachListedChangeSummarisesItsOwnProductsMarketplaces) {
  for (int id = 1; id <= 4; ++id) product(id, 1);
  // Product 1 gets its Pazarama listing before its Trendyol one, yet the summary below starts with
  // Trendyol, so the order of insertion does not matter. Product 3 gets no listing.
  listed(1, 2, "failed", "Red");
  listed(1, 1, "success");
  listed(2, 2);
  listed(4, 1, "success");
  change(4, "price", "pending", 1);
  change(1, "price", "pending", 2);
  change(2, "stock", "pending", 3);
  change(3, "stock", "pending", 4);
  // Twenty newer changes of product 3 that the pending filter leaves out. They make the listed
  // rows differ from the newest rows, so a summary matched by position would land on the wrong
  // product.
  for (int minute = 10; minute < 30; ++minute) change(3, "price", "completed", minute);
  const ordered_json list = changes({{"status", "pending"}});
  Texts summaries;
  for (const auto& dto : list) {
    // dump() keeps the quotes around texts, so a null summary cannot be mistaken for the word
    // "null".
    summaries.push_back(dto["product_id"].dump() + ": " + dto["marketplace_summary"].dump() + " " +
                        dto["last_price_stock_status"].dump());
  }
  EXPECT_EQ(summaries, (Texts{"3: null null", "2: \"Pazarama: durum yok\" null",
                              "1: \"Trendyol: başarılı | Pazarama: hatalı - Red\" \"failed\"",
                              "4: \"Trendyol: başarılı\" \"success\""}));
}

// The summary names the stored and the marketplace's batch statuses in Turkish words; a word it
// does not know is shown as it came.
TEST_F(PriceStockChangesTest, TheSummaryNamesStatusesInTurkish) {
  // A summary is built as marketplace, status, batch status and message. The parts after the
  // status are dropped when they are null: the second case has no message and so ends without a
  // dash. A missing status is not dropped but shown as "durum yok".
  const struct {
    const char* status;
    const char* batch_status;
    const char* message;
    const char* summary;
  } cases[] = {
      {"failed", "COMPLETED_WITH_ERRORS", "Red",
       "Trendyol: hatalı / batch hatalarla tamamlandı - Red"},
      {"pending", "IN_PROGRESS", nullptr, "Trendyol: bekliyor / batch işleniyor"},
      {"success", "COMPLETED", "Tamam", "Trendyol: başarılı / batch tamamlandı - Tamam"},
      {"submitted", "submitted", nullptr, "Trendyol: gönderildi / batch gönderildi"},
      {nullptr, "PARTIAL_OK", nullptr, "Trendyol: durum yok / batch PARTIAL_OK"},
  };
  product(1, 1);
  change(1, "price", "pending", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.summary);
    // The listing of the previous case has to go, or the summary would name it as well. The change
    // itself is kept for the whole loop.
    exec("DELETE FROM product_marketplace_syncs");
    listed(1, 1, c.status, c.message, c.batch_status);
    EXPECT_EQ(changes(json::object())[0]["marketplace_summary"], c.summary);
  }
}

TEST_F(PriceStockChangesTest, HistoryListsTheNewestHundredEvents) {
  product(1, 1);
  const int id = change(1, "price", "queued", 1);
  // Event i happens i seconds after 10:00, so the last one, i = 149, falls on 10:02:29. It alone
  // names a marketplace, which lets the first history row show the looked-up name.
  for (int i = 0; i < 150; ++i) {
    exec(fmt::format(R"(
      INSERT INTO product_change_price_stock_history (change_id, product_id, variant_id,
                                                      marketplace_id, event_type, status,
                                                      created_at)
        VALUES ({}, 1, 1, {}, 'queued', 'pending', '2024-03-01T10:{:02}:{:02}+00:00');)",
                     id, i == 149 ? "1" : "NULL", i / 60, i % 60));
  }
  // A negative id is refused, while an id that no change has gives an empty list.
  EXPECT_EQ(error("list_xml_price_stock_change_history", {{"changeId", -1}}),
            "Geçersiz değişim kaydı.");
  EXPECT_EQ(ok("list_xml_price_stock_change_history", {{"changeId", 77}}).size(), 0u);
  const ordered_json history = ok("list_xml_price_stock_change_history", {{"changeId", id}});
  EXPECT_EQ(history.size(), 100u);
  EXPECT_EQ(history[0].dump(),
            R"({"id":150,"change_id":1,"product_id":1,"variant_id":1,"job_id":null,)"
            R"("marketplace_id":1,"marketplace_name":"Trendyol","event_type":"queued",)"
            R"("status":"pending","message":null,"batch_id":null,"batch_status":null,)"
            R"("created_at":"2024-03-01T10:02:29+00:00"})");
  // The hundred newest of 150 events are the ids 150 down to 51, so the oldest fifty are cut.
  EXPECT_EQ(history[99]["id"], 51);
}

TEST_F(PriceStockChangesTest, QueueingChecksTheScopeAndTheIds) {
  // Ids that are not positive are dropped first, and the error comes because none is left.
  EXPECT_EQ(error("enqueue_xml_price_stock_changes", enqueue({0, -3})),
            "Kuyruğa alınacak değişim seçilmedi.");
  // "price" is a valid type of change but not a valid scope. No change is seeded here, so the
  // scope is refused before the missing change 1 could matter.
  EXPECT_EQ(error("enqueue_xml_price_stock_changes", enqueue({1}, "price")),
            "Desteklenmeyen fiyat/stok gönderim kapsamı.");
  EXPECT_EQ(error("enqueue_xml_price_stock_changes", request({{"change_ids", {1.5}}})),
            "invalid args `request` for command `enqueue_xml_price_stock_changes`: invalid type: "
            "floating point number for field `change_ids`, expected an integer");
}

TEST_F(PriceStockChangesTest, QueueingMakesOneJobPerProductAndMarketplace) {
  product(1, 1);
  product(2, 1);
  product(3, 1);
  listed(1, 1);
  listed(1, 2);
  listed(3, 1);
  // The four ids are 1 to 4 in this order. A failed change may be queued again, a completed one
  // may not.
  const int failed = change(1, "price", "failed", 1);
  const int same_product = change(1, "stock", "pending", 2);
  const int unlisted = change(2, "stock", "pending", 3);
  const int done = change(3, "price", "completed", 4);
  // Six ids go in and four count: the repeated same_product and the 0 are dropped.
  const ordered_json result = ok("enqueue_xml_price_stock_changes",
                                 enqueue({failed, same_product, same_product, unlisted, done, 0}));
  EXPECT_EQ(result["message"],
            "4 değişim incelendi, 1 ürün için 2 pazaryeri job'u kuyruğa alındı.");
  // Changes 1 and 2 belong to product 1, which has two listings, so the four changes give one
  // affected product and two jobs. Change 3 has no listing and change 4 is already completed,
  // which makes the two skips.
  EXPECT_EQ(result["selected_changes"], 4);
  EXPECT_EQ(result["affected_products"], 1);
  EXPECT_EQ(result["skipped_products"], 2);
  EXPECT_EQ(result["items"][0].dump(),
            R"({"change_id":1,"product_id":1,"product_name":"Ürün 1","marketplace_count":2,)"
            R"("queued_job_count":2,"status":"queued","reason":"2 pazaryeri job'u oluşturuldu.",)"
            R"("marketplace_names":"Trendyol,Pazarama"})");
  EXPECT_EQ(column(result["items"], "reason"),
            (Texts{"2 pazaryeri job'u oluşturuldu.", "2 pazaryeri job'u oluşturuldu.",
                   "Bu ürün için pazaryeri bağlantısı yok.",
                   "Kuyruğa alınabilir değişim bulunamadı veya daha önce işlenmiş."}));
  // A change that cannot be queued is answered without its product, although the row exists.
  EXPECT_EQ(result["items"][3]["product_id"], nullptr);
  // There is one job for each marketplace and none per change. A price change and a stock change
  // of the same product share the jobs.
  EXPECT_EQ(rows("SELECT payload FROM jobs ORDER BY id"),
            (Texts{R"({"force_stock_zero":false,"marketplace_id":1,"product_id":1,)"
                   R"("scope":"price_stock"})",
                   R"({"force_stock_zero":false,"marketplace_id":2,"product_id":1,)"
                   R"("scope":"price_stock"})"}));
  // Both changes store job 2, the later of the two jobs that carry them. The skipped changes keep
  // their status and get no job.
  EXPECT_EQ(rows("SELECT id, status, queued_job_id FROM product_changes ORDER BY id"),
            (Texts{"1|queued|2", "2|queued|2", "3|pending|NULL", "4|completed|NULL"}));
  EXPECT_EQ(rows("SELECT change_id, job_id, event_type, message FROM "
                 "product_change_price_stock_history ORDER BY id"),
            (Texts{"1|2|queued|Fiyat/stok job'u kuyruğa alındı.",
                   "2|2|queued|Fiyat/stok job'u kuyruğa alındı."}));

  // The same selection again: every change is queued by now.
  const ordered_json again = ok("enqueue_xml_price_stock_changes", enqueue({failed, same_product}));
  EXPECT_EQ(column(again["items"], "status"), (Texts{"skipped", "skipped"}));
  // Both changes belong to product 1, so this number counts skipped changes and not distinct
  // products.
  EXPECT_EQ(again["skipped_products"], 2);
}

// The jobs and the changes they send are written together: when marking the changes fails, no
// job is left queued for them.
TEST_F(PriceStockChangesTest, QueueingThatCannotMarkItsChangesQueuesNoJob) {
  product(1, 1);
  listed(1, 1);
  listed(1, 2);
  const int id = change(1, "price", "pending", 1);
  // The trigger fires only when a status is updated, so the change could be seeded and the jobs
  // can be inserted; the failure comes at the marking. Its message reaches the caller unchanged.
  exec(
      "CREATE TRIGGER refuse_queueing BEFORE UPDATE OF status ON product_changes "
      "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
  EXPECT_EQ(error("enqueue_xml_price_stock_changes", enqueue({id})), "disk dolu");
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs"), "0");
  EXPECT_EQ(row("SELECT status FROM product_changes"), "pending");
}

TEST_F(PriceStockChangesTest, AChangeWhoseJobIsAlreadyPendingIsMarkedWithoutANewJob) {
  product(1, 1);
  listed(1, 1);
  const int id = change(1, "stock", "pending", 1);
  // The waiting job has the payload form shown above, with the scope stock_only that the call
  // below also uses, so the two ask for the same work.
  exec(R"(
    INSERT INTO jobs (job_type, status, payload, related_entity_type, related_entity_id,
                      created_at, updated_at)
      VALUES ('sync_price_stock', 'pending',
              '{"force_stock_zero":false,"marketplace_id":1,"product_id":1,"scope":"stock_only"}',
              'product', 1, 't', 't');)");
  const ordered_json result = ok("enqueue_xml_price_stock_changes", enqueue({id}, "stock_only"));
  EXPECT_EQ(result["marketplace_jobs_queued"], 0);
  EXPECT_EQ(result["items"][0]["status"], "queued");
  EXPECT_EQ(result["items"][0]["queued_job_count"], 0);
  EXPECT_EQ(result["items"][0]["reason"], "Pazaryeri job'u zaten kuyrukta veya çalışıyor.");
  // The change counts as queued but stores no job id, and no history event is written, because
  // this call created no job.
  EXPECT_EQ(row("SELECT status || '|' || COALESCE(queued_job_id, 'NULL') FROM product_changes"),
            "queued|NULL");
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_change_price_stock_history"), "0");
}

}  // namespace
}  // namespace kalvento::commands
