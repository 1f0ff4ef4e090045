/*
 * Runs XML import jobs through the queue and checks what each one reports. Records that fail
 * inside an import are only counted and leave the job a success, while an import that cannot start
 * ends with its reason as the message. The fixture sets up supplier, source and field mappings in
 * that order, then a test queues a job and takes one queue step.
 */
#include "core/import/import_xml_job.h"

#include <gtest/gtest.h>

#include "support/feed_fixtures.h"
#include "support/job_queue_test.h"

namespace kalvento::core::import {
namespace {

using nlohmann::json;

class ImportXmlJobTest : public kalvento::testing::JobQueueTest {
 protected:
  // A file source of the nested fixture, mapped down to its variants' barcodes.
  std::int64_t nested_source() {
    // This has to be the first supplier in the test's database, because the source below refers to
    // it as id 1 and not by a returned id.
    ok("create_supplier", request({{"name", "Tedarikçi"}}));
    const std::int64_t id =
        ok("create_xml_source",
           request({{"supplier_id", 1},
                    {"name", "Besleme"},
                    {"source_type", "file"},
                    {"file_path", kalvento::testing::feed_fixture("nested_variants.xml").string()},
                    {"product_node_path", "/Urunler/Urun"},
                    {"variant_mode", "nested"}}))["id"];
    json mappings = json::array();
    for (const auto& [path, field] :
         {std::pair{"/Urunler/Urun/UrunKodu", "external_product_code"},
          std::pair{"/Urunler/Urun/UrunAdi", "name"},
          std::pair{"/Urunler/Urun/Varyantlar/Varyant/Barkod", "barcode"}}) {
      mappings.push_back(
          {{"source_field_path", path}, {"target_field", field}, {"is_required", false}});
    }
    ok("save_field_mappings", request({{"xml_source_id", id}, {"mappings", mappings}}));
    return id;
  }
};

TEST_F(ImportXmlJobTest, RecordsFailingInsideTheImportAreCountedNotAFailureOfTheJob) {
  const std::int64_t source = nested_source();
  // The trigger aborts the insert of a single variant, so the error arises in the database midway
  // through the run and its text has to travel up into the job's message.
  exec(R"(
    CREATE TRIGGER refuse_variant BEFORE INSERT ON product_variants
      WHEN NEW.barcode = '8691111111128'
      BEGIN SELECT RAISE(ABORT, 'varyant yazılamadı'); END;)");
  ok("enqueue_import_xml_source", {{"sourceId", source}});
  const auto run = step();
  EXPECT_EQ(run->job.status, "success");
  EXPECT_EQ(run->message,
            "Import tamamlandi: 1 basarili, 1 hatali, batch #1 Ilk hata: varyant yazılamadı");
  EXPECT_EQ(run->job.xml_source_name, "Besleme");
}

TEST_F(ImportXmlJobTest, AnImportThatCannotRunFailsTheJob) {
  // This test creates no source 77, so the lookup finds no row and that error becomes the message.
  seed_job("import_xml", R"({"source_id":77})", 50);
  EXPECT_EQ(step()->message,
            "no rows returned by a query that expected to return at least one row");
  // Without a payload there is no source id to look up, hence a different message from the one
  // above.
  seed_job("import_xml", std::nullopt, 50);
  EXPECT_EQ(step()->message, "Import job payload bulunamadi.");
}

}  // namespace
}  // namespace kalvento::core::import
