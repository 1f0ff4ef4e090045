/*
 * Checks how Trendyol categories and brands become a local category tree and local brands. Two
 * plain tests cover the building blocks, splitting a category path and judging account settings.
 * The fixture tests run the whole transfer: an account is chosen, the fake server answers, and the
 * marketplace cache and the local tables are filled. The account, and any answer other than the
 * fake's own, must be set up before the command runs. After a failure both the cache and the local
 * tables are checked, because they have to stay empty together.
 */
#include "core/catalog/trendyol_catalog_transfer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::catalog {
namespace {

using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using kalvento::testing::user_error_text;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

constexpr const char* kLiveModeNeeded =
    "Trendyol kategori/marka güncellemesi için canlı katalog modu ve base URL gerekli.";
// Used when the settings are missing or are not JSON at all. Settings that parse but do not ask
// for live mode with a base URL get the text above.
constexpr const char* kNoSettings = "Trendyol katalog ayarları bulunamadı.";

TEST(CategoryPathLevels, EverySeparatorSplitsAndEmptyLevelsGo) {
  // ">", "»" and "/" each split on their own, so ">>>" produces empty levels in between, which are
  // dropped. A level holding only a no-break space is trimmed and dropped as well.
  const std::vector<std::pair<std::string, Texts>> cases = {
      {"Giyim > Kadın > Elbise", {"Giyim", "Kadın", "Elbise"}},
      {"Giyim>>>Kadın»Elbise/Mini", {"Giyim", "Kadın", "Elbise", "Mini"}},
      {"Giyim >> Kadın", {"Giyim", "Kadın"}},
      {" > Giyim >\u00a0 > Kadın > ", {"Giyim", "Kadın"}},
      {"Ev", {"Ev"}},
  };
  for (const auto& [path, levels] : cases) {
    EXPECT_EQ(category_path_levels(path), levels) << path;
  }
  // A path with nothing but separators and blanks is an error, not an empty list of levels.
  EXPECT_EQ(user_error_text([] { category_path_levels(" > / »\t>>> "); }), "Kategori yolu boş.");
}

TEST(LiveCatalogSettings, OnlyAnExactLiveModeWithABaseUrlPasses) {
  // "[]" is valid JSON, so it gets the live mode text rather than the one for missing settings.
  // The mode has to be exactly the text "live": a capital, a leading blank or a number fails, and
  // a base URL of blanks counts as none.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, kNoSettings},
      {"", kNoSettings},
      {"catalog_mode=live", kNoSettings},
      {"[]", kLiveModeNeeded},
      {R"({"catalog_mode":"Live","base_url":"https://x"})", kLiveModeNeeded},
      {R"({"catalog_mode":" live","base_url":"https://x"})", kLiveModeNeeded},
      {R"({"catalog_mode":1,"base_url":"https://x"})", kLiveModeNeeded},
      {R"({"catalog_mode":"live","base_url":"  "})", kLiveModeNeeded},
      {R"({"catalog_mode":"live"})", kLiveModeNeeded},
      {R"({"catalog_mode":"live","base_url":"https://x"})", "<no error>"},
  };
  for (const auto& [settings, text] : cases) {
    EXPECT_EQ(user_error_text([&] { ensure_live_catalog_settings(settings); }), text)
        << settings.value_or("<none>");
  }
}

class TrendyolCatalogTransferTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // updated_at is a parameter because the choice between several accounts depends on which is
  // newest. It fills both time columns.
  void insert_trendyol_account(int id, const json& settings, const std::string& updated_at) {
    exec(fmt::format(
        "INSERT INTO marketplace_accounts (id, marketplace_id, name, settings, is_active, "
        "created_at, updated_at) VALUES ({}, 1, 'Trendyol', '{}', 1, '{}', '{}')",
        id, settings.dump(), updated_at, updated_at));
  }
  json live_settings() const { return {{"base_url", fake.base_url()}, {"catalog_mode", "live"}}; }
  // The categories the fake answers, each with its own full path.
  void serve_categories(const Texts& paths) {
    json tree = json::array();
    for (std::size_t k = 0; k < paths.size(); ++k) {
      // The names K0, K1 and so on have nothing to do with the paths, so a local level called
      // "Giyim" can only come from fullPath.
      tree.push_back({{"id", 100 + k}, {"name", "K" + std::to_string(k)}, {"fullPath", paths[k]}});
    }
    fake.route({"GET", "/integration/product/product-categories"},
               FakeReply{200, json{{"categories", tree}}.dump()});
  }
  std::string cache_counts() {
    return row(
        "SELECT (SELECT COUNT(*) FROM marketplace_categories), "
        "(SELECT COUNT(*) FROM marketplace_brands)");
  }

  FakeMarketplace fake;
};

TEST_F(TrendyolCatalogTransferTest, CategoryPathsBecomeTheLocalTreeAndRevivedLevelsKeepTheirIds) {
  insert_trendyol_account(1, live_settings(), "2024-01-01T00:00:00+00:00");
  // An inactive root in small letters that matches "Giyim" only by its normalized path. The
  // transfer should revive and rename it, not add a second root.
  exec(
      "INSERT INTO local_categories (id, parent_id, name, full_path, normalized_path, is_active, "
      "created_at, updated_at) VALUES (40, NULL, 'giyim', 'giyim', 'giyim', 0, 't', 't')");
  // Three ways of writing separators for one branch, and "Ev", which appears only as a parent. The
  // four paths therefore become five local rows.
  serve_categories({"Giyim", "Giyim>>>Kadın", "Giyim » Kadın/Elbise", "Ev > Mutfak"});

  const ordered_json result = ok("sync_trendyol_categories_to_local", json::object());
  EXPECT_EQ(result["marketplace_name"], "Trendyol");
  EXPECT_EQ(result["category_count"], 4);
  EXPECT_EQ(result["brand_count"], 0);
  const std::string at = result["synced_at"];
  // The left join keeps the roots, shown with "-" as parent. The last column is 1 where updated_at
  // equals the synced_at of the result, so every level was touched by this transfer, and stored
  // paths use " > " whatever the source used.
  EXPECT_EQ(
      rows("SELECT COALESCE(p.full_path, '-'), c.name, c.full_path, c.is_active, "
           "c.updated_at = '" +
           at +
           "' FROM local_categories c "
           "LEFT JOIN local_categories p ON p.id = c.parent_id ORDER BY c.full_path"),
      (Texts{"-|Ev|Ev|1|1", "Ev|Mutfak|Ev > Mutfak|1|1", "-|Giyim|Giyim|1|1",
             "Giyim|Kadın|Giyim > Kadın|1|1", "Giyim > Kadın|Elbise|Giyim > Kadın > Elbise|1|1"}));
  // Id and creation time survive the revival, so anything that refers to row 40 stays valid.
  EXPECT_EQ(row("SELECT id, created_at FROM local_categories WHERE full_path = 'Giyim'"), "40|t");
  // The cache holds the four categories as served, not the five levels made from them.
  EXPECT_EQ(cache_counts(), "4|0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM products"), "0");
}

TEST_F(TrendyolCatalogTransferTest, APathWithoutLevelsFailsTheWholeTransfer) {
  insert_trendyol_account(1, live_settings(), "2024-01-01T00:00:00+00:00");
  // The first path is valid, so zero rows afterwards show that its levels were not kept either.
  serve_categories({"Giyim > Kadın", " / » "});
  EXPECT_EQ(error("sync_trendyol_categories_to_local", json::object()), "Kategori yolu boş.");
  EXPECT_EQ(cache_counts(), "0|0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_categories"), "0");
}

TEST_F(TrendyolCatalogTransferTest, BrandsBecomeLocalBrandsByTheirKey) {
  insert_trendyol_account(1, live_settings(), "2024-01-01T00:00:00+00:00");
  // Inactive, with the key of the fake's "Marka 3". It should be taken over with its id.
  exec(
      "INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at) "
      "VALUES (7, 'marka 3', 'marka 3', 0, 't', 't')");
  const ordered_json result = ok("sync_trendyol_brands_to_local", json::object());
  EXPECT_EQ(result["category_count"], 0);
  EXPECT_EQ(result["brand_count"], 25);
  EXPECT_EQ(cache_counts(), "0|25");
  // 25 and not 26: "Marka 3" reused row 7, and the other 24 brands are new.
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands WHERE is_active = 1"), "25");
  EXPECT_EQ(row("SELECT id, name, is_active FROM local_brands WHERE normalized_name = 'marka 3'"),
            "7|Marka 3|1");

  // One brand without a name among the others and nothing of the transfer stays, not even the
  // cache.
  exec("DELETE FROM marketplace_brands; DELETE FROM local_brands;");
  // The first brand is usable and the second has only blanks as its name, which count as no name.
  // The error lists the keys that were tried.
  fake.route({"GET", "/integration/product/brands"},
             FakeReply{200, R"({"brands":[{"id":1,"name":"Bir"},{"id":2,"name":" \t"}]})"});
  EXPECT_EQ(error("sync_trendyol_brands_to_local", json::object()),
            R"(Zorunlu alan bulunamadi: ["name", "brandName", "brand_name"])");
  EXPECT_EQ(cache_counts(), "0|0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "0");
}

TEST_F(TrendyolCatalogTransferTest, OnlyTheNewestActiveAccountCountsAndItMustBeLive) {
  EXPECT_EQ(error("sync_trendyol_brands_to_local", json::object()),
            "Aktif Trendyol hesabı bulunamadı.");
  insert_trendyol_account(1, live_settings(), "2024-01-01T00:00:00+00:00");
  // Newer than account 1 but without a catalog mode. The transfer must refuse it and not fall back
  // to the older live account.
  insert_trendyol_account(2, {{"base_url", fake.base_url()}}, "2024-02-01T00:00:00+00:00");
  EXPECT_EQ(error("sync_trendyol_categories_to_local", json::object()), kLiveModeNeeded);
  // The settings are judged before anything is sent.
  EXPECT_TRUE(fake.requests().empty());

  run_main_catalog_profile();
  EXPECT_THAT(error("sync_trendyol_brands_to_local", json::object()),
              ::testing::HasSubstr("sadece ana katalog profilinde düzenlenebilir"));
}

}  // namespace
}  // namespace kalvento::core::catalog
