/*
 * Turns a JSON request into a full overwrite of one product row. Text is trimmed and checked
 * before a connection is taken, so most bad requests are refused without touching the database.
 * What follows runs in one transaction: the product must exist, its brand and category texts are
 * resolved to local ids, the two counts are checked, and a single UPDATE writes everything. An
 * exception at any of these steps leaves the database as it was.
 */
#include "core/products/product_editing.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "core/database/sql_values.h"
#include "core/products/local_dictionary_links.h"
#include "core/products/product_field_rules.h"
#include "core/products/product_text_rules.h"
#include "core/shared/json_fields.h"
#include "core/shared/names.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::products {

using database::bind_optional;
using shared::optional_field;
using shared::required_field;

// Only id and name are required. The other fields stay optional in the request, and since
// update_product writes every column, a caller has to send back the values it wants kept.
void from_json(const nlohmann::json& in, UpdateProductRequest& request) {
  request.id = required_field<std::int64_t>(in, "id");
  request.external_product_code = optional_field<std::string>(in, "external_product_code");
  request.group_code = optional_field<std::string>(in, "group_code");
  request.name = required_field<std::string>(in, "name");
  request.description = optional_field<std::string>(in, "description");
  request.brand = optional_field<std::string>(in, "brand");
  request.category_path = optional_field<std::string>(in, "category_path");
  request.option_1_name = optional_field<std::string>(in, "option_1_name");
  request.option_2_name = optional_field<std::string>(in, "option_2_name");
  request.option_3_name = optional_field<std::string>(in, "option_3_name");
  request.warranty_period_months = optional_field<std::int64_t>(in, "warranty_period_months");
  request.shipping_time_days = optional_field<std::int64_t>(in, "shipping_time_days");
  request.cargo_company = optional_field<std::string>(in, "cargo_company");
  request.cargo_payment_type = optional_field<std::string>(in, "cargo_payment_type");
  request.product_condition = optional_field<std::string>(in, "product_condition");
  request.origin_country = optional_field<std::string>(in, "origin_country");
  request.gtin = optional_field<std::string>(in, "gtin");
  request.status = optional_field<std::string>(in, "status");
}

// Refusals are thrown as UserError with a message in Turkish. The order of the checks decides
// which message a request with several mistakes gets: a bad id is reported before a bad name, and
// both before a missing product.
void update_product(const ProfileScope& profile, const UpdateProductRequest& request) {
  profile.ensure_catalog_owner();
  if (request.id < 1) throw UserError("Geçerli bir ürün seçilmeli.");
  const std::string name = required_product_name(request.name);
  const auto description = shared::trimmed_non_empty(request.description);
  const std::string status = validate_status(request.status);
  // Taken once, so the brand and category calls and the row's updated_at share the same time. The
  // product list sorts by updated_at, so saving moves the product forward there even when no value
  // changed.
  const std::string now = shared::now_rfc3339();
  const auto brand = shared::trimmed_name(request.brand, kBrand);
  const auto category_path = shared::trimmed_name(request.category_path, kCategory);
  const auto option_1_name = shared::trimmed_name(request.option_1_name, kOptionName);
  const auto option_2_name = shared::trimmed_name(request.option_2_name, kOptionName);
  const auto option_3_name = shared::trimmed_name(request.option_3_name, kOptionName);

  database::PooledConnection db = profile.db->acquire();
  // Immediate: the existence check and the writes see one state, and a concurrent writer makes
  // this wait at the start instead of failing halfway.
  SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);

  // An UPDATE that matches no row still succeeds in SQLite, so a missing product has to be
  // detected here. COUNT(*) yields one row even for no match, which is why the result of
  // executeStep is not tested.
  SQLite::Statement exists(*db, "SELECT COUNT(*) FROM products WHERE id = ?1");
  exists.bind(1, request.id);
  exists.executeStep();
  if (exists.getColumn(0).getInt64() == 0) throw UserError("Ürün bulunamadı.");

  // Both ids stay empty when their text is absent or blank, so the link is cleared together with
  // the text and cannot point to a former brand or category.
  std::optional<std::int64_t> local_brand_id;
  if (brand) local_brand_id = product_local_brand(*db, request.id, *brand, now);
  std::optional<std::int64_t> local_category_id;
  if (category_path) {
    local_category_id = product_local_category(*db, request.id, *category_path, now);
  }
  // Checked only now, so a refusal here also undoes the brand and category just created.
  ensure_count(request.warranty_period_months, "Garanti süresi");
  // A value of -1 gives "Kargo süresi negatif olamaz."; the exception leaves the transaction
  // uncommitted, and its destructor rolls back.
  ensure_count(request.shipping_time_days, "Kargo süresi");

  // Parameters are numbered by hand: a new column needs its own number here and a matching bind
  // below, and ?21 selects the row.
  SQLite::Statement update(*db, R"(
    UPDATE products SET
      external_product_code = ?1, group_code = ?2, name = ?3, description = ?4, brand = ?5,
      category_path = ?6, option_1_name = ?7, option_2_name = ?8, option_3_name = ?9,
      warranty_period_months = ?10, shipping_time_days = ?11, cargo_company = ?12,
      cargo_payment_type = ?13, product_condition = ?14, origin_country = ?15, gtin = ?16,
      local_brand_id = ?17, local_category_id = ?18, status = ?19, updated_at = ?20
    WHERE id = ?21)");
  bind_optional(update, 1, shared::trimmed_non_empty(request.external_product_code));
  bind_optional(update, 2, shared::trimmed_non_empty(request.group_code));
  update.bind(3, name);
  bind_optional(update, 4, description);
  bind_optional(update, 5, brand);
  bind_optional(update, 6, category_path);
  bind_optional(update, 7, option_1_name);
  bind_optional(update, 8, option_2_name);
  bind_optional(update, 9, option_3_name);
  // Numbers are bound as given: 0 is stored as 0, and only an absent value clears the column.
  bind_optional(update, 10, request.warranty_period_months);
  bind_optional(update, 11, request.shipping_time_days);
  bind_optional(update, 12, shared::trimmed_non_empty(request.cargo_company));
  bind_optional(update, 13, shared::trimmed_non_empty(request.cargo_payment_type));
  bind_optional(update, 14, shared::trimmed_non_empty(request.product_condition));
  bind_optional(update, 15, shared::trimmed_non_empty(request.origin_country));
  bind_optional(update, 16, shared::trimmed_non_empty(request.gtin));
  bind_optional(update, 17, local_brand_id);
  bind_optional(update, 18, local_category_id);
  update.bind(19, status);
  update.bind(20, now);
  update.bind(21, request.id);
  update.exec();
  // Nothing is kept until this commit, including what the brand and category calls wrote.
  transaction.commit();
}

}  // namespace kalvento::core::products
