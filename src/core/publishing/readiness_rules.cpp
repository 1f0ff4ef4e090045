/*
 * Judges whether a product can be listed on one marketplace by running every applicable rule and
 * collecting one message per failure; a product with no messages is ready. The marketplace's code
 * and settings are read first from the profile's database and handed to the rules object, which
 * prepares its statements on the catalog connection. An evaluation then loads the active variants
 * and checks the product, its category and required attributes, its brand, and finally the
 * variants. The statements are shared by successive evaluations, so each is reset after its row is
 * read, and one object must not run two evaluations at once.
 */
#include "core/publishing/readiness_rules.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/database/sql_values.h"
#include "core/publishing/attribute_source_values.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"

namespace kalvento::core::publishing {
namespace {

using database::optional_double;
using database::optional_text;

// A plain string such as the product name converts to the optional implicitly, so a missing value
// and an empty one are treated alike.
bool is_blank(const std::optional<std::string>& text) { return !shared::trimmed_non_empty(text); }

// The value a required attribute's mapping takes from a product (at most one) or from the
// active variants (distinct, first seen first), as the payload builder reads it.
std::vector<std::string> collect_attribute_source_values(
    const std::string& field, const ProductReadinessRow& product,
    const std::vector<VariantReadinessRow>& variants, bool variant_level) {
  // Variants without a value are skipped, so one variant that has it is enough for the attribute
  // to count as filled. Variant values "red", "blue", "red" give {"red", "blue"}, and an unmapped
  // "red" is therefore reported once, not twice.
  std::vector<std::string> values;
  if (!variant_level) {
    if (auto value = product_source_value(field, product)) values.push_back(std::move(*value));
    return values;
  }
  for (const auto& variant : variants) {
    auto value = variant_source_value(field, variant);
    if (value && std::ranges::find(values, *value) == values.end()) {
      values.push_back(std::move(*value));
    }
  }
  return values;
}

// A variant value when present, even 0; the account's default otherwise.
bool positive(std::optional<double> own, std::optional<double> fallback) {
  // With a default of 20, a missing value passes, while an own value of 0 fails because it hides
  // the default.
  const std::optional<double> value = own ? own : fallback;
  return value && *value > 0;
}

}  // namespace

// An unknown marketplace is not an error here: it comes back without a code, and
// evaluate_product_readiness fails on it later, once a product gets past the import check.
ReadinessMarketplace read_readiness_marketplace(const database::PoolHandle& profile_db,
                                                std::int64_t marketplace_id) {
  ReadinessMarketplace marketplace{marketplace_id, std::nullopt, std::nullopt};
  // The connection is held until the function returns. The statement is declared after it and so
  // is destroyed first, while the connection is still held.
  database::PooledConnection db = profile_db->acquire();
  SQLite::Statement query(*db, "SELECT code FROM marketplaces WHERE id = ?1");
  query.bind(1, marketplace_id);
  if (!query.executeStep()) return marketplace;
  marketplace.code = query.getColumn(0).getString();
  marketplace.settings = active_account_settings(*db, marketplace_id);
  return marketplace;
}

// Preparing a statement throws when a table or column it names does not exist, so a catalog with
// the wrong schema fails here and not in the middle of an evaluation. The catalog connection must
// outlive this object. The methods below read columns by position, so a changed SELECT list needs
// the matching getColumn indexes changed too.
ProductReadinessRules::ProductReadinessRules(SQLite::Database& catalog,
                                             ReadinessMarketplace marketplace)
    : marketplace_(std::move(marketplace)),
      import_source_(catalog, R"(
        SELECT xs.source_type FROM products p LEFT JOIN xml_sources xs ON xs.id = p.xml_source_id
        WHERE p.id = ?1 LIMIT 1)"),
      variants_(catalog, R"(
        SELECT sku, barcode, option_1_value, option_2_value, option_3_value, tax_rate, desi,
               sale_price, stock_quantity, status
        FROM product_variants WHERE product_id = ?1 ORDER BY id ASC)"),
      brand_mapping_(catalog, R"(
        SELECT marketplace_brand_id FROM brand_mappings
        WHERE marketplace_id = ?1 AND source_brand = ?2 AND is_approved = 1
        ORDER BY id ASC LIMIT 1)"),
      // A mapped id can be judged only against a cached catalog: without one it passes.
      brand_in_catalog_(catalog, R"(
        SELECT NOT EXISTS (SELECT 1 FROM marketplace_brands
                           WHERE marketplace_id = ?1 AND is_active = 1)
            OR EXISTS (SELECT 1 FROM marketplace_brands
                       WHERE marketplace_id = ?1 AND marketplace_brand_id = ?2
                         AND is_active = 1))"),
      images_(catalog, R"(
        SELECT EXISTS (SELECT 1 FROM product_images
                       WHERE product_id = ?1 AND TRIM(image_url) != ''))"),
      // Tells whether the path is mapped, and to which marketplace category.
      mapped_category_(catalog, R"(
        SELECT marketplace_category_id FROM category_mappings
        WHERE marketplace_id = ?1 AND source_category_path = ?2 AND is_active = 1 LIMIT 1)"),
      // 1: usable (or no cached catalog to judge by), 0: not in the catalog, 2: not a leaf, which
      // the marketplace refuses to list a product under.
      category_in_catalog_(catalog, R"(
        SELECT CASE
          WHEN NOT EXISTS (SELECT 1 FROM marketplace_categories WHERE marketplace_id = ?1) THEN 1
          ELSE COALESCE((SELECT CASE WHEN is_leaf = 1 THEN 1 ELSE 2 END
                         FROM marketplace_categories
                         WHERE marketplace_id = ?1 AND marketplace_category_id = ?2
                         LIMIT 1), 0)
        END)"),
      // An attribute with several active mappings gives one row per mapping; each is checked.
      required_attributes_(catalog, R"(
        SELECT mca.marketplace_attribute_id, mca.name, mca.is_variant_attribute,
               mca.allows_custom_value, am.source_field
        FROM marketplace_category_attributes mca
        LEFT JOIN attribute_mappings am
          ON am.marketplace_id = mca.marketplace_id
         AND am.marketplace_category_id = mca.marketplace_category_id
         AND am.marketplace_attribute_id = mca.marketplace_attribute_id AND am.is_active = 1
        WHERE mca.marketplace_id = ?1 AND mca.marketplace_category_id = ?2 AND mca.is_required = 1
        ORDER BY mca.name ASC, mca.id ASC, am.id ASC)"),
      value_list_(catalog, R"(
        SELECT EXISTS (SELECT 1 FROM marketplace_attribute_values
                       WHERE marketplace_id = ?1 AND marketplace_attribute_id = ?2))"),
      value_mapping_(catalog, R"(
        SELECT EXISTS (SELECT 1 FROM attribute_value_mappings
                       WHERE marketplace_id = ?1 AND marketplace_category_id = ?2
                         AND marketplace_attribute_id = ?3 AND source_value = ?4
                         AND is_active = 1))") {}

// Expects a bound query that yields exactly one row, as the EXISTS queries do; with no row,
// reading the column would throw. The reset lets the caller bind the statement again, since SQLite
// refuses to bind one that has been stepped and not reset.
bool ProductReadinessRules::count_above_zero(SQLite::Statement& query) {
  query.executeStep();
  const bool found = query.getColumn(0).getInt64() > 0;
  query.reset();
  return found;
}

// A product without a feed source gives a NULL type through the left join, and an unknown product
// gives no row; both count as not imported.
bool ProductReadinessRules::is_marketplace_import_product(std::int64_t product_id) {
  import_source_.reset();
  import_source_.bind(1, product_id);
  // The step must come first in the condition, because a column can be read only once a row is
  // there.
  const bool imported = import_source_.executeStep() && !import_source_.getColumn(0).isNull() &&
                        import_source_.getColumn(0).getString() == "marketplace";
  import_source_.reset();
  return imported;
}

// Ordering by id keeps the variant numbers in the messages stable between runs. Inactive variants
// are dropped before numbering: if the first of three is inactive, the second is reported as
// "Varyant 1".
ProductReadinessRules::Variants ProductReadinessRules::active_variants(std::int64_t product_id) {
  variants_.reset();
  variants_.bind(1, product_id);
  Variants variants;
  while (variants_.executeStep()) {
    if (variants_.getColumn(9).getString() != "active") continue;
    // The values fill VariantReadinessRow by position, so the column order and the field order
    // must stay in step. A NULL stock reads as 0 and passes the negative stock rule.
    variants.push_back(
        {optional_text(variants_.getColumn(0)), optional_text(variants_.getColumn(1)),
         optional_text(variants_.getColumn(2)), optional_text(variants_.getColumn(3)),
         optional_text(variants_.getColumn(4)), optional_double(variants_.getColumn(5)),
         optional_double(variants_.getColumn(6)), optional_double(variants_.getColumn(7)),
         variants_.getColumn(8).getInt64()});
  }
  variants_.reset();
  return variants;
}

// Takes each required attribute through a chain that stops at the first answer: no mapping, no
// source value, free text accepted, no published value list. Only an attribute that gets past all
// four has its values checked one by one. Three distinct values of which two are unmapped add two
// messages.
void ProductReadinessRules::add_required_attribute_messages(const std::string& category_id,
                                                            const ProductReadinessRow& product,
                                                            const Variants& variants,
                                                            std::vector<std::string>& messages) {
  struct RequiredAttributeRow {
    std::string marketplace_attribute_id;
    std::string name;
    std::int64_t is_variant_attribute = 0;
    std::int64_t allows_custom_value = 0;
    std::optional<std::string> source_field;
  };
  // The rows are copied out and the statement is reset before the loop, so no open cursor remains
  // while the value queries run.
  std::vector<RequiredAttributeRow> attributes;
  required_attributes_.reset();
  database::bind_values(required_attributes_, marketplace_.id, category_id);
  while (required_attributes_.executeStep()) {
    attributes.push_back({required_attributes_.getColumn(0).getString(),
                          required_attributes_.getColumn(1).getString(),
                          required_attributes_.getColumn(2).getInt64(),
                          required_attributes_.getColumn(3).getInt64(),
                          optional_text(required_attributes_.getColumn(4))});
  }
  required_attributes_.reset();

  for (const auto& attribute : attributes) {
    // The left join leaves the source field NULL when the attribute has no active mapping for this
    // category.
    if (!attribute.source_field) {
      messages.push_back(fmt::format("Zorunlu attribute eşleşmesi eksik: {}.", attribute.name));
      continue;
    }
    // The catalog's variant flag decides where the value is sought. With no active variants, a
    // variant attribute finds nothing and is reported in addition to the missing variants.
    const std::vector<std::string> values = collect_attribute_source_values(
        *attribute.source_field, product, variants, attribute.is_variant_attribute == 1);
    if (values.empty()) {
      messages.push_back(fmt::format("Zorunlu attribute kaynak değeri eksik: {}.", attribute.name));
      continue;
    }
    // The marketplace accepts free text for this attribute, so having a value is enough.
    if (attribute.allows_custom_value == 1) continue;
    // Values are checked only against a value list that the marketplace publishes.
    database::bind_values(value_list_, marketplace_.id, attribute.marketplace_attribute_id);
    if (!count_above_zero(value_list_)) continue;
    for (const auto& value : values) {
      // The value is compared exactly as collected, so a difference in case counts as unmapped
      // unless the column's collation ignores it.
      database::bind_values(value_mapping_, marketplace_.id, category_id,
                            attribute.marketplace_attribute_id, value);
      if (!count_above_zero(value_mapping_)) {
        messages.push_back(
            fmt::format("Attribute value eşleşmesi eksik: {} = {}.", attribute.name, value));
      }
    }
  }
}

// Rules are independent: one variant can add several messages, all under the same number. The VAT
// and desi rules run for Trendyol only and accept the account's default in place of a missing
// value.
void ProductReadinessRules::add_variant_messages(const Variants& variants, bool trendyol,
                                                 const MarketplaceProductDefaults& defaults,
                                                 std::vector<std::string>& messages) {
  int number = 0;
  for (const auto& variant : variants) {
    const std::string label = fmt::format("Varyant {}", ++number);
    if (is_blank(variant.sku)) messages.push_back(fmt::format("{}: SKU eksik.", label));
    if (is_blank(variant.barcode)) messages.push_back(fmt::format("{}: barkod eksik.", label));
    // The price has no account default to fall back on, so a missing one fails just like 0 or a
    // negative one.
    if (!variant.sale_price || !(*variant.sale_price > 0)) {
      messages.push_back(fmt::format("{}: satış fiyatı geçersiz.", label));
    }
    if (trendyol && !positive(variant.tax_rate, defaults.default_vat_rate)) {
      messages.push_back(fmt::format("{}: KDV oranı eksik.", label));
    }
    if (trendyol && !positive(variant.desi, defaults.default_dimensional_weight)) {
      messages.push_back(fmt::format("{}: desi/dimensional weight eksik.", label));
    }
    // Zero stock is allowed; only a count below zero blocks the product.
    if (variant.stock_quantity < 0) messages.push_back(fmt::format("{}: stok negatif.", label));
  }
}

// Rules do not stop at the first failure, so the caller gets everything to correct at once. A
// product without a brand whose only variant has price 0 gets both messages. Message order follows
// the order of the checks.
ProductReadinessRules::Evaluation ProductReadinessRules::evaluate_product_readiness(
    const ProductReadinessRow& product) {
  // Comes before the marketplace is judged, so an imported product gets its answer even when the
  // marketplace has no row.
  if (is_marketplace_import_product(product.id)) {
    return {
        {product.id, marketplace_.id, kBlocked, {kMarketplaceImportMessage}, shared::now_rfc3339()},
        true};
  }
  const Variants variants = active_variants(product.id);
  if (!marketplace_.code) database::throw_row_not_found();
  // Switches on the settings read and the image, cargo, VAT and desi rules. The comparison is
  // exact, so the stored code must be lower case.
  const bool trendyol = *marketplace_.code == "trendyol";
  // Other marketplaces never read the settings, so settings that do not read do not matter there.
  const MarketplaceProductDefaults defaults =
      trendyol
          ? read_product_defaults(marketplace_.settings, "Pazaryeri readiness ayarları geçersiz: ")
          : MarketplaceProductDefaults{};

  std::vector<std::string> messages;
  if (product.status != "active") messages.emplace_back("Ürün aktif değil.");
  if (is_blank(product.name)) messages.emplace_back("Ürün adı eksik.");

  // The trimmed path is the lookup key, so spaces around the product's path do not hide a mapping.
  // Without a mapping there is no marketplace category to take required attributes from, and those
  // rules are skipped.
  if (const auto path = shared::trimmed_non_empty(product.category_path); !path) {
    messages.emplace_back("Kaynak kategori eksik.");
  } else {
    database::bind_values(mapped_category_, marketplace_.id, *path);
    if (!mapped_category_.executeStep()) {
      mapped_category_.reset();
      messages.emplace_back("Pazaryeri kategori eşleşmesi eksik.");
    } else {
      // The id is copied before the reset, after which the row can no longer be read.
      const std::string category_id = mapped_category_.getColumn(0).getString();
      mapped_category_.reset();
      database::bind_values(category_in_catalog_, marketplace_.id, category_id);
      category_in_catalog_.executeStep();
      const std::int64_t category_state = category_in_catalog_.getColumn(0).getInt64();
      category_in_catalog_.reset();
      if (category_state == 0) {
        messages.push_back(fmt::format(
            "Pazaryeri kategori eşleşmesi geçersiz: {} pazaryeri kataloğunda yok.", category_id));
      } else if (category_state == 2) {
        messages.push_back(fmt::format(
            "Pazaryeri kategori eşleşmesi geçersiz: {} yaprak kategori değil. Ürünü en alt "
            "kategoriye eşleştirin.",
            category_id));
      }
      // Runs even when the mapped category was just found invalid, so category and attribute
      // messages can appear together.
      add_required_attribute_messages(category_id, product, variants, messages);
    }
  }

  if (const auto brand = shared::trimmed_non_empty(product.brand); !brand) {
    messages.emplace_back("Kaynak marka eksik.");
  } else {
    // When a brand has several approved mappings, the one with the lowest id decides.
    database::bind_values(brand_mapping_, marketplace_.id, *brand);
    std::optional<std::string> brand_id;
    if (brand_mapping_.executeStep()) brand_id = brand_mapping_.getColumn(0).getString();
    brand_mapping_.reset();
    if (!brand_id) {
      messages.emplace_back("Pazaryeri marka eşleşmesi eksik.");
    } else {
      // Reached only with a mapped id, so a brand adds at most one message: missing, unmapped or
      // not in the catalog.
      database::bind_values(brand_in_catalog_, marketplace_.id, *brand_id);
      if (!count_above_zero(brand_in_catalog_)) {
        messages.push_back(fmt::format(
            "Pazaryeri marka eşleşmesi geçersiz: {} pazaryeri kataloğunda yok.", *brand_id));
      }
    }
  }

  // The per-variant rules have nothing to loop over in this case, so without this message a
  // product with no active variants could pass as ready.
  if (variants.empty()) messages.emplace_back("Aktif varyant yok.");
  if (trendyol) {
    images_.bind(1, product.id);
    if (!count_above_zero(images_)) messages.emplace_back("Ürün görseli eksik.");
    if (is_blank(defaults.default_cargo_company_id)) {
      messages.emplace_back("Varsayılan kargo şirketi eksik.");
    }
  }
  add_variant_messages(variants, trendyol, defaults, messages);

  // The status must be taken before the messages are moved into the result.
  const char* status = messages.empty() ? kReady : kBlocked;
  return {{product.id, marketplace_.id, status, std::move(messages), shared::now_rfc3339()}, false};
}

}  // namespace kalvento::core::publishing
