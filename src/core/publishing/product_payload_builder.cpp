/*
 * Turns one product's catalog rows into the nested record for a marketplace, or throws at the
 * first thing that stops it. The product row is read first, because the marketplace category id it
 * brings selects both the attribute mappings and the value translations. The mapping list is then
 * read once and walked again for the product and for each active variant, with one prepared
 * statement shared by all those walks. Gaps in a variant are kept as empty optionals while
 * reading; SKU, barcode and price are judged later, when the row becomes its payload.
 */
#include "core/publishing/product_payload_builder.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/sql_values.h"
#include "core/publishing/attribute_source_values.h"
#include "core/publishing/product_defaults.h"
#include "core/shared/currency_code.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::publishing {
namespace {

using database::optional_double;
using database::optional_text;
using marketplaces::MarketplaceProductAttributePayload;
using marketplaces::MarketplaceProductImagePayload;
using marketplaces::MarketplaceProductPayload;
using marketplaces::MarketplaceProductVariantPayload;

// Bound as the LIMIT of the image query, which applies after repeats are dropped: twelve rows
// holding three distinct URLs still give three images.
constexpr int kMaxImages = 8;

// Filled by position from the SELECT in read_product, so a field added or moved here needs the
// same change in that column list. The two marketplace ids are plain strings because the inner
// joins yield a row only when both mappings exist.
struct PublishProductRow {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::string marketplace_category_id;
  std::string marketplace_brand_id;
};

// SKU, barcode and sale price stay optional so that a gap survives the read and variant_payload
// can report it with its own text. The fields are filled by position in read_active_variants.
struct PublishVariantRow {
  std::int64_t id = 0;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> option_1_name;
  std::optional<std::string> option_1_value;
  std::optional<std::string> option_2_name;
  std::optional<std::string> option_2_value;
  std::optional<std::string> option_3_name;
  std::optional<std::string> option_3_value;
  std::optional<double> sale_price;
  std::string currency;
  std::int64_t stock_quantity = 0;
  std::optional<double> tax_rate;
  std::optional<double> desi;
};

// Joins two sources: the local field and the attribute id come from the mapping, the name and the
// level flag from the cached category attributes.
struct PublishAttributeMappingRow {
  std::string source_field;
  std::string marketplace_attribute_id;
  std::string marketplace_attribute_name;
  std::int64_t is_variant_attribute = 0;
};

// The attribute value mappings of the product's marketplace category, looked up once per emitted
// attribute with one statement prepared for the whole build.
class AttributeValueLookup {
 public:
  // Prepares the statement on the given connection, which therefore has to outlive the lookup. The
  // marketplace and category stay fixed for its lifetime; another category needs another lookup.
  AttributeValueLookup(SQLite::Database& catalog, std::int64_t marketplace_id,
                       std::string marketplace_category_id)
      : query_(catalog, R"(
          SELECT marketplace_value_id, marketplace_value_name FROM attribute_value_mappings
          WHERE marketplace_id = ?1 AND marketplace_category_id = ?2
            AND marketplace_attribute_id = ?3 AND source_value = ?4 AND is_active = 1
          LIMIT 1)"),
        marketplace_id_(marketplace_id),
        marketplace_category_id_(std::move(marketplace_category_id)) {}

  // The attribute with the local value, and the marketplace's value when a value mapping
  // translates it; without one the marketplace receives the local value as a free value.
  MarketplaceProductAttributePayload build_attribute_payload(
      const PublishAttributeMappingRow& mapping, std::string value) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the reset
    // has to come before the bind, from the second call on.
    query_.reset();
    // The value is bound before the payload below takes it over by move; after that move its
    // content is unspecified and could not serve as the search key.
    database::bind_values(query_, marketplace_id_, marketplace_category_id_,
                          mapping.marketplace_attribute_id, value);
    MarketplaceProductAttributePayload attribute{mapping.marketplace_attribute_id,
                                                 mapping.marketplace_attribute_name,
                                                 std::move(value),
                                                 std::nullopt,
                                                 std::nullopt,
                                                 mapping.is_variant_attribute == 1};
    if (query_.executeStep()) {
      // A match sets the name in any case but keeps the id optional, so an attribute may carry a
      // marketplace name without an id. With no match both stay nullopt and only the local value
      // goes out.
      attribute.marketplace_value_id = optional_text(query_.getColumn(0));
      attribute.marketplace_value_name = query_.getColumn(1).getString();
    }
    return attribute;
  }

