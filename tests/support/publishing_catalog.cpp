/*
 * Seeds a profile database with one product that is ready to publish, along with the mappings,
 * cached attributes and account it relies on. A single SQL script serves the free function, the
 * fixture's constructor and restore_catalog(), so all three give the same rows. The script only
 * inserts, under fixed ids, which is why restoring has to empty the tables first.
 */
#include "support/publishing_catalog.h"

#include <fmt/format.h>

#include "support/db_rows.h"

namespace kalvento::testing {

namespace {

// Parents come before the rows that refer to them, as foreign keys require. Marketplace 1 is
// referred to but not inserted here. Some rows differ on purpose-made points that tests can tell
// apart: image 2 has sort order 0 and image 1 has 1, so sorting by id and by sort order give
// opposite results; size L maps to the name 'Large' with a NULL value id, while S and M map to
// 2001 and 2002; and 'Mavi' is in the value list though no variant uses it. The account's
// submit_mode is "local".
constexpr const char* kCatalog = R"(
    INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Tedarikçi', 't', 't');
    INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 1, 'Besleme', 'url', 't', 't'), (2, 1, 'Trendyol ilanları', 'marketplace', 't', 't');
    INSERT INTO products (id, supplier_id, xml_source_id, name, description, brand, category_path,
                          created_at, updated_at)
      VALUES (1, 1, 1, 'Basic Tişört', ' Pamuk ', 'Marka', 'Giyim > Tişört',
              '2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00');
    INSERT INTO product_variants (id, product_id, sku, barcode, option_1_name, option_1_value,
                                  option_2_name, option_2_value, sale_price, stock_quantity,
                                  tax_rate, desi, created_at, updated_at)
      VALUES (1, 1, 'SKU-1', '8690001', 'Renk', 'Kırmızı', 'Beden', 'S', 100, 5, 20, 1, 't', 't'),
             (2, 1, 'SKU-2', '8690002', 'Renk', 'Kırmızı', 'Beden', 'M', 110, 5, 20, 1, 't', 't'),
             (3, 1, 'SKU-3', '8690003', 'Renk', 'Kırmızı', 'Beden', 'L', 120, 5, 20, 1, 't', 't');
    INSERT INTO product_images (id, product_id, image_url, sort_order, created_at)
      VALUES (1, 1, 'https://cdn.example.test/1-b.jpg', 1, 't'),
             (2, 1, 'https://cdn.example.test/1-a.jpg', 0, 't');
    INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                   created_at, updated_at)
      VALUES (1, 'Giyim > Tişört', '411', 't', 't');
    INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, is_approved,
                                created_at, updated_at)
      VALUES (1, 'Marka', '77', 1, 't', 't');
    INSERT INTO marketplace_category_attributes
        (marketplace_id, marketplace_category_id, marketplace_attribute_id, name, is_required,
         is_variant_attribute, allows_custom_value)
      VALUES (1, '411', '348', 'Renk', 1, 1, 0), (1, '411', '338', 'Beden', 1, 1, 0),
             (1, '411', '14', 'Materyal', 1, 0, 1), (1, '411', '20', 'Ürün Adı', 0, 0, 1);
    INSERT INTO marketplace_attribute_values (marketplace_id, marketplace_attribute_id,
                                              marketplace_value_id, value_name)
      VALUES (1, '348', '1001', 'Kırmızı'), (1, '348', '1002', 'Mavi'),
             (1, '338', '2001', 'S'), (1, '338', '2002', 'M'), (1, '338', '2003', 'L');
    INSERT INTO attribute_mappings (marketplace_id, marketplace_category_id, source_field,
                                    marketplace_attribute_id, created_at, updated_at)
      VALUES (1, '411', 'option_1_value', '348', 't', 't'),
             (1, '411', 'option_2_value', '338', 't', 't'),
             (1, '411', 'description', '14', 't', 't'), (1, '411', 'name', '20', 't', 't');
    INSERT INTO attribute_value_mappings (marketplace_id, marketplace_category_id,
                                          marketplace_attribute_id, source_value,
                                          marketplace_value_id, marketplace_value_name,
                                          created_at, updated_at)
      VALUES (1, '411', '348', 'Kırmızı', '1001', 'Kırmızı', 't', 't'),
             (1, '411', '338', 'S', '2001', 'S', 't', 't'),
             (1, '411', '338', 'M', '2002', 'M', 't', 't'),
             (1, '411', '338', 'L', NULL, 'Large', 't', 't');
    INSERT INTO marketplace_accounts (id, marketplace_id, name, credentials_encrypted, settings,
                                      is_active, created_at, updated_at)
      VALUES (1, 1, 'Trendyol Mağaza', '{"api_key":"k","api_secret":"s","supplier_id":"5"}',
              '{"default_cargo_company_id":"10","default_dimensional_weight":2,
                "default_vat_rate":18,"submit_mode":"local"}', 1, 't', 't');)";

}  // namespace

// The database needs its schema already and must not hold these rows yet, as nothing is deleted
// first.
void seed_publishing_catalog(const std::filesystem::path& db) { db_exec(db, kCatalog); }

// GoogleTest builds a new fixture object for each test, so the catalog is written before SetUp and
// the test body run.
PublishingCatalogTest::PublishingCatalogTest() { exec(kCatalog); }

void PublishingCatalogTest::restore_catalog() const {
  // Images and variants go before products, and products before their sources and suppliers, so
  // that no delete removes a row still referred to by these tables. Cached brands and categories
  // are emptied too, although the catalog adds none, which drops what a test case put there.
  // Tables not listed keep their rows.
  exec(R"(
    DELETE FROM product_images; DELETE FROM product_variants; DELETE FROM products;
    DELETE FROM xml_sources; DELETE FROM suppliers; DELETE FROM category_mappings;
    DELETE FROM brand_mappings; DELETE FROM marketplace_category_attributes;
    DELETE FROM marketplace_attribute_values; DELETE FROM attribute_mappings;
    DELETE FROM attribute_value_mappings; DELETE FROM marketplace_accounts;
    DELETE FROM marketplace_brands; DELETE FROM marketplace_categories;)");
  exec(kCatalog);
}

// Replaces the whole column instead of merging: with {"submit_mode":"local"} the cargo, desi and
// VAT defaults are gone until restore_catalog() runs. Null becomes the SQL keyword NULL without
// quotes, while other text is placed between single quotes as given.
void PublishingCatalogTest::account_settings(const char* settings) const {
  exec(fmt::format("UPDATE marketplace_accounts SET settings = {} WHERE id = 1",
                   settings ? fmt::format("'{}'", settings) : "NULL"));
}

}  // namespace kalvento::testing
