/*
 * Applies chosen ranges of the profile migrations to a new database and checks the rows that they
 * insert or derive. Tests of changes to existing data stop at an earlier version, insert rows as
 * an older profile would hold them, then apply the version under test. The others run from version
 * 1 and compare the seeded rows with expected lists. Timestamps also serve as evidence: rows made
 * by a migration carry the database's own time form, while the inserted rows mostly carry another,
 * so an overwritten row can be told apart.
 */
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/profile_migrations.h"
#include "support/temp_dir.h"

namespace kalvento::testing {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAreArray;
using ::testing::Eq;
using ::testing::MatchesRegex;

// The database's own CURRENT_TIMESTAMP form, which the rows made inside migrations carry.
constexpr const char* kDatabaseTime = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";

// Gives each test its own new file. The folder is declared before the database, so it exists when
// the file is opened and is removed only after the connection has closed.
class ProfileDataMigrations : public ::testing::Test {
 protected:
  TempDir dir_;
  SQLite::Database db_ = open_profile_file(dir_.path() / "profile.db");
};

TEST_F(ProfileDataMigrations, InitialVersionInsertsTheFourMarketplaces) {
  // Both bounds are included, so this applies version 1 alone.
  apply_profile_migrations(db_, 1, 1);

  std::vector<std::tuple<int, std::string, std::string, int>> rows;
  SQLite::Statement query(db_, "SELECT id, code, name, is_active FROM marketplaces ORDER BY id");
  while (query.executeStep()) {
    rows.emplace_back(query.getColumn(0).getInt(), query.getColumn(1).getString(),
                      query.getColumn(2).getString(), query.getColumn(3).getInt());
  }
  const std::vector<std::tuple<int, std::string, std::string, int>> expected = {
      {1, "trendyol", "Trendyol", 1},
      {2, "pazarama", "Pazarama", 1},
      {3, "opencart", "Opencart", 1},
      {4, "woocommerce", "WooCommerce", 1},
  };
  EXPECT_EQ(rows, expected);
  // The name is new and only the code repeats an existing row, so the refusal shows that
  // marketplace codes are unique.
  EXPECT_THROW(db_.exec("INSERT INTO marketplaces (code, name) VALUES ('trendyol', 'Kopya')"),
               SQLite::Exception);
}

// One option value together with the normalized name of its option. The defaulted comparison lets
// whole rows be matched against the expected list.
struct SeedValue {
  std::string option_key;
  std::string value;
  std::string normalized_value;
  bool operator==(const SeedValue&) const = default;
};

// Reads the values in the order of their ids. The join replaces each option id with the option's
// normalized name, so the expected list does not depend on ids.
std::vector<SeedValue> option_values(SQLite::Database& db) {
  std::vector<SeedValue> values;
  SQLite::Statement query(db, R"(
    SELECT local_options.normalized_name, local_option_values.value,
           local_option_values.normalized_value
    FROM local_option_values JOIN local_options ON local_options.id = local_option_values.option_id
    ORDER BY local_option_values.id)");
  while (query.executeStep()) {
    values.push_back({query.getColumn(0).getString(), query.getColumn(1).getString(),
                      query.getColumn(2).getString()});
  }
  return values;
}

// Pairs of display name and matching key, in id order, as the test compares them in sequence. The
// keys are lowercase and use plain ASCII letters: Ağırlık becomes agirlik. Position also gives the
// id that later statements use: Renk is 1, Beden 2 and Boy 4.
const std::vector<std::pair<std::string, std::string>> kSeededOptions = {
    {"Renk", "renk"},   {"Beden", "beden"},     {"Numara", "numara"},     {"Boy", "boy"},
    {"Boyut", "boyut"}, {"Uzunluk", "uzunluk"}, {"Materyal", "materyal"}, {"Desen", "desen"},
    {"Hacim", "hacim"}, {"Ağırlık", "agirlik"},
};

// Holds 31 rows: 10 for renk, 6 for beden, 9 for numara, 3 for materyal and 3 for desen. The other
// five options are seeded without values. Order matters here too, because the matcher compares
// element by element.
const std::vector<SeedValue> kSeededValues = {
    {"renk", "Siyah", "siyah"},
    {"renk", "Beyaz", "beyaz"},
    {"renk", "Kırmızı", "kirmizi"},
    {"renk", "Mavi", "mavi"},
    {"renk", "Lacivert", "lacivert"},
    {"renk", "Yeşil", "yesil"},
    {"renk", "Sarı", "sari"},
    {"renk", "Gri", "gri"},
    {"renk", "Bej", "bej"},
    {"renk", "Kahverengi", "kahverengi"},
    {"beden", "XS", "xs"},
    {"beden", "S", "s"},
    {"beden", "M", "m"},
    {"beden", "L", "l"},
    {"beden", "XL", "xl"},
    {"beden", "XXL", "xxl"},
    {"numara", "36", "36"},
    {"numara", "37", "37"},
    {"numara", "38", "38"},
    {"numara", "39", "39"},
    {"numara", "40", "40"},
    {"numara", "41", "41"},
    {"numara", "42", "42"},
    {"numara", "43", "43"},
    {"numara", "44", "44"},
    {"materyal", "Pamuk", "pamuk"},
    {"materyal", "Polyester", "polyester"},
    {"materyal", "Deri", "deri"},
    {"desen", "Düz", "duz"},
    {"desen", "Çizgili", "cizgili"},
    {"desen", "Desenli", "desenli"},
};

TEST_F(ProfileDataMigrations, NewDatabaseHoldsTheSeededOptionsAndNoBrandsOrCategories) {
  apply_profile_migrations(db_, 1, 24);

  std::vector<std::pair<std::string, std::string>> options;
  SQLite::Statement query(db_, R"(
    SELECT name, normalized_name, is_active, created_at, updated_at FROM local_options
    ORDER BY id)");
  while (query.executeStep()) {
    options.emplace_back(query.getColumn(0).getString(), query.getColumn(1).getString());
    EXPECT_EQ(query.getColumn(2).getInt(), 1);
    EXPECT_THAT(query.getColumn(3).getString(), MatchesRegex(kDatabaseTime));
    EXPECT_THAT(query.getColumn(4).getString(), MatchesRegex(kDatabaseTime));
  }
  EXPECT_EQ(options, kSeededOptions);
  EXPECT_THAT(option_values(db_), ElementsAreArray(kSeededValues));
  // Counts only active rows whose creation time has a space after the date and equals the update
  // time. A row that breaks one of these conditions lowers the count below 31.
  EXPECT_EQ(db_.execAndGet(R"(
    SELECT COUNT(*) FROM local_option_values
    WHERE is_active = 1 AND created_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] *'
      AND updated_at = created_at)")
                .getInt(),
            31);
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM local_brands").getInt(), 0);
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM local_categories").getInt(), 0);

