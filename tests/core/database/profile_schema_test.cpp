/*
 * Checks a freshly built profile database from three sides: its whole schema as text against a
 * stored fixture, the indexes that start-up adds on top, and constraint rules tried out with real
 * rows. The text is read back from SQLite's own catalogue, and the first two tests share one
 * format for index lines, so a line made from the database can be looked up in the fixture as it
 * stands. A change to that format therefore has to reach the fixture and the expected index list
 * together. Each test uses its own temporary directory, so none depends on what another left
 * behind.
 */
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/profiles/startup.h"
#include "support/profile_migrations.h"
#include "support/temp_dir.h"

namespace kalvento::testing {
namespace {

// The last migration the tests apply. It is also the expected row count and highest version in the
// bookkeeping table, which holds only while versions run from 1 without gaps.
constexpr std::int64_t kLatestVersion = 24;

// Binary mode keeps line endings as stored, since the dump is compared byte for byte. A file that
// cannot be opened gives an empty string, which then shows up as a failed comparison in the
// calling test.
std::string read_fixture(const char* name) {
  std::ifstream in(std::string(KALVENTO_TEST_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives one line per index, for example "  index idx_products_brand unique=0 origin=c (brand)",
// and an empty list for a table without indexes. The leading blanks are part of the text, as the
// lines are matched whole.
std::vector<std::string> index_lines(SQLite::Database& db, const std::string& table) {
  std::vector<std::string> lines;
  SQLite::Statement indexes(db,
                            R"(SELECT name, "unique", origin, partial FROM pragma_index_list(?1))");
  indexes.bind(1, table);
  while (indexes.executeStep()) {
    const std::string name = indexes.getColumn(0).getString();
    SQLite::Statement columns(
        db, R"(SELECT name, "desc" FROM pragma_index_xinfo(?1) WHERE "key" = 1 ORDER BY seqno)");
    columns.bind(1, name);
    std::string column_list;
    while (columns.executeStep()) {
      if (!column_list.empty()) column_list += ", ";
      // An indexed expression has no column name, so a fixed mark holds its place. The line shows
      // where an expression stands but not what it says.
      column_list +=
          columns.getColumn(0).isNull() ? "<expression>" : columns.getColumn(0).getString();
      if (columns.getColumn(1).getInt() != 0) column_list += " DESC";
    }
    lines.push_back("  index " + name + " unique=" + indexes.getColumn(1).getString() +
                    " origin=" + indexes.getColumn(2).getString() + " (" + column_list + ")" +
                    (indexes.getColumn(3).getInt() != 0 ? " of some rows" : ""));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Every table's columns, indexes and references in a fixed text form: tables and indexes by name,
// columns by position, references by referencing column.
std::string dump_schema(SQLite::Database& db) {
  std::string out;
  SQLite::Statement tables(db, R"(
    SELECT name, instr(upper(sql), 'AUTOINCREMENT') > 0 FROM sqlite_master
    WHERE type = 'table' AND name NOT LIKE 'sqlite\_%' ESCAPE '\' ORDER BY name)");
  while (tables.executeStep()) {
    const std::string table = tables.getColumn(0).getString();
    out += "table " + table + (tables.getColumn(1).getInt() != 0 ? " autoincrement" : "") + "\n";

    SQLite::Statement columns(
        db, R"(SELECT cid, name, type, "notnull", dflt_value, pk FROM pragma_table_info(?1))");
    columns.bind(1, table);
    while (columns.executeStep()) {
      // The default arrives as SQL text, so a missing default ("-") stays distinct from an empty
      // string default, which prints as two single quotes.
      const auto fallback = columns.getColumn(4);
      // The pk number is 0 outside the primary key and otherwise the column's place in it counted
      // from 1, so a composite key's order is compared too.
      out += "  column " + columns.getColumn(0).getString() + " " +
             columns.getColumn(1).getString() + " " + columns.getColumn(2).getString() +
             " notnull=" + columns.getColumn(3).getString() +
             " default=" + (fallback.isNull() ? "-" : fallback.getString()) +
             " pk=" + columns.getColumn(5).getString() + "\n";
    }

    for (const auto& line : index_lines(db, table)) out += line + "\n";

    SQLite::Statement references(db, R"(
      SELECT "from", "table", "to", on_update, on_delete FROM pragma_foreign_key_list(?1)
      ORDER BY "from")");
    references.bind(1, table);
    while (references.executeStep()) {
      out += "  foreign key " + references.getColumn(0).getString() + " -> " +
             references.getColumn(1).getString() + "." + references.getColumn(2).getString() +
             " on_update=" + references.getColumn(3).getString() +
             " on_delete=" + references.getColumn(4).getString() + "\n";
    }
  }
  return out;
}

// Comparing one complete text catches additions as well as losses. A migration that changes a
// table, index or reference needs the fixture updated with it.
TEST(ProfileSchema, AllMigrationsBuildTheDocumentedSchema) {
  TempDir dir;
  auto db = open_profile_file(dir.path() / "profile.db");
  apply_profile_migrations(db, 1, kLatestVersion);

  EXPECT_EQ(dump_schema(db), read_fixture("profile_schema.txt"));
}

// Start-up adds the program's own indexes to the schema's and to nothing else; the bookkeeping
// table still records exactly the schema's versions, so any reader of the schema can open the file.
TEST(ProfileSchema, StartUpAddsOurIndexesAndRecordsNoMigration) {
  TempDir dir;
  const auto bootstrap = core::profiles::initialize_profile_system(dir.path());
  // SQLiteCpp opens read-only by default, so this second connection can only look at what start-up
  // left in the file.
  SQLite::Database db(bootstrap.active_db_path);

  // Whole lines are compared, not names: an index that keeps its schema name but changes its
  // columns or uniqueness also counts as ours. The fixture's table and column lines are in the set
  // too, but no index line can equal them.
  std::set<std::string> schema_lines;
  std::istringstream golden(read_fixture("profile_schema.txt"));
  for (std::string line; std::getline(golden, line);) schema_lines.insert(line);
  std::vector<std::string> ours;
  // Tables whose names begin with an underscore, such as the bookkeeping table, are left out here.
  SQLite::Statement tables(db, R"(
    SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '\_%' ESCAPE '\')");
  while (tables.executeStep()) {
    for (const auto& line : index_lines(db, tables.getColumn(0).getString())) {
      if (!schema_lines.contains(line)) ours.push_back(line);
    }
  }
  // Lines were sorted only within their table; the expected list is in order across all tables, so
  // a new index must be entered there at its sorted place.
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(
      ours,
      (std::vector<std::string>{
          "  index idx_attribute_mappings_attribute unique=0 origin=c (marketplace_id, "
          "marketplace_category_id, marketplace_attribute_id)",
          "  index idx_brand_mappings_source unique=0 origin=c (marketplace_id, source_brand)",
          "  index idx_category_mappings_source unique=0 origin=c (marketplace_id, "
          "source_category_path)",
          "  index idx_import_batches_source_started unique=0 origin=c (xml_source_id, started_at)",
          "  index idx_invoices_awaiting_submission unique=0 origin=c (status) of some rows",
          "  index idx_invoices_prepared_links unique=0 origin=c (marketplace_submission_status) "
          "of some rows",
          "  index idx_invoices_recent unique=0 origin=c (<expression>)",
          "  index idx_invoices_submission unique=0 origin=c (marketplace_submission_status)",
          "  index idx_jobs_created unique=0 origin=c (created_at)",
          "  index idx_jobs_related_entity unique=0 origin=c (related_entity_type, "
          "related_entity_id)",
          "  index idx_jobs_status_priority_created unique=0 origin=c (status, priority, "
          "created_at, id)",
          "  index idx_local_brands_active_name unique=0 origin=c (is_active, name, id)",
          "  index idx_marketplace_attribute_values_attribute unique=0 origin=c (marketplace_id, "
          "marketplace_attribute_id)",
          "  index idx_marketplace_brands_brand_id unique=0 origin=c (marketplace_id, "
          "marketplace_brand_id)",
          "  index idx_marketplace_category_attributes_category unique=0 origin=c (marketplace_id, "
          "marketplace_category_id, marketplace_attribute_id)",
          "  index idx_marketplace_order_items_product unique=0 origin=c (product_id)",
          "  index idx_marketplace_order_items_variant unique=0 origin=c (variant_id)",
          "  index idx_marketplace_orders_recent unique=0 origin=c (<expression>)",
          "  index idx_marketplace_variant_links_variant unique=0 origin=c (variant_id)",
          "  index idx_price_stock_history_product unique=0 origin=c (product_id)",
          "  index idx_price_stock_history_variant unique=0 origin=c (variant_id)",
          "  index idx_product_changes_detected unique=0 origin=c (detected_at, id)",
          "  index idx_product_changes_product unique=0 origin=c (product_id)",
          "  index idx_product_changes_source_counts unique=0 origin=c (change_type, product_id, "
          "status, detected_at)",
          "  index idx_product_changes_variant unique=0 origin=c (variant_id)",
          "  index idx_product_images_product_variant_sort unique=0 origin=c (product_id, "
          "variant_id, sort_order)",
          "  index idx_product_images_variant unique=0 origin=c (variant_id)",
          "  index idx_product_marketplace_syncs_list_filters unique=0 origin=c (product_id, "
          "is_managed, last_publish_status, last_price_stock_status, marketplace_listing_status, "
          "marketplace_sale_price, marketplace_stock_quantity)",
          "  index idx_product_marketplace_syncs_publish_log unique=0 origin=c (marketplace_id, "
          "updated_at, id, last_publish_status)",
          "  index idx_product_marketplace_syncs_unmanaged unique=0 origin=c (product_id) of some "
          "rows",
          "  index idx_product_snapshots_product unique=0 origin=c (product_id)",
          "  index idx_product_snapshots_variant unique=0 origin=c (variant_id)",
          "  index idx_product_variants_missing_price unique=0 origin=c (product_id) of some rows",
          "  index idx_product_variants_negative_stock unique=0 origin=c (product_id) of some rows",
          "  index idx_product_variants_price_stock unique=0 origin=c (product_id, sale_price, "
          "stock_quantity)",
          "  index idx_product_variants_product_barcode unique=0 origin=c (product_id, barcode)",
          "  index idx_product_variants_product_external_code unique=0 origin=c (product_id, "
          "external_variant_code)",
          "  index idx_product_variants_product_options unique=0 origin=c (product_id, "
          "<expression>, <expression>, <expression>)",
          "  index idx_product_variants_product_sku unique=0 origin=c (product_id, sku)",
          "  index idx_products_brand unique=0 origin=c (brand)",
          "  index idx_products_category_path unique=0 origin=c (category_path)",
          "  index idx_products_list_order unique=0 origin=c (updated_at, id, supplier_id, "
          "xml_source_id, status)",
          "  index idx_products_name unique=0 origin=c (name)",
          "  index idx_products_source_by_id unique=0 origin=c (id, xml_source_id)",
          "  index idx_products_source_catalog_links unique=0 origin=c (xml_source_id, "
          "local_category_id, local_brand_id)",
          "  index idx_products_source_code unique=0 origin=c (xml_source_id, "
          "external_product_code)",
          "  index idx_raw_import_items_batch_status unique=0 origin=c (import_batch_id, status)",
          "  index idx_readiness_product unique=0 origin=c (product_id)",
      }));
  // The value read is the first column, the row count. An extra row recorded for the program's own
  // indexes would make it 25 and fail.
  EXPECT_EQ(
      db.execAndGet("SELECT COUNT(*), MIN(version), MAX(version) FROM _schema_migrations").getInt(),
      kLatestVersion);
  EXPECT_EQ(db.execAndGet("SELECT MAX(version) FROM _schema_migrations").getInt64(),
            kLatestVersion);
}

// What the catalogue pragmas cannot show: the CHECK of the catalog mapping kind and the cascade
// from a price/stock change to its history, next to a reference that must not cascade.
TEST(ProfileSchema, EnforcesCheckAndCascadeRules) {
  TempDir dir;
  auto db = open_profile_file(dir.path() / "profile.db");
  apply_profile_migrations(db, 1, kLatestVersion);
  // Parents come before the rows that refer to them. Each table's first row is expected to get id
  // 1, which the later literals and the deletes rely on.
  db.exec(R"(
    INSERT INTO suppliers (name, created_at, updated_at) VALUES ('S', 't', 't');
    INSERT INTO xml_sources (supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 'X', 'url', 't', 't');
    INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at)
      VALUES (1, 1, 'P', 't', 't');
    INSERT INTO jobs (job_type, created_at, updated_at) VALUES ('price_stock', 't', 't');
    INSERT INTO product_changes (product_id, change_type, detected_at) VALUES (1, 'price', 't');
    INSERT INTO product_change_price_stock_history
      (change_id, product_id, job_id, marketplace_id, event_type, status, created_at)
      VALUES (1, 1, 1, 1, 'queued', 'pending', 't');
  )");

  // Both permitted kinds use the same source and value, so the rows differ only in the kind.
  for (const char* kind : {"brand", "category"}) {
    SQLite::Statement insert(db, R"(
      INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, created_at,
                                        updated_at)
      VALUES (1, ?1, 'v', 't', 't'))");
    insert.bind(1, kind);
    EXPECT_EQ(insert.exec(), 1) << kind;
  }
  // Only the kind differs from the rows accepted above, so the refusal comes from the CHECK and
  // not from a missing parent or column.
  EXPECT_THROW(db.exec(R"(
    INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, created_at,
                                      updated_at)
    VALUES (1, 'supplier', 'v', 't', 't'))"),
               SQLite::Exception);

  // This has to run before the change is deleted: the history row is what still refers to the job,
  // and the cascade below removes it. It also needs foreign keys enforced on this connection,
  // which SQLite decides per connection.
  EXPECT_THROW(db.exec("DELETE FROM jobs WHERE id = 1"), SQLite::Exception);
  db.exec("DELETE FROM product_changes WHERE id = 1");
  // One history row was inserted, so a count of 0 shows that it went with its change.
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM product_change_price_stock_history").getInt(), 0);
}

}  // namespace
}  // namespace kalvento::testing