 private:
  // Keeps the cursor and bindings of the latest lookup between calls, which is why the builders
  // take the lookup by non-const reference and use it one call at a time.
  SQLite::Statement query_;
  const std::int64_t marketplace_id_;
  const std::string marketplace_category_id_;
};

// Returns the text handed back by trimmed_non_empty, not the stored string. The label opens the
// error text: a missing value labelled "SKU" gives "SKU eksik."
std::string required_value(const std::optional<std::string>& value, std::string_view label) {
  auto text = shared::trimmed_non_empty(value);
  if (!text) throw UserError(fmt::format("{} eksik.", label));
  return std::move(*text);
}

// A product whose category path or brand is NULL finds no row either, since NULL equals nothing in
// an SQL join. In a returned row both fields therefore hold the text that matched the mapping.
PublishProductRow read_product(SQLite::Database& catalog, std::int64_t product_id,
                               std::int64_t marketplace_id) {
  // Several mappings of one path or brand may match (the tables carry no uniqueness): the first
  // row the statement yields is used.
  SQLite::Statement query(catalog, R"(
    SELECT p.id, p.name, p.description, p.brand, p.category_path, cm.marketplace_category_id,
           bm.marketplace_brand_id
    FROM products p
    JOIN category_mappings cm ON cm.marketplace_id = ?1 AND cm.source_category_path = p.category_path
                             AND cm.is_active = 1
    JOIN brand_mappings bm ON bm.marketplace_id = ?2 AND bm.source_brand = p.brand
                          AND bm.is_approved = 1
    WHERE p.id = ?3
    LIMIT 1)");
  // The marketplace id is passed twice because the two joins use separate parameters, ?1 for the
  // category mapping and ?2 for the brand mapping.
  database::bind_values(query, marketplace_id, marketplace_id, product_id);
  if (!query.executeStep()) database::throw_row_not_found();
  return {query.getColumn(0).getInt64(),     query.getColumn(1).getString(),
          optional_text(query.getColumn(2)), optional_text(query.getColumn(3)),
          optional_text(query.getColumn(4)), query.getColumn(5).getString(),
          query.getColumn(6).getString()};
}

// A product without active variants gives an empty vector, and the build then carries on to a
// payload with no variants. The id order set here is the order the payload keeps.
std::vector<PublishVariantRow> read_active_variants(SQLite::Database& catalog,
                                                    std::int64_t product_id) {
  SQLite::Statement query(catalog, R"(
    SELECT id, sku, barcode, option_1_name, option_1_value, option_2_name, option_2_value,
           option_3_name, option_3_value, sale_price, currency, stock_quantity, tax_rate, desi
    FROM product_variants WHERE product_id = ?1 AND status = 'active' ORDER BY id ASC)");
  query.bind(1, product_id);
  std::vector<PublishVariantRow> variants;
  while (query.executeStep()) {
    // Column positions 0 to 13 follow the SELECT list. The currency passes through
    // shared::currency_code here, so later steps work with its result and not with the stored
    // text.
    variants.push_back({query.getColumn(0).getInt64(), optional_text(query.getColumn(1)),
                        optional_text(query.getColumn(2)), optional_text(query.getColumn(3)),
                        optional_text(query.getColumn(4)), optional_text(query.getColumn(5)),
                        optional_text(query.getColumn(6)), optional_text(query.getColumn(7)),
                        optional_text(query.getColumn(8)), optional_double(query.getColumn(9)),
                        shared::currency_code(query.getColumn(10).getString()),
                        query.getColumn(11).getInt64(), optional_double(query.getColumn(12)),
                        optional_double(query.getColumn(13))});
  }
  return variants;
}

