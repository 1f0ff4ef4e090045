#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/catalog_commands.h"

namespace kalvento::testing {

// Writes the catalog of PublishingCatalogTest (below) into the profile database at `db`.
void seed_publishing_catalog(const std::filesystem::path& db);

// One product that is ready to publish to Trendyol (marketplace 1), with every mapping, cached
// attribute, value list and account default it needs; a test takes one thing away and looks at
// what the rules or the payload builder make of it.
//
// Product 1 "Basic Tişört" of feed source 1: brand "Marka" (approved mapping to 77), category
// "Giyim > Tişört" (active mapping to "411"), description " Pamuk ", three active variants 1..3
// (SKU-1..3, barcodes 8690001..3, "Kırmızı" in sizes S, M, L, prices 100, 110, 120, stock 5,
// tax 20, desi 1) and two images. Category 411 has the required variant attributes "Renk" (348,
// option 1) and "Beden" (338, option 2), each with a value list and a mapping for every value
// used; the required product attribute "Materyal" (14, free values, from the description); and
// the optional product attribute "Ürün Adı" (20, from the name). The Trendyol account (id 1) is
// active with credentials and the defaults cargo "10", desi 2 and VAT 18.
class PublishingCatalogTest : public CatalogCommandsTest {
 protected:
  static constexpr std::int64_t kProduct = 1;
  static constexpr std::int64_t kTrendyol = 1;
  static constexpr std::int64_t kPazarama = 2;

  PublishingCatalogTest();

  // Puts the catalog, mappings and account back as the fixture made them, after a test case
  // changed them.
  void restore_catalog() const;

  // Sets the Trendyol account's settings JSON (NULL for a null `settings`).
  void account_settings(const char* settings) const;
};

}  // namespace kalvento::testing
