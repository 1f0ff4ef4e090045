/*
 * Tests options such as colour or size and the values under them, starting from the rows a new
 * profile is seeded with. Saves go through the commands and are matched by normalized key, for
 * values within their own option, so the tests follow which spellings rewrite a seeded row and
 * which add one. The expected counts build on the seed's 10 options and 31 values.
 */
#include "core/catalog/local_options.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalog/local_option_values.h"
#include "support/catalog_commands.h"
#include "support/json_columns.h"
#include "support/user_error_text.h"

namespace kalvento::core::catalog {
namespace {

using kalvento::testing::column;
using kalvento::testing::error_text;
using kalvento::testing::keys_of;
using nlohmann::ordered_json;
using ::testing::MatchesRegex;
using Names = std::vector<std::string>;

class LocalOptionsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Expects the normalized key, not the displayed name: "renk" works, "Renk" would find no row.
  std::int64_t option_id(const std::string& key) {
    return std::stoll(
        row(fmt::format("SELECT id FROM local_options WHERE normalized_name = '{}'", key)));
  }
  ordered_json save_value(std::int64_t option, const std::string& value) {
    return save_local_option_value(profile(), {option, value});
  }
  ordered_json options() { return list_local_options(profile().db); }
  // Without an option the values of all options are listed.
  ordered_json values(std::optional<std::int64_t> option = std::nullopt) {
    return list_local_option_values(profile().db, option);
  }
  std::string tables() {
    return fmt::format("{}\n{}", fmt::join(rows("SELECT * FROM local_options ORDER BY id"), "\n"),
                       fmt::join(rows("SELECT * FROM local_option_values ORDER BY id"), "\n"));
  }
};

TEST_F(LocalOptionsTest, ANewProfileListsTheSeededOptionsAndValues) {
  const ordered_json seeded = options();
  EXPECT_EQ(column(seeded, "name"), (Names{"Ağırlık", "Beden", "Boy", "Boyut", "Desen", "Hacim",
                                           "Materyal", "Numara", "Renk", "Uzunluk"}));
  // These counts add up to the 31 values checked below.
  EXPECT_EQ(column(seeded, "value_count"),
            (Names{"0", "6", "0", "0", "3", "0", "3", "9", "10", "0"}));
  EXPECT_EQ(keys_of(seeded[0]),
            (Names{"id", "name", "value_count", "is_active", "created_at", "updated_at"}));
  // The seed carries the SQL engine's own time text.
  EXPECT_THAT(seeded[0]["created_at"].get<std::string>(),
              MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));

  const ordered_json all_values = values();
  ASSERT_EQ(all_values.size(), 31u);
  EXPECT_EQ(keys_of(all_values[0]), (Names{"id", "option_id", "option_name", "value", "is_active",
                                           "created_at", "updated_at"}));
  // Values are grouped by option name and sorted by bytes within each group, which is why
  // "Çizgili" follows "Düz". The first 12 are the 6, 3 and 3 values of "Beden", "Desen" and
  // "Materyal"; the last 10 belong to "Renk".
  const Names all = column(all_values, "value");
  EXPECT_EQ(Names(all.begin(), all.begin() + 12),
            (Names{"L", "M", "S", "XL", "XS", "XXL", "Desenli", "Düz", "Çizgili", "Deri", "Pamuk",
                   "Polyester"}));
  EXPECT_EQ(Names(all.end() - 10, all.end()),
            (Names{"Bej", "Beyaz", "Gri", "Kahverengi", "Kırmızı", "Lacivert", "Mavi", "Sarı",
                   "Siyah", "Yeşil"}));
  EXPECT_EQ(all_values[0]["option_name"], "Beden");

  EXPECT_EQ(column(values(option_id("beden")), "value"), (Names{"L", "M", "S", "XL", "XS", "XXL"}));
  // An unknown option gives an empty list when reading, while saving a value under it is an error.
  EXPECT_EQ(values(999), ordered_json::array());
}