// The active mappings of the category whose attribute the cached marketplace catalog knows:
// product-level ones first, each level by attribute name.
std::vector<PublishAttributeMappingRow> read_attribute_mappings(
    SQLite::Database& catalog, std::int64_t marketplace_id,
    const std::string& marketplace_category_id) {
  // The mapping id settles ties, so two active mappings of one attribute come in a steady order.
  // Both are returned, and each is judged by its own source field later.
  SQLite::Statement query(catalog, R"(
    SELECT am.source_field, am.marketplace_attribute_id, mca.name, mca.is_variant_attribute
    FROM attribute_mappings am
    JOIN marketplace_category_attributes mca
      ON mca.marketplace_id = am.marketplace_id
     AND mca.marketplace_category_id = am.marketplace_category_id
     AND mca.marketplace_attribute_id = am.marketplace_attribute_id
    WHERE am.marketplace_id = ?1 AND am.marketplace_category_id = ?2 AND am.is_active = 1
    ORDER BY mca.is_variant_attribute ASC, mca.name ASC, am.id ASC)");
  database::bind_values(query, marketplace_id, marketplace_category_id);
  std::vector<PublishAttributeMappingRow> mappings;
  while (query.executeStep()) {
    mappings.push_back({query.getColumn(0).getString(), query.getColumn(1).getString(),
                        query.getColumn(2).getString(), query.getColumn(3).getInt64()});
  }
  return mappings;
}

// Keeps the order of the mappings. A source field that gives no value yields no attribute at all,
// so the result may be shorter than the list of product-level mappings.
std::vector<MarketplaceProductAttributePayload> build_product_attributes(
    AttributeValueLookup& lookup, const std::vector<PublishAttributeMappingRow>& mappings,
    const PublishProductRow& product) {
  std::vector<MarketplaceProductAttributePayload> attributes;
  for (const auto& mapping : mappings) {
    if (mapping.is_variant_attribute != 0) continue;
    if (auto value = product_source_value(mapping.source_field, product)) {
      attributes.push_back(lookup.build_attribute_payload(mapping, std::move(*value)));
    }
  }
  return attributes;
}

// Runs once per variant over the same mapping list: with ten variants and three variant-level
// mappings that all find a value, the shared statement is stepped thirty times.
std::vector<MarketplaceProductAttributePayload> build_variant_attributes(
    AttributeValueLookup& lookup, const std::vector<PublishAttributeMappingRow>& mappings,
    const PublishVariantRow& variant) {
  std::vector<MarketplaceProductAttributePayload> attributes;
  for (const auto& mapping : mappings) {
    // Tests for exactly 1 where the product builder tests for 0, so a mapping lands on one level
    // at most. Flags 0, 0, 1 give the product up to two attributes and each variant up to one.
    if (mapping.is_variant_attribute != 1) continue;
    if (auto value = variant_source_value(mapping.source_field, variant)) {
      attributes.push_back(lookup.build_attribute_payload(mapping, std::move(*value)));
    }
  }
  return attributes;
}

// Every image of the product counts, those of a variant too; URLs as stored. A URL stored again
// (a variant keeps the product's image as its own) is sent once, where it is first seen.
std::vector<MarketplaceProductImagePayload> build_product_images(SQLite::Database& catalog,
                                                                 std::int64_t product_id) {
  // Repeats are matched on the trimmed URL, yet the kept row's text is returned untrimmed. With A,
  // B, A at sort orders 1, 2, 3 the third row gets seen = 2 and drops out, leaving A, B. The
  // filter sits in the outer query because SQL does not allow a window function in WHERE. A NULL
  // URL fails the comparison with '' and is left out as well.
  SQLite::Statement query(catalog, R"(
    SELECT image_url FROM (
      SELECT image_url, sort_order, id,
             ROW_NUMBER() OVER (PARTITION BY TRIM(image_url) ORDER BY sort_order ASC, id ASC)
               AS seen
      FROM product_images WHERE product_id = ?1 AND TRIM(image_url) != '')
    WHERE seen = 1
    ORDER BY sort_order ASC, id ASC LIMIT ?2)");
  database::bind_values(query, product_id, kMaxImages);
  std::vector<MarketplaceProductImagePayload> images;
  while (query.executeStep()) images.push_back({query.getColumn(0).getString()});
  return images;
}

