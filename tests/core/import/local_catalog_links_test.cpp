#include "core/import/local_catalog_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::import {
namespace {

using Texts = std::vector<std::string>;

class LocalCatalogLinksTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  LocalCatalogLinksTest() : connection_(profile().db->acquire()), links_(*connection_) {}

  XmlCatalogMappingRecord decision(std::optional<std::int64_t> target, std::int64_t create_new) {
    return {"", target, std::nullopt, create_new};
  }

  database::PooledConnection connection_;
  LocalCatalogLinker links_;
  const std::string now_ = "2024-03-01T10:00:00+00:00";
};

TEST_F(LocalCatalogLinksTest, BrandsLinkToTheBestCandidateOrAreCreated) {
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (1, 'Işık Tekstil', 'isik tekstil', 't', 't'),
             (2, 'Deniz', 'deniz', 't', 't');)");
  EXPECT_EQ(links_.resolve_local_brand("IŞIK TEKSTİL", {}, now_).name, "Işık Tekstil");
  EXPECT_EQ(links_.resolve_local_brand("Deniz Moda", {}, now_).id, 2) << "contains it: 76";
  const LocalCatalogLink created = links_.resolve_local_brand("Kuzey Moda", {}, now_);
  EXPECT_EQ(created.id, 3);
  EXPECT_EQ(links_.resolve_local_brand("KUZEY MODA", {}, now_).id, 3) << "now a candidate";

  // Once the marketplace's catalog knows a local brand, only such brands are candidates.
  exec(R"(
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name)
      VALUES (1, '77', 'DENIZ', 'deniz');)");
  links_.forget();
  const LocalCatalogLink linked = links_.resolve_local_brand("deniz", {}, now_);
  EXPECT_EQ(linked.id, 2);
  EXPECT_EQ(linked.name, "DENIZ") << "the marketplace's form of the name";
  EXPECT_EQ(links_.resolve_local_brand("Işık Tekstil", {}, now_).id, 1)
      << "not a candidate any more: found again by its key";
  EXPECT_EQ(rows("SELECT name, updated_at FROM local_brands WHERE id = 1"),
            Texts{"Işık Tekstil|" + now_});
}

TEST_F(LocalCatalogLinksTest, ApprovedDecisionsComeFirstAndFallBackWhenTheirTargetIsGone) {
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at)
      VALUES (1, 'Ana Marka', 'ana marka', 1, 't', 't'), (2, 'Eski', 'eski', 0, 't', 't');
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (1, 'Ev', 'Ev', 'ev', 't', 't');)");
  const XmlCatalogMappingMap brands = {{"x marka", decision(1, 0)}, {"eski marka", decision(2, 0)}};
  EXPECT_EQ(links_.resolve_local_brand("X-Marka", brands, now_).name, "Ana Marka");
  EXPECT_EQ(links_.resolve_local_brand("Eski Marka", brands, now_).name, "Eski Marka")
      << "an inactive target falls back to matching, here to a new brand";

  const XmlCatalogMappingMap categories = {{"giyim kadin", decision(std::nullopt, 1)}};
  const LocalCatalogLink created = links_.resolve_local_category("Giyim > Kadın", categories, now_);
  EXPECT_EQ(created.name, "Giyim > Kadın");
  EXPECT_EQ(rows("SELECT id, parent_id, name, full_path FROM local_categories ORDER BY id"),
            (Texts{"1|NULL|Ev|Ev", "2|NULL|Giyim|Giyim", "3|2|Kadın|Giyim > Kadın"}));
}

TEST_F(LocalCatalogLinksTest, CategoryTreesAreWrittenLevelByLevel) {
  const LocalCatalogLink leaf = links_.ensure_local_category_tree(" Giyim/Kadın|Elbise ", now_);
  EXPECT_EQ(leaf.name, "Giyim > Kadın > Elbise");
  EXPECT_EQ(rows("SELECT id, parent_id, full_path, normalized_path FROM local_categories"),
            (Texts{"1|NULL|Giyim|giyim", "2|1|Giyim > Kadın|giyim kadin",
                   "3|2|Giyim > Kadın > Elbise|giyim kadin elbise"}));
  EXPECT_EQ(kalvento::testing::user_error_text(
                [&] { links_.ensure_local_category_tree(" / » | ", now_); }),
            "Kategori yolu boş.");
  exec("UPDATE local_categories SET is_active = 0, parent_id = NULL");
  links_.forget();
  EXPECT_EQ(links_.ensure_local_category_tree("GİYİM > KADIN", now_).id, 2);
  EXPECT_EQ(rows("SELECT id, parent_id, name, is_active FROM local_categories ORDER BY id"),
            (Texts{"1|NULL|GİYİM|1", "2|1|KADIN|1", "3|NULL|Elbise|0"}));
}

TEST_F(LocalCatalogLinksTest, OptionValuesKeepTheFormWrittenLast) {
  auto variant = [](NormalizedRecord fields) { return fields; };
  links_.ensure_local_options(
      {variant({{"option_1_name", "Beden"}, {"option_1_value", "XL"}, {"option_2_name", "Kol"}}),
       variant({{"option_1_name", " beden "}, {"option_1_value", "xl"}}),
       variant({{"option_3_name", "Desen"}, {"option_3_value", "Çizgili"}})},
      now_);
  EXPECT_EQ(rows("SELECT o.name, v.value FROM local_option_values v JOIN local_options o "
                 "ON o.id = v.option_id WHERE v.normalized_value IN ('xl', 'cizgili') "
                 "ORDER BY v.id"),
            (Texts{"beden|xl", "Desen|Çizgili"}));
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_options WHERE normalized_name = 'kol'"), "0");
  links_.ensure_local_options({variant({{"option_1_name", "Beden"}, {"option_1_value", "XL"}})},
                              now_);
  EXPECT_EQ(row("SELECT o.name || '|' || v.value FROM local_option_values v JOIN local_options o "
                "ON o.id = v.option_id WHERE v.normalized_value = 'xl'"),
            "Beden|XL");
}

}  // namespace
}  // namespace kalvento::core::import
