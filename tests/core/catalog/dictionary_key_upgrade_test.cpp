#include "core/catalog/dictionary_key_upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/database/initialize.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::catalog {
namespace {

using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using Rows = std::vector<std::string>;

class DictionaryKeyUpgradeTest : public ::testing::Test {
 protected:
  DictionaryKeyUpgradeTest() { database::register_file_upgrade(upgrade_dictionary_keys); }

  // A file as an older build left it: `sql`'s rows, under the folded keys of the rule before.
  void write_older_file(const std::string& sql) {
    database::initialize(path_);
    db_exec(path_, sql + "; PRAGMA user_version = 1;");
  }
  Rows rows(const std::string& sql) const { return db_rows(path_, sql); }

  kalvento::testing::TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "dorvale.sqlite";
};

TEST_F(DictionaryKeyUpgradeTest, OpeningTheFileMovesOldKeysToTheCurrentRuleWhereTheKeyIsFree) {
  // Keys of the folded rule every writer once used, of the rule before it, and of the schema's
  // seed; two rows that are one entry under the current rule (10 and 11); a row whose folded key
  // is the current key of another text (8's "sort"), and a row whose current key another old row
  // holds until it moves (13 is to take 12's old key).
  write_older_file(R"(
    INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at) VALUES
      (7, 'Çınar Tekstil', 'cinar tekstil', 1, 'then', 'then'),
      (8, 'Şortlu', 'sort', 1, 'then', 'then'),
      (9, 'Marka Şen', 'marka şen', 1, 'then', 'then'),
      (10, 'Çınar', 'cinar', 0, 'then', 'then'),
      (11, 'çınar', 'çınar', 1, 'then', 'then'),
      (12, 'Koton', 'koton', 1, 'then', 'then');
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (9, 'Çanta', 'Çanta', 'canta', 'then', 'then'),
             (12, 'Kadın', 'Giyim > Kadın', 'giyim kadin', 'then', 'then'),
             (13, 'giyim kadin', 'giyim kadin', 'giyim  kadin', 'then', 'then');
    INSERT INTO local_options (id, name, normalized_name, created_at, updated_at)
      VALUES (20, 'Kumaş Türü', 'kumas turu', 'then', 'then');
    INSERT INTO local_option_values (id, option_id, value, normalized_value, created_at,
                                     updated_at)
      VALUES (100, 1, 'Açık Mavi', 'acik mavi', 'then', 'then'),
             (101, 20, 'Kırmızı', 'kirmizi', 'then', 'then');
    UPDATE local_options SET normalized_name = 'agirlik' WHERE name = 'Ağırlık';
    UPDATE local_option_values SET normalized_value = 'kirmizi' WHERE value = 'Kırmızı';
    INSERT INTO marketplace_brands (id, marketplace_id, marketplace_brand_id, name,
                                    normalized_name)
      VALUES (1, 1, '5', 'Çift', 'çift'), (2, 1, '6', 'Çift', 'cift'), (3, 1, '7', 'Şal', NULL))");

  database::initialize(path_);

  // 10 steps aside under its old key after a blank: "cinar" is the key of "Cinar", which would
  // otherwise find it.
  EXPECT_EQ(rows("SELECT id, name, normalized_name, is_active, updated_at FROM local_brands "
                 "ORDER BY id"),
            (Rows{"7|Çınar Tekstil|çınar tekstil|1|then", "8|Şortlu|şortlu|1|then",
                  "9|Marka Şen|marka şen|1|then", "10|Çınar| cinar|0|then", "11|çınar|çınar|1|then",
                  "12|Koton|koton|1|then"}));
  EXPECT_EQ(rows("SELECT id, normalized_path FROM local_categories ORDER BY id"),
            (Rows{"9|çanta", "12|giyim > kadın", "13|giyim kadin"}));
  EXPECT_EQ(rows("SELECT name, normalized_name FROM local_options WHERE name IN ('Ağırlık', "
                 "'Beden', 'Kumaş Türü') ORDER BY id"),
            (Rows{"Beden|beden", "Ağırlık|ağırlık", "Kumaş Türü|kumaş türü"}));
  EXPECT_EQ(rows("SELECT option_id, normalized_value FROM local_option_values "
                 "WHERE value IN ('Açık Mavi', 'Kırmızı') ORDER BY id"),
            (Rows{"1|kırmızı", "1|açık mavi", "20|kırmızı"}))
      << "seeded values take their own letters too";
  EXPECT_EQ(rows("SELECT id, normalized_name FROM marketplace_brands ORDER BY id"),
            (Rows{"1|cift", "2|cift", "3|NULL"}))
      << "cached brands take the feed matching's key";
  EXPECT_EQ(rows("PRAGMA user_version"), Rows{"2"});
}

TEST_F(DictionaryKeyUpgradeTest, AnUpgradedFileIsNotUpgradedAgain) {
  database::initialize(path_);
  EXPECT_EQ(rows("PRAGMA user_version"), Rows{"2"}) << "a new file is upgraded at once";

  db_exec(path_, R"(
    INSERT INTO local_brands (name, normalized_name, created_at, updated_at)
      VALUES ('Işık', 'isik', 'then', 'then'))");
  database::initialize(path_);
  EXPECT_EQ(rows("SELECT normalized_name FROM local_brands"), Rows{"isik"});
}

}  // namespace
}  // namespace kalvento::core::catalog
