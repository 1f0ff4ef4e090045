/*
 * Turns a JSON variant request into a stored product_variants row, for a new variant or an
 * existing one. Both commands run the same course: the request's own checks fill a
 * ProductVariantValues, the database confirms the target exists, the product's option names are
 * added, and the three identifiers are compared with the product's other variants. Only then does
 * one transaction write the variant and its image. The answer is read back from the database after
 * the commit, so callers see the stored row and not an echo of the request. Each helper acquires
 * its own pooled connection for the length of one query.
 */
#include "core/products/variant_editing.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>

#include "core/database/sql_values.h"
#include "core/products/product_field_rules.h"
#include "core/products/product_text_rules.h"
#include "core/products/variant_request_fields.h"
#include "core/shared/json_fields.h"
#include "core/shared/names.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::products {
namespace {

using database::bind_optional;
using database::optional_text;
using shared::optional_field;
using shared::required_field;

// Used only when the request carries no tax rate. An explicit 0 is a present value, so value_or
// keeps it and the variant is stored with 0, not 20.
constexpr double kDefaultTaxRate = 20;

// The uniqueness look-ups of the three identifying columns; the column picks a fixed statement.
struct IdentifierQueries {
  std::string_view column;
  const char* among_all;
  const char* among_others;
};

// The SQL text is fixed per column because a column name cannot be a bound parameter; only ids and
// values are bound. The two forms number the value differently: ?2 in among_all, ?3 in
// among_others, where ?2 is the variant to leave out. Rows whose column is NULL never satisfy the
// equality, so variants without a SKU do not clash with each other.
constexpr IdentifierQueries kIdentifierQueries[] = {
    {"sku", "SELECT COUNT(*) FROM product_variants WHERE product_id = ?1 AND sku = ?2",
     "SELECT COUNT(*) FROM product_variants WHERE product_id = ?1 AND id <> ?2 AND sku = ?3"},
    {"barcode", "SELECT COUNT(*) FROM product_variants WHERE product_id = ?1 AND barcode = ?2",
     "SELECT COUNT(*) FROM product_variants WHERE product_id = ?1 AND id <> ?2 AND barcode = ?3"},
    {"external_variant_code",
     "SELECT COUNT(*) FROM product_variants WHERE product_id = ?1 AND external_variant_code = ?2",
     "SELECT COUNT(*) FROM product_variants WHERE product_id = ?1 AND id <> ?2 AND "
     "external_variant_code = ?3"},
};

// Linear search by exact column name. The returned reference points into the static table, so it
// stays valid after the call. A name outside the table throws instead of reaching the SQL.
const IdentifierQueries& identifier_queries(std::string_view column) {
  const auto* found = std::find_if(std::begin(kIdentifierQueries), std::end(kIdentifierQueries),
                                   [&](const IdentifierQueries& q) { return q.column == column; });
  if (found == std::end(kIdentifierQueries)) {
    throw UserError("Desteklenmeyen varyant kimlik alanı.");
  }
  return *found;
}

// Expects every parameter of the statement to be bound already and steps it once. COUNT(*) without
// grouping yields one row even when nothing matches, so the column can be read without testing the
// step's result.
void refuse_taken_identifier(SQLite::Statement& count, std::string_view label) {
  count.executeStep();
  if (count.getColumn(0).getInt64() > 0) {
    throw UserError(fmt::format("{} bu ürün altında zaten kullanılıyor.", label));
  }
}

// Binds ?2 only when a second value is given, so the number of arguments must match the
// placeholders in the statement. The statement is declared after the connection and is therefore
// destroyed before it, which finalizes the query while the connection is still held.
std::int64_t count_rows(const database::PoolHandle& pool, const char* sql, std::int64_t first,
                        std::optional<std::int64_t> second = std::nullopt) {
  database::PooledConnection db = pool->acquire();
  SQLite::Statement count(*db, sql);
  count.bind(1, first);
  if (second) count.bind(2, *second);
  count.executeStep();
  return count.getColumn(0).getInt64();
}

// The request's own checks, in their fixed order; the answer lacks only the option names, which
// come from the product.
ProductVariantValues checked_variant_values(const CreateProductVariantRequest& request) {
  // The numbers are checked before the texts, and the identification rule comes last. A request
  // with several mistakes reports the first one in this order, so moving a check changes which
  // message the user sees.
  ensure_amount(request.sale_price, "Satış fiyatı");
  ensure_amount(request.purchase_price, "Alış fiyatı");
  ensure_amount(request.tax_rate, "KDV oranı");
  ensure_count(request.stock_quantity, "Stok");
  ensure_amount(request.weight, "Ağırlık");
  ensure_amount(request.desi, "Desi");

  ProductVariantValues values;
  values.status = validate_status(request.status);
  values.currency = validate_currency(request.currency);
  values.external_variant_code = shared::trimmed_name(request.external_variant_code, kVariantCode);
  values.sku = shared::trimmed_name(request.sku, kSku);
  values.barcode = shared::trimmed_name(request.barcode, kBarcode);
  values.option_values = {shared::trimmed_name(request.option_1_value, kOptionValue),
                          shared::trimmed_name(request.option_2_value, kOptionValue),
                          shared::trimmed_name(request.option_3_value, kOptionValue)};
  // One present value among the six is enough, and it is tested after trimming. A request with
  // only option_2_value "Mavi" passes; one with just a price and a stock count is refused, since
  // nothing would tell that variant from its siblings.
  const bool identified = values.external_variant_code || values.sku || values.barcode ||
                          std::any_of(values.option_values.begin(), values.option_values.end(),
                                      [](const auto& value) { return value.has_value(); });
  if (!identified) {
    throw UserError("Varyant için en az SKU, barkod, varyant kodu veya seçenek değeri girilmeli.");
  }
  values.purchase_price = request.purchase_price;
  values.sale_price = request.sale_price;
  values.tax_rate = request.tax_rate.value_or(kDefaultTaxRate);
  values.stock_quantity = request.stock_quantity;
  values.weight = request.weight;
  values.desi = request.desi;
  // An absent result here is not neutral on an update: upsert_variant_image takes it as the order
  // to delete the variant's first image row.
  values.image_url = shared::trimmed_non_empty(request.image_url);
  return values;
}

// The variant takes its product's option names; a product without any leaves the variant its own,
// since a feed import keeps the names it reads on the variants only.
void update_variant_row(SQLite::Database& db, const UpdateProductVariantRequest& request,
                        const ProductVariantValues& values, const std::string& now) {
  // ?22 is 1 when the product has no option name at all, and then the three name columns keep what
  // they hold. With product names {"Renk", none, none} it is 0: option_1_name becomes "Renk" and
  // the other two become NULL, so one product name is enough to replace all three. product_id
  // stands only in the WHERE clause, so an update cannot move a variant to another product.
  // created_at and last_seen_at are left as they were.
  SQLite::Statement update(db, R"(
    UPDATE product_variants SET
      external_variant_code = ?1, sku = ?2, barcode = ?3,
      option_1_name = CASE WHEN ?22 THEN option_1_name ELSE ?4 END, option_1_value = ?5,
      option_2_name = CASE WHEN ?22 THEN option_2_name ELSE ?6 END, option_2_value = ?7,
      option_3_name = CASE WHEN ?22 THEN option_3_name ELSE ?8 END, option_3_value = ?9,
      purchase_price = ?10, sale_price = ?11, calculated_price = ?12, currency = ?13,
      tax_rate = ?14, stock_quantity = ?15, weight = ?16, desi = ?17, status = ?18,
      updated_at = ?19
    WHERE id = ?20 AND product_id = ?21)");
  bind_optional(update, 1, values.external_variant_code);
  bind_optional(update, 2, values.sku);
  bind_optional(update, 3, values.barcode);
  // Names and values alternate in the statement: k = 0 fills ?4 and ?5, k = 1 fills ?6 and ?7, k =
  // 2 fills ?8 and ?9. Changing the placeholder order means changing these offsets too.
  for (int k = 0; k < 3; ++k) {
    bind_optional(update, 4 + 2 * k, values.option_names[k]);
    bind_optional(update, 5 + 2 * k, values.option_values[k]);
  }
  bind_optional(update, 10, values.purchase_price);
  update.bind(11, values.sale_price);
  // The calculated price follows the sale price on each save, just as insert_product_variant sets
  // it for a new row.
  update.bind(12, values.sale_price);
  update.bind(13, values.currency);
  update.bind(14, values.tax_rate);
  update.bind(15, values.stock_quantity);
  bind_optional(update, 16, values.weight);
  bind_optional(update, 17, values.desi);
  update.bind(18, values.status);
  update.bind(19, now);
  update.bind(20, request.id);
  update.bind(21, request.product_id);
  const bool product_has_no_names =
      std::none_of(values.option_names.begin(), values.option_names.end(),
                   [](const auto& name) { return name.has_value(); });
  update.bind(22, product_has_no_names ? 1 : 0);
  update.exec();
}

}  // namespace

