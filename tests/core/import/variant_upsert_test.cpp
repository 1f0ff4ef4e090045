#include "core/import/variant_upsert.h"

#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database/workload_indexes.h"
#include "support/profile_migrations.h"
#include "support/temp_dir.h"

namespace kalvento::core::import {
namespace {

TEST(VariantRow, StoresTheLirasWrittenFormsAsTryAndOtherCurrenciesAsRead) {
  const struct {
    std::optional<std::string> feed;
    const char* stored;
  } cases[] = {
      {"TL", "TRY"}, {" tl ", "TRY"}, {"TRL", "TRY"}, {"YTL", "TRY"},
      {"₺", "TRY"},  {"try", "TRY"},  {"USD", "USD"}, {std::nullopt, "TRY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feed.value_or("(yok)"));
    NormalizedRecord record{{"sku", "S1"}};
    if (c.feed) record["currency"] = *c.feed;
    EXPECT_EQ(variant_row(record).price_stock.currency, c.stored);
  }
}

// A profile file with one product of the feed (id 1) whose variants the test adds.
struct OneProduct {
  OneProduct() : db(testing::open_profile_file(dir.path() / "profile.sqlite")) {
    testing::apply_profile_migrations(db, 1, 24);
    db.exec(R"sql(
INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't');
INSERT INTO xml_sources (id, supplier_id, name, source_type, file_path, created_at, updated_at)
VALUES (1, 1, 'X', 'file', 'x.xml', 't', 't');
INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
VALUES (1, 1, 1, 'P', 't', 't');)sql");
  }

  testing::TempDir dir;
  SQLite::Database db;
};

VariantRow identified(std::optional<std::string> code, std::optional<std::string> sku,
                      std::optional<std::string> barcode) {
  VariantRow row;
  row.external_variant_code = std::move(code);
  row.sku = std::move(sku);
  row.barcode = std::move(barcode);
  return row;
}

// A record finds its variant by the first identifier it carries; when that finds none in a
// product the catalog held, its other identifiers are tried before anything is created, each
// taken only when it names one variant the run has not written yet. Text that could not be
// decoded identifies nothing.
TEST(VariantWriter, FindsAVariantByAnyIdentifierItStillCarries) {
  const std::string damaged = "\xEF\xBF\xBDRT-1";
  const struct {
    const char* name;
    VariantRow first;  // written by an earlier record of the run, or none
    VariantRow record;
    std::optional<std::int64_t> found;  // the variant found; none: a new one is inserted
  } cases[] = {
      {"the SKU, standing in for a renamed code", {}, identified(std::nullopt, "8691", "8691"), 1},
      {"a new variant code, by the barcode", {}, identified("V-9", "S-9", "8691"), 1},
      {"a barcode that two variants share names neither",
       {},
       identified(std::nullopt, "S-9", "0"),
       std::nullopt},
      {"a variant the run wrote already", identified(std::nullopt, "S-1", "8691"),
       identified(std::nullopt, "S-9", "8691"), std::nullopt},
      {"a damaged SKU, by the barcode", {}, identified(std::nullopt, damaged, "8691"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneProduct product;
    product.db.exec(R"sql(
INSERT INTO product_variants (id, product_id, external_variant_code, sku, barcode, created_at,
                              updated_at)
VALUES (1, 1, 'V-1', 'S-1', '8691', 't', 't'), (2, 1, 'V-2', 'S-2', '0', 't', 't'),
       (3, 1, 'V-3', 'S-3', '0', 't', 't');)sql");
    SQLite::Transaction transaction(product.db);
    VariantWriter writer(product.db);
    if (c.first.sku) writer.upsert_variant(1, RowAge::Existing, c.first, "h", "t2");
    const UpsertedVariant written = writer.upsert_variant(1, RowAge::Existing, c.record, "h", "t2");
    EXPECT_EQ(written.row.created, !c.found);
    if (c.found) EXPECT_EQ(written.row.id, *c.found);
  }
}

TEST(VariantWriter, MakesNoVariantOfAnIdentityThatCouldNotBeRead) {
  const std::string damaged = "K\xEF\xBF\xBDrm\xEF\xBF\xBDz\xEF\xBF\xBD";
  VariantRow options_only;
  options_only.option_values[0] = damaged;
  const struct {
    const char* name;
    VariantRow record;
    const char* error;
  } cases[] = {
      {"a damaged SKU that no barcode finds", identified(std::nullopt, "\xEF\xBF\xBDRT", "8699"),
       "SKU okunamadı: '\xEF\xBF\xBDRT'; XML'de çözülemeyen karakter var, kayıt aktarılmadı."},
      {"option values alone, damaged", options_only,
       "Seçenek değeri okunamadı: 'K\xEF\xBF\xBDrm\xEF\xBF\xBDz\xEF\xBF\xBD'; XML'de "
       "çözülemeyen karakter var, kayıt aktarılmadı."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneProduct product;
    product.db.exec(R"sql(
INSERT INTO product_variants (id, product_id, sku, barcode, option_1_value, created_at, updated_at)
VALUES (1, 1, 'ŞRT', '8691', 'Kırmızı', 't', 't');)sql");
    SQLite::Transaction transaction(product.db);
    VariantWriter writer(product.db);
    try {
      writer.upsert_variant(1, RowAge::Existing, c.record, "h", "t2");
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

// The database's instructions per variant when one product's `count` variants are imported again,
// each found by what `identify` gives it.
double instructions_per_found_variant(int count,
                                      const std::function<void(VariantRow&, int)>& identify) {
  const testing::TempDir dir;
  SQLite::Database db = testing::open_profile_file(dir.path() / "profile.sqlite");
  testing::apply_profile_migrations(db, 1, 24);
  database::create_workload_indexes(db);
  db.exec(R"sql(
INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't');
INSERT INTO xml_sources (id, supplier_id, name, source_type, file_path, created_at, updated_at)
VALUES (1, 1, 'X', 'file', 'x.xml', 't', 't');
INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
VALUES (1, 1, 1, 'P', 't', 't');)sql");
  std::vector<VariantRow> rows(static_cast<std::size_t>(count));
  std::uint64_t instructions = 0;
  {
    // As in an import, the writer works inside the caller's transaction.
    SQLite::Transaction transaction(db);
    VariantWriter writer(db);
    for (int i = 0; i < count; ++i) {
      identify(rows[static_cast<std::size_t>(i)], i);
      writer.upsert_variant(1, RowAge::New, rows[static_cast<std::size_t>(i)], "a", "t1");
    }
    constexpr int kPerCall = 100;
    sqlite3_progress_handler(
        db.getHandle(), kPerCall,
        [](void* counted) {
          *static_cast<std::uint64_t*>(counted) += kPerCall;
          return 0;
        },
        &instructions);
    for (VariantRow& row : rows) {
      row.price_stock.stock_quantity = 3;
      EXPECT_FALSE(writer.upsert_variant(1, RowAge::Existing, row, "b", "t2").row.created);
    }
    sqlite3_progress_handler(db.getHandle(), 0, nullptr, nullptr);
    transaction.commit();
  }
  return static_cast<double>(instructions) / count;
}

// A record's variant is found by its product and its identifier together, never by walking the
// product's variants: a product with eight times the variants costs about the same per variant.
TEST(VariantWriter, FindsAVariantWithoutWalkingItsProduct) {
  const struct {
    const char* label;
    std::function<void(VariantRow&, int)> identify;
  } cases[] = {
      {"external code",
       [](VariantRow& row, int i) { row.external_variant_code = std::to_string(i); }},
      {"SKU", [](VariantRow& row, int i) { row.sku = "SKU-" + std::to_string(i); }},
      {"barcode", [](VariantRow& row, int i) { row.barcode = "869" + std::to_string(i); }},
      {"option values", [](VariantRow& row, int i) { row.option_values[0] = std::to_string(i); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const double few = instructions_per_found_variant(250, c.identify);
    const double many = instructions_per_found_variant(2000, c.identify);
    EXPECT_LT(many, 2 * few) << few << " per variant among 250, " << many << " among 2000";
  }
}

}  // namespace
}  // namespace kalvento::core::import