// The checks run in a fixed order, SKU, barcode, price, so a variant lacking several reports the
// first of them, and that exception ends the whole build.
MarketplaceProductVariantPayload variant_payload(
    const PublishVariantRow& variant, std::vector<MarketplaceProductAttributePayload> attributes) {
  std::string sku = required_value(variant.sku, "SKU");
  std::string barcode = required_value(variant.barcode, "Barkod");
  // Written as a negated "greater than" so that NaN is refused along with zero and negative
  // prices; "<= 0" would let NaN through.
  if (!variant.sale_price || !(*variant.sale_price > 0)) {
    throw UserError("Satış fiyatı geçersiz.");
  }
  // The account's default VAT rate and dimensional weight travel in the product record; a
  // variant without its own gives none here.
  return {variant.id,
          std::move(sku),
          std::move(barcode),
          variant.option_1_name,
          variant.option_1_value,
          variant.option_2_name,
          variant.option_2_value,
          variant.option_3_name,
          variant.option_3_value,
          *variant.sale_price,
          variant.currency,
          variant.stock_quantity,
          variant.tax_rate,
          variant.desi,
          std::move(attributes)};
}

}  // namespace

MarketplaceProductPayload build_marketplace_product_payload(const ProfileScope& profile,
                                                            std::int64_t product_id,
                                                            std::int64_t marketplace_id) {
  const database::PoolHandle catalog_db = profile.catalog_db();
  // Read before the catalog connection is taken, so that a build never holds two connections of
  // one pool at once; the settings are judged where the build reaches them.
  const std::optional<std::string> settings =
      active_account_settings(*profile.db->acquire(), marketplace_id);

  // Held until the function returns and shared by all the catalog reads below. The profile
  // connection was a temporary that ended with the statement above.
  database::PooledConnection catalog = catalog_db->acquire();
  PublishProductRow product = read_product(*catalog, product_id, marketplace_id);
  const std::vector<PublishVariantRow> variants = read_active_variants(*catalog, product_id);
  const std::vector<PublishAttributeMappingRow> mappings =
      read_attribute_mappings(*catalog, marketplace_id, product.marketplace_category_id);
  // Declared after the connection and so destroyed before it, which keeps the prepared statement
  // from outliving the handle it was prepared on.
  AttributeValueLookup lookup(*catalog, marketplace_id, product.marketplace_category_id);
  std::vector<MarketplaceProductAttributePayload> product_attributes =
      build_product_attributes(lookup, mappings, product);
  std::vector<MarketplaceProductImagePayload> images = build_product_images(*catalog, product_id);
  // Faulty settings surface only here: a product without a brand mapping reports not-found even
  // when the settings are broken too, while a missing SKU is reported after them.
  MarketplaceProductDefaults defaults =
      read_product_defaults(settings, "Pazaryeri ürün varsayılan ayarları geçersiz: ");

  std::vector<MarketplaceProductVariantPayload> variant_payloads;
  // The attributes are an argument and so are built before variant_payload checks the SKU, barcode
  // and price of the same variant.
  for (const auto& variant : variants) {
    variant_payloads.push_back(
        variant_payload(variant, build_variant_attributes(lookup, mappings, variant)));
  }

  // The product's strings are moved out only now, after their last use: the attribute builder read
  // the row, and the mapping query and the lookup used its category id.
  return {product.id,
          std::move(product.name),
          std::move(product.description),
          std::move(product.brand),
          std::move(product.marketplace_brand_id),
          std::move(product.category_path),
          std::move(product.marketplace_category_id),
          std::move(defaults.default_cargo_company_id),
          defaults.default_dimensional_weight,
          defaults.default_vat_rate,
          std::move(images),
          std::move(product_attributes),
          std::move(variant_payloads)};
}

}  // namespace kalvento::core::publishing