void from_json(const nlohmann::json& in, CreateProductVariantRequest& request) {
  request.product_id = required_field<std::int64_t>(in, "product_id");
  read_variant_fields(in, request);
}

void from_json(const nlohmann::json& in, UpdateProductVariantRequest& request) {
  request.id = required_field<std::int64_t>(in, "id");
  // The cast selects the overload for the base record, which reads product_id and the shared
  // fields. Without it the call would resolve to this same function and recurse without end.
  from_json(in, static_cast<CreateProductVariantRequest&>(request));
}

OptionNames fetch_product_option_names(const database::PoolHandle& pool, std::int64_t product_id) {
  database::PooledConnection db = pool->acquire();
  SQLite::Statement query(
      *db, "SELECT option_1_name, option_2_name, option_3_name FROM products WHERE id = ?1");
  query.bind(1, product_id);
  query.executeStep();
  // Without a row, reading a column raises the driver's own row-not-found error.
  return {optional_text(query.getColumn(0)), optional_text(query.getColumn(1)),
          optional_text(query.getColumn(2))};
}

void ensure_variant_identifier_is_unique(const database::PoolHandle& pool, std::int64_t product_id,
                                         std::string_view column, std::string_view label,
                                         const std::optional<std::string>& value) {
  // Leaves before the column name is looked up and before a connection is acquired, so an absent
  // value costs no query.
  if (!value) return;
  const IdentifierQueries& queries = identifier_queries(column);
  database::PooledConnection db = pool->acquire();
  SQLite::Statement count(*db, queries.among_all);
  count.bind(1, product_id);
  count.bind(2, *value);
  refuse_taken_identifier(count, label);
}

