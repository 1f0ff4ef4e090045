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

  // A file as a build before the one key rule left it: `sql`'s rows, no upgrade recorded.
  void write_older_file(const std::string& sql) {
    database::initialize(path_);
    db_exec(path_, sql + "; PRAGMA user_version = 0;");
  }
  Rows rows(const std::string& sql) const { return db_rows(path_, sql); }

  kalvento::testing::TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "dorvale.sqlite";
};

TEST_F(DictionaryKeyUpgradeTest, OpeningTheFileMovesOldKeysToTheCurrentRuleWhereTheKeyIsFree) {
  write_older_file(R"(
    INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at) VALUES
      (7, 'Işık Tekstil', 'ışık tekstil', 1, 'then', 'then'),
      (8, 'marka şen', 'marka şen', 1, 'then', 'then'),
      (9, 'Marka Sen', 'marka sen', 1, 'then', 'then'),
      (10, 'IŞIK', 'işik', 0, 'then', 'then'),
      (11, 'ışık', 'ışık', 1, 'then', 'then'),
      (12, 'Koton', 'koton', 1, 'then', 'then');
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (9, 'Çanta', 'Çanta', 'çanta', 'then', 'then'),
             (10, 'Kadın', 'Giyim > Kadın', 'giyim > kadın', 'then', 'then');
    INSERT INTO local_options (id, name, normalized_name, created_at, updated_at)
      VALUES (20, 'Kumaş Türü', 'kumaş türü', 'then', 'then'),
             (21, 'Ağırlık', 'ağırlık', 'then', 'then');
    INSERT INTO local_option_values (id, option_id, value, normalized_value, created_at,
                                     updated_at)
      VALUES (100, 1, 'Açık Mavi', 'açık mavi', 'then', 'then'),
             (101, 1, 'Kırmızı', 'kırmızı', 'then', 'then'),
             (102, 20, 'Kırmızı', 'kırmızı', 'then', 'then');
    INSERT INTO marketplace_brands (id, marketplace_id, marketplace_brand_id, name,
                                    normalized_name)
      VALUES (1, 1, '5', 'Çift', 'çift'), (2, 1, '6', 'Çift', 'çift'), (3, 1, '7', 'Şal', NULL))");

  database::initialize(path_);

  // A key another row holds stays where it is: the seeded "agirlik" and "kirmizi" of "renk", the
  // folded "marka sen", and "isik", which the older of two old rows meeting there took.
  EXPECT_EQ(rows("SELECT id, normalized_name, updated_at FROM local_brands ORDER BY id"),
            (Rows{"7|isik tekstil|then", "8|marka şen|then", "9|marka sen|then", "10|isik|then",
                  "11|ışık|then", "12|koton|then"}));
  EXPECT_EQ(rows("SELECT id, normalized_path, updated_at FROM local_categories ORDER BY id"),
            (Rows{"9|canta|then", "10|giyim kadin|then"}));
  EXPECT_EQ(rows("SELECT id, normalized_name FROM local_options WHERE id >= 20 ORDER BY id"),
            (Rows{"20|kumas turu", "21|ağırlık"}));
  EXPECT_EQ(rows("SELECT id, normalized_value FROM local_option_values WHERE id >= 100 "
                 "ORDER BY id"),
            (Rows{"100|acik mavi", "101|kırmızı", "102|kirmizi"}));
  EXPECT_EQ(rows("SELECT id, normalized_name FROM marketplace_brands ORDER BY id"),
            (Rows{"1|cift", "2|cift", "3|NULL"}));
  EXPECT_EQ(rows("PRAGMA user_version"), Rows{"1"});
}

TEST_F(DictionaryKeyUpgradeTest, AnUpgradedFileIsNotUpgradedAgain) {
  database::initialize(path_);
  EXPECT_EQ(rows("PRAGMA user_version"), Rows{"1"}) << "a new file is upgraded at once";

  db_exec(path_, R"(
    INSERT INTO local_brands (name, normalized_name, created_at, updated_at)
      VALUES ('Işık', 'ışık', 'then', 'then'))");
  database::initialize(path_);
  EXPECT_EQ(rows("SELECT normalized_name FROM local_brands"), Rows{"ışık"});
}

}  // namespace
}  // namespace kalvento::core::catalog