  // A matching key is unique per option, not across options.
  db_.exec(R"(INSERT INTO local_option_values (option_id, value, normalized_value, created_at,
              updated_at) VALUES (4, 'S', 's', 't', 't'))");
  // Option 4 is Boy, which has no seeded values, so the key s was accepted there. Option 2 is
  // Beden, which already holds s for its size S, so the same key is refused although the value is
  // written in lowercase.
  EXPECT_THROW(db_.exec(R"(INSERT INTO local_option_values (option_id, value, normalized_value,
                           created_at, updated_at) VALUES (2, 's', 's', 't', 't'))"),
               SQLite::Exception);
}

TEST_F(ProfileDataMigrations, SeedKeepsAnOptionAndValueThatExistAlready) {
  // Stops just before version 13, which inserts the seed, so that the rows below are already there
  // when it runs.
  apply_profile_migrations(db_, 1, 12);
  // The option is the first row of its table and so gets id 1, which the value refers to. The
  // times have a T and an offset, unlike the database's own form, and SİYAH differs from the
  // seeded Siyah, so a replaced row would show.
  db_.exec(R"(
    INSERT INTO local_options (name, normalized_name, created_at, updated_at)
      VALUES ('Renk', 'renk', '2024-05-01T00:00:00+00:00', '2024-05-02T00:00:00+00:00');
    INSERT INTO local_option_values (option_id, value, normalized_value, created_at, updated_at)
      VALUES (1, 'SİYAH', 'siyah', '2024-05-01T00:00:00+00:00', '2024-05-01T00:00:00+00:00');
  )");

  apply_profile_migrations(db_, 13, 13);

  // The totals equal those of a new database: one option was there and nine are added, one value
  // was there and thirty are added.
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM local_options").getInt(), 10);
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM local_option_values").getInt(), 31);
  EXPECT_EQ(db_.execAndGet("SELECT created_at || ' ' || updated_at FROM local_options "
                           "WHERE normalized_name = 'renk'")
                .getString(),
            "2024-05-01T00:00:00+00:00 2024-05-02T00:00:00+00:00");
  // The match is made on the key siyah, not on the shown text, so the user's spelling stays and no
  // second row appears.
  EXPECT_EQ(db_.execAndGet("SELECT value FROM local_option_values WHERE normalized_value = 'siyah'")
                .getString(),
            "SİYAH");
  // One older value and nine seeded ones make ten, which shows that the seed attached its values
  // to the option that already existed.
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM local_option_values WHERE option_id = 1").getInt(),
            10);
}