void ensure_variant_identifier_is_unique_except(const database::PoolHandle& pool,
                                                std::int64_t product_id, std::int64_t variant_id,
                                                std::string_view column, std::string_view label,
                                                const std::optional<std::string>& value) {
  if (!value) return;
  const IdentifierQueries& queries = identifier_queries(column);
  database::PooledConnection db = pool->acquire();
  // Counts every variant of the product but variant_id. Without that exception, saving a variant
  // with its SKU unchanged would find the variant's own row and be refused.
  SQLite::Statement count(*db, queries.among_others);
  count.bind(1, product_id);
  count.bind(2, variant_id);
  count.bind(3, *value);
  refuse_taken_identifier(count, label);
}

ProductVariantDto fetch_product_variant(const database::PoolHandle& pool, std::int64_t variant_id) {
  database::PooledConnection db = pool->acquire();
  SQLite::Statement query(*db, std::string("SELECT ") + kProductVariantDtoColumns +
                                   " FROM product_variants v WHERE v.id = ?1");
  query.bind(1, variant_id);
  query.executeStep();
  // Without a row, reading a column raises the driver's own row-not-found error.
  return read_product_variant_dto(query);
}

ProductVariantDto create_product_variant(const ProfileScope& profile,
                                         const CreateProductVariantRequest& request) {
  // Comes before any check or query, so a profile that is refused here causes no reads or writes.
  profile.ensure_catalog_owner();
  if (request.product_id < 1) throw UserError("Geçerli bir ürün seçilmeli.");
  ProductVariantValues values = checked_variant_values(request);

  const database::PoolHandle pool = profile.db;
  if (count_rows(pool, "SELECT COUNT(*) FROM products WHERE id = ?1", request.product_id) == 0) {
    throw UserError("Ürün bulunamadı.");
  }
  // A new variant stores these names as they are: when the product has none, its name columns
  // start as NULL. Only an update has older names to keep.
  values.option_names = fetch_product_option_names(pool, request.product_id);
  ensure_variant_identifier_is_unique(pool, request.product_id, "external_variant_code",
                                      "Varyant kodu", values.external_variant_code);
  ensure_variant_identifier_is_unique(pool, request.product_id, "sku", "SKU", values.sku);
  ensure_variant_identifier_is_unique(pool, request.product_id, "barcode", "Barkod",
                                      values.barcode);
  const std::string now = shared::now_rfc3339();

  std::int64_t variant_id = 0;
  {
    // The inner block ends the transaction and gives up the connection before
    // fetch_product_variant acquires its own. IMMEDIATE takes SQLite's write lock at the start,
    // not at the first write. If the insert or the image step throws, the transaction's destructor
    // rolls back, so a variant is never stored without its image change.
    database::PooledConnection db = pool->acquire();
    SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
    variant_id = insert_product_variant(*db, request.product_id, values, now);
    transaction.commit();
  }
  return fetch_product_variant(pool, variant_id);
}

ProductVariantDto update_product_variant(const ProfileScope& profile,
                                         const UpdateProductVariantRequest& request) {
  profile.ensure_catalog_owner();
  if (request.id < 1 || request.product_id < 1) throw UserError("Geçerli bir varyant seçilmeli.");
  ProductVariantValues values = checked_variant_values(request);

  const database::PoolHandle pool = profile.db;
  // Matching both ids also refuses an existing variant that belongs to another product. The later
  // steps rely on this, because names and uniqueness are looked up by the request's product_id.
  if (count_rows(pool, "SELECT COUNT(*) FROM product_variants WHERE id = ?1 AND product_id = ?2",
                 request.id, request.product_id) == 0) {
    throw UserError("Varyant bulunamadı.");
  }
  values.option_names = fetch_product_option_names(pool, request.product_id);
  ensure_variant_identifier_is_unique_except(pool, request.product_id, request.id,
                                             "external_variant_code", "Varyant kodu",
                                             values.external_variant_code);
  ensure_variant_identifier_is_unique_except(pool, request.product_id, request.id, "sku", "SKU",
                                             values.sku);
  ensure_variant_identifier_is_unique_except(pool, request.product_id, request.id, "barcode",
                                             "Barkod", values.barcode);
  const std::string now = shared::now_rfc3339();

  {
    database::PooledConnection db = pool->acquire();
    SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
    update_variant_row(*db, request, values, now);
    // Shares the transaction and the time stamp with the row update, so a failure here also undoes
    // the new variant values.
    upsert_variant_image(*db, request.product_id, request.id, values.image_url, now);
    transaction.commit();
  }
  return fetch_product_variant(pool, request.id);
}

}  // namespace kalvento::core::products
