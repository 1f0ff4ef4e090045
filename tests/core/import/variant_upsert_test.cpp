#include "core/import/variant_upsert.h"

#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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