// A product as it stood before the local catalog tables were filled. A null brand or category path
// is stored as NULL, which the test keeps apart from an empty text.
struct LegacyProduct {
  const char* brand;
  const char* category_path;
  const char* created_at;
  const char* updated_at;
};

TEST_F(ProfileDataMigrations, LocalCatalogVersionBuildsDictionariesFromExistingProducts) {
  // The products must be in place before version 8 runs, because that version builds the brands
  // and categories from them.
  apply_profile_migrations(db_, 1, 7);
  // The products below refer to supplier 1 and source 1, which are these two rows.
  db_.exec(R"(
    INSERT INTO suppliers (name, created_at, updated_at) VALUES ('S', 't', 't');
    INSERT INTO xml_sources (supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 'X', 'url', 't', 't');
  )");
  // The first three brands differ only in case and outer spaces and must become one entry. The
  // next two rows cover empty, blank and NULL texts, İpek and ipek test a capital outside A to Z,
  // and the last row has empty times.
  const LegacyProduct products[] = {
      {"Acme", "Giyim > Erkek > Tişört", "2024-01-02T00:00:00+00:00", "2024-02-01T00:00:00+00:00"},
      {"  ACME ", "giyim > erkek > tişört  ", "2024-01-01T00:00:00+00:00",
       "2024-03-01T00:00:00+00:00"},
      {"acme", nullptr, "2024-01-05T00:00:00+00:00", "2024-01-05T00:00:00+00:00"},
      {"", "   ", "2024-01-01T00:00:00+00:00", "2024-01-01T00:00:00+00:00"},
      {nullptr, nullptr, "2024-01-01T00:00:00+00:00", "2024-01-01T00:00:00+00:00"},
      {"İpek", "Ev", "2024-04-01T00:00:00+00:00", "2024-04-01T00:00:00+00:00"},
      {"ipek", nullptr, "2024-04-02T00:00:00+00:00", "2024-04-02T00:00:00+00:00"},
      {"Zeta", nullptr, "", ""},
  };
  for (const auto& product : products) {
    // The statement is prepared anew for each product, so no value bound for an earlier one
    // remains. A parameter left unbound is NULL in SQLite.
    SQLite::Statement insert(db_, R"(
      INSERT INTO products (supplier_id, xml_source_id, name, brand, category_path, created_at,
                            updated_at)
      VALUES (1, 1, 'P', ?1, ?2, ?3, ?4))");
    if (product.brand != nullptr) insert.bind(1, product.brand);
    if (product.category_path != nullptr) insert.bind(2, product.category_path);
    insert.bind(3, product.created_at);
    insert.bind(4, product.updated_at);
    insert.exec();
  }

  apply_profile_migrations(db_, 8, 8);

  struct Entry {
    std::string key;
    std::string name;
    std::string created_at;
    std::string updated_at;
  };
  std::vector<Entry> brands;
  SQLite::Statement brand_query(db_, R"(
    SELECT normalized_name, name, created_at, updated_at, is_active FROM local_brands
    ORDER BY normalized_name)");
  while (brand_query.executeStep()) {
    brands.push_back({brand_query.getColumn(0).getString(), brand_query.getColumn(1).getString(),
                      brand_query.getColumn(2).getString(), brand_query.getColumn(3).getString()});
    EXPECT_EQ(brand_query.getColumn(4).getInt(), 1);
  }
  // SQLite's LOWER folds only A to Z, so "İpek" keeps its capital and stays apart from "ipek".
  ASSERT_EQ(brands.size(), 4u);
  EXPECT_EQ(brands[0].key, "acme");
  // Three products share this key, and the test accepts the spelling of whichever one supplies the
  // name. The spaces around ACME must be gone in either case.
  EXPECT_THAT(brands[0].name, AnyOf(Eq("Acme"), Eq("ACME"), Eq("acme")));
  // The entry takes the earliest creation time and the latest update time of its group. Creation
  // times of January 2, 1 and 5 give January 1; update times of February 1, March 1 and January 5
  // give March 1.
  EXPECT_EQ(brands[0].created_at, "2024-01-01T00:00:00+00:00");
  EXPECT_EQ(brands[0].updated_at, "2024-03-01T00:00:00+00:00");
  EXPECT_EQ(brands[1].key, "ipek");
  EXPECT_EQ(brands[2].key, "zeta");
  // The only product of this brand has empty times, so the entry gets the time of the migration in
  // the database's own form.
  EXPECT_THAT(brands[2].created_at, MatchesRegex(kDatabaseTime));
  EXPECT_THAT(brands[2].updated_at, MatchesRegex(kDatabaseTime));
  // This key comes last because the texts sort by their UTF-8 bytes, and the first byte of İ is
  // greater than that of any ASCII letter.
  EXPECT_EQ(brands[3].key, "İpek");
  EXPECT_EQ(brands[3].name, "İpek");

  std::vector<Entry> categories;
  SQLite::Statement category_query(db_, R"(
    SELECT normalized_path, name, full_path, parent_id IS NULL, created_at, updated_at
    FROM local_categories ORDER BY normalized_path)");
  while (category_query.executeStep()) {
    // A path is not split into levels: Giyim > Erkek > Tişört becomes one entry without a parent,
    // with the full path as its name.
    EXPECT_EQ(category_query.getColumn(1).getString(), category_query.getColumn(2).getString());
    EXPECT_EQ(category_query.getColumn(3).getInt(), 1);
    categories.push_back(
        {category_query.getColumn(0).getString(), category_query.getColumn(1).getString(),
         category_query.getColumn(4).getString(), category_query.getColumn(5).getString()});
  }
  // Only three of the eight products have a path with visible text, and two of those differ just
  // in case and outer spaces, so two entries remain.
  ASSERT_EQ(categories.size(), 2u);
  EXPECT_EQ(categories[0].key, "ev");
  EXPECT_EQ(categories[0].name, "Ev");
  EXPECT_EQ(categories[1].key, "giyim > erkek > tişört");
  EXPECT_THAT(categories[1].name,
              AnyOf(Eq("Giyim > Erkek > Tişört"), Eq("giyim > erkek > tişört")));
  // Both times come from the second product, which was created first and updated last among the
  // two that share this path.
  EXPECT_EQ(categories[1].created_at, "2024-01-01T00:00:00+00:00");
  EXPECT_EQ(categories[1].updated_at, "2024-03-01T00:00:00+00:00");

  // Each product points at the entry of its own text; empty texts get no link, and the
  // delivered texts themselves stay as they were.
  std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>>> links;
  // The left joins keep products without a brand or category, and the order by product id lines
  // the rows up with the products array.
  SQLite::Statement link_query(db_, R"(
    SELECT local_brands.normalized_name, local_categories.normalized_path
    FROM products
    LEFT JOIN local_brands ON local_brands.id = products.local_brand_id
    LEFT JOIN local_categories ON local_categories.id = products.local_category_id
    ORDER BY products.id)");
  // Keeps a missing link apart from an empty text, which getString alone would not do, since it
  // gives an empty string for NULL.
  auto optional_text = [](const SQLite::Column& column) -> std::optional<std::string> {
    if (column.isNull()) return std::nullopt;
    return column.getString();
  };
  while (link_query.executeStep()) {
    links.emplace_back(optional_text(link_query.getColumn(0)),
                       optional_text(link_query.getColumn(1)));
  }
  using Link = std::tuple<std::optional<std::string>, std::optional<std::string>>;
  // One row for each product, in the same order. The third has a brand but no path, so only its
  // category is missing; the fourth and fifth have neither.
  const std::vector<Link> expected_links = {
      {"acme", "giyim > erkek > tişört"},
      {"acme", "giyim > erkek > tişört"},
      {"acme", std::nullopt},
      {std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt},
      {"İpek", "ev"},
      {"ipek", std::nullopt},
      {"zeta", std::nullopt},
  };
  EXPECT_EQ(links, expected_links);
  // Looks at the stored ids themselves. In the joined result above, an id that pointed at no entry
  // would also appear as a missing link.
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM products WHERE local_brand_id IS NULL "
                           "AND local_category_id IS NULL")
                .getInt(),
            2);
  // The second product shows this best, as its brand and path both have outer spaces and a case
  // that differs from the first product's.
  EXPECT_EQ(
      db_.execAndGet("SELECT brand || '|' || category_path FROM products WHERE id = 2").getString(),
      "  ACME |giyim > erkek > tişört  ");
}

