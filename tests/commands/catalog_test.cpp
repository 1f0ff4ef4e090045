/*
 * Checks how the brand, category and option commands treat bad arguments and a profile that reads
 * its products from a main catalog. The first test is a table of malformed calls with their exact
 * error texts. The second switches to such a profile, fills its database by SQL, tries the write
 * commands and compares the tables before and after, then reads the same rows back through the
 * list and search commands.
 */
#include "commands/catalog.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <string>

#include "support/catalog_commands.h"
#include "support/db_rows.h"
#include "support/json_columns.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::column;
using kalvento::testing::db_rows;
using Names = std::vector<std::string>;

// Gives the shared fixture a name in this namespace, so TEST_F can use it here and report under
// that name.
class CatalogCommandsTest : public kalvento::testing::CatalogCommandsTest {};

TEST_F(CatalogCommandsTest, ArgumentsOfTheWrongShapeAreRefusedBeforeTheBody) {
  // The cases separate two kinds of refusal: a missing top-level key is named alone, while a fault
  // inside an argument names the argument, the command and mostly the field. A null `name` counts
  // as missing, and 1.5 is refused as an id, not rounded.
  const struct {
    const char* command;
    json args;
    const char* text;
  } cases[] = {
      {"save_local_brand", json::object(), "command save_local_brand missing required key request"},
      {"save_local_brand", request({{"name", nullptr}}),
       "invalid args `request` for command `save_local_brand`: missing field `name`"},
      {"update_local_brand", request({{"id", "1"}, {"name", "A"}}),
       "invalid args `request` for command `update_local_brand`: invalid type: string for field "
       "`id`, expected an integer"},
      {"save_local_category", request({{"parent_id", 1.5}, {"name", "A"}}),
       "invalid args `request` for command `save_local_category`: invalid type: floating point "
       "number for field `parent_id`, expected an integer"},
      {"save_local_option_value", request({{"value", "Mor"}}),
       "invalid args `request` for command `save_local_option_value`: missing field `option_id`"},
      {"search_local_categories", json::object(),
       "command search_local_categories missing required key query"},
      {"list_local_option_values",
       {{"optionId", "1"}},
       "invalid args `optionId` for command `list_local_option_values`: invalid type: string, "
       "expected a 64-bit integer"},
  };
  for (const auto& c : cases) {
    // The loop shares one assertion, so the trace tells which arguments failed.
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(error(c.command, c.args), c.text);
  }
}

// The dictionary stays the profile's own: a profile that reads a main catalog lists and searches
// its own rows and changes none of them.
TEST_F(CatalogCommandsTest, AMainCatalogProfileReadsItsOwnDictionaryAndChangesNothing) {
  // Saved before the profile changes. The brand list further down expects only `Mağaza Markası`,
  // so this name would show up there if reads went to the main catalog.
  ok("save_local_brand", request({{"name", "Ana Marka"}}));
  run_main_catalog_profile();
  // Asked after the switch, so the path is that of the profile now running.
  const std::string own_db = ok("database_status", json::object())["path"];
  // Inserted by SQL because the save commands are refused in this profile.
  kalvento::testing::db_exec(own_db, R"(
    INSERT INTO local_brands (name, normalized_name, created_at, updated_at)
      VALUES ('Mağaza Markası', 'mağaza markası', 't', 't');
    INSERT INTO local_categories (name, full_path, normalized_path, created_at, updated_at)
      VALUES ('Giyim', 'Giyim', 'giyim', 't', 't');)");
  // Joins every row of the four dictionary tables into one text, so an added, removed or edited
  // row makes the later comparison fail.
  const auto snapshot = [&] {
    std::string all;
    for (const char* table :
         {"local_brands", "local_categories", "local_options", "local_option_values"}) {
      all += fmt::format("{}\n",
                         fmt::join(db_rows(own_db, fmt::format("SELECT * FROM {}", table)), "\n"));
    }
    return all;
  };
  const std::string before = snapshot();

  const char* owner =
      "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
      "verileri sadece ana katalog profilinde düzenlenebilir.";
  // The blank name for `update_local_brand` and the empty one for `save_local_option` get the same
  // refusal as valid records, so the profile rule is applied ahead of any complaint about the
  // values.
  const struct {
    const char* command;
    json record;
  } writes[] = {
      {"save_local_brand", {{"name", "Yeni"}}},
      {"update_local_brand", {{"id", 1}, {"name", " "}}},
      {"delete_local_brand", {{"id", 1}}},
      {"save_local_category", {{"name", "Ev"}}},
      {"update_local_category", {{"id", 1}, {"name", "Ev"}}},
      {"delete_local_category", {{"id", 1}}},
      {"save_local_option", {{"name", ""}}},
      {"save_local_option_value", {{"option_id", 1}, {"value", "Mor"}}},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.command);
    EXPECT_EQ(error(w.command, request(w.record)), owner);
  }
  // A refusal alone would not show that nothing was written first; the unchanged tables do.
  EXPECT_EQ(snapshot(), before);

  EXPECT_EQ(column(ok("list_local_brands", json::object()), "name"), Names{"Mağaza Markası"});
  // Upper-case `MAĞAZA` has to find `Mağaza Markası`, so matching ignores case for the Turkish `Ğ`
  // too. The category search below finds `Giyim` by its first three letters.
  EXPECT_EQ(column(ok("search_local_brands", {{"query", "MAĞAZA"}}), "name"),
            Names{"Mağaza Markası"});
  EXPECT_EQ(column(ok("list_local_categories", json::object()), "full_path"), Names{"Giyim"});
  EXPECT_EQ(column(ok("search_local_categories", {{"query", "giy"}}), "full_path"), Names{"Giyim"});
  // This test adds no options, so the 10 options and 31 values were already in the profile's
  // database.
  EXPECT_EQ(ok("list_local_options", json::object()).size(), 10u);
  // A null `optionId` and an absent one both mean no filter, unlike `query`, whose absence is an
  // error in the test above.
  EXPECT_EQ(ok("list_local_option_values", {{"optionId", nullptr}}).size(), 31u);
  EXPECT_EQ(ok("list_local_option_values", json::object()).size(), 31u) << "no key is every option";
}

}  // namespace
}  // namespace kalvento::commands