// The seeded rows are keyed as the dictionary keys them, once the file is open: a save of a
// seeded text in other letter case meets the seeded row; a capital "I" is another letter than the
// dotless "ı", so "AĞIRLIK" and "KIRMIZI" are other entries.
TEST_F(LocalOptionsTest, SavesMeetSeededRowsByTheSameKey) {
  const std::int64_t renk = option_id("renk");
  ordered_json saved = save_local_option(profile(), {" renk "});
  // The renamed option moves to the end because a small "r" sorts after every capital. Its id and
  // its 10 values stay attached.
  EXPECT_EQ(saved.back()["name"], "renk");
  EXPECT_EQ(saved.back()["id"], renk);
  EXPECT_EQ(saved.back()["value_count"], 10);

  const std::int64_t weight = option_id("ağırlık");
  save_local_option(profile(), {"ağırlık"});
  // This key is "ağirlik", so a second option is added beside the seeded one.
  saved = save_local_option(profile(), {"AĞIRLIK"});
  EXPECT_EQ(rows("SELECT id = " + std::to_string(weight) +
                 ", name, normalized_name FROM "
                 "local_options WHERE name IN ('ağırlık', 'AĞIRLIK') ORDER BY id"),
            (Names{"1|ağırlık|ağırlık", "0|AĞIRLIK|ağirlik"}));

  save_value(renk, "kırmızı");
  save_value(renk, "KIRMIZI");
  const ordered_json renk_values = save_value(renk, " siyah ");
  // Of the three saves, "kırmızı" and "siyah" rewrite seeded rows and only "KIRMIZI" adds one: 10
  // + 1 = 11.
  ASSERT_EQ(renk_values.size(), 11u);
  // The option's name is shown in its current spelling, as changed by the save above.
  EXPECT_EQ(column(renk_values, "option_name"), Names(11, "renk"));
  EXPECT_EQ(rows("SELECT value, normalized_value FROM local_option_values WHERE option_id = " +
                 std::to_string(renk) + " AND value IN ('kırmızı', 'KIRMIZI') ORDER BY id"),
            (Names{"kırmızı|kırmızı", "KIRMIZI|kirmizi"}));
  // Meeting the seeded row keeps its original created_at and changes only updated_at, so the two
  // differ.
  EXPECT_EQ(row("SELECT value, normalized_value, created_at <> updated_at FROM "
                "local_option_values WHERE normalized_value = 'siyah'"),
            "siyah|siyah|1");

  // The same text under another option is another row.
  save_value(option_id("materyal"), "KIRMIZI");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_option_values WHERE value = 'KIRMIZI'"), "2");
  // The 31 seeded values plus "KIRMIZI" under two options.
  EXPECT_EQ(values().size(), 33u);
}

TEST_F(LocalOptionsTest, RefusedSavesChangeNothing) {
  const std::int64_t hidden = option_id("hacim");
  // Hides an option by SQL, before the snapshot is taken, so the change is part of the expected
  // state.
  exec(fmt::format("UPDATE local_options SET is_active = 0 WHERE id = {}", hidden));
  const std::string before = tables();

  EXPECT_EQ(error_text([&] { save_local_option(profile(), {"\t "}); }), "Seçenek adı bos olamaz.");
  // The blank value is reported even though option 999 does not exist either. An inactive option
  // is refused with the same message as an unknown one.
  const struct {
    SaveLocalOptionValueRequest request;
    std::string text;
  } cases[] = {
      {{999, "\u00a0"}, "Seçenek değeri bos olamaz."},
      {{999, "Mor"}, "Seçenek bulunamadı."},
      {{hidden, "1 L"}, "Seçenek bulunamadı."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.value);
    EXPECT_EQ(error_text([&] { save_local_option_value(profile(), c.request); }), c.text);
  }
  EXPECT_EQ(tables(), before);
  // The hidden option is missing from the list, leaving 9 of the 10 seeded.
  EXPECT_EQ(options().size(), 9u);
}

}  // namespace
}  // namespace kalvento::core::catalog