TEST_F(ProfileDataMigrations, CatalogMappingAndRejectedOptionVersionsLeaveExistingTablesAlone) {
  // Versions 14 and 15 are already applied here, so the later call runs their scripts a second
  // time on tables that hold rows.
  apply_profile_migrations(db_, 1, 24);
  db_.exec(R"(
    INSERT INTO suppliers (name, created_at, updated_at) VALUES ('S', 't', 't');
    INSERT INTO xml_sources (supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 'X', 'url', 't', 't');
    INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, created_at,
                                      updated_at) VALUES (1, 'brand', 'Acme', 't', 't');
    INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name,
                                      created_at, updated_at) VALUES (1, 'Beden', 'beden', 't', 't');
  )");

  apply_profile_migrations(db_, 14, 15);

  // Had the repeated scripts dropped and rebuilt the tables, these counts would be 0.
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM xml_catalog_mappings").getInt(), 1);
  EXPECT_EQ(db_.execAndGet("SELECT COUNT(*) FROM xml_rejected_options").getInt(), 1);
  // Repeats the source, type and value of the stored mapping. The refusal shows that the
  // uniqueness rule still holds after the second run.
  EXPECT_THROW(db_.exec(R"(
    INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, created_at,
                                      updated_at) VALUES (1, 'brand', 'Acme', 't', 't'))"),
               SQLite::Exception);
}

}  // namespace
}  // namespace kalvento::testing
