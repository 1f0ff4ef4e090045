/*
 * Stores the policies of one feed source: how products that go missing from it are handled and how
 * its prices and stock are checked. Reading the JSON only fills the request; the update function
 * checks ranges and allowed words and throws a UserError at the first bad value, before anything
 * is written. A request that passes goes into one UPDATE, and the answer is the source read afresh
 * through get_xml_source, counts included.
 */
#include "core/feeds/source_policies.h"

#include <SQLiteCpp/Statement.h>

#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::feeds {

// Takes the values as sent: spaces around the policy words and numbers out of range pass here and
// are dealt with in update_xml_source_missing_policy.
void from_json(const nlohmann::json& in, UpdateXmlSourceMissingPolicyRequest& request) {
  using shared::required_field;
  request.xml_source_id = required_field<std::int64_t>(in, "xml_source_id");
  request.missing_product_policy = required_field<std::string>(in, "missing_product_policy");
  request.missing_grace_days = required_field<std::int64_t>(in, "missing_grace_days");
  request.missing_drop_threshold_percent =
      required_field<double>(in, "missing_drop_threshold_percent");
  request.missing_send_stock_zero = required_field<bool>(in, "missing_send_stock_zero");
  request.missing_auto_passive = required_field<bool>(in, "missing_auto_passive");
  request.price_stock_update_policy = required_field<std::string>(in, "price_stock_update_policy");
  request.price_stock_check_enabled = required_field<bool>(in, "price_stock_check_enabled");
  request.price_stock_check_interval_minutes =
      required_field<std::int64_t>(in, "price_stock_check_interval_minutes");
}

XmlSourceDto update_xml_source_missing_policy(const ProfileScope& profile,
                                              const UpdateXmlSourceMissingPolicyRequest& request) {
  profile.ensure_catalog_owner();
  if (request.xml_source_id < 1) throw UserError("Geçerli bir XML kaynağı seçilmeli.");
  // The match is exact and case-sensitive after the trim, and the trimmed word is what gets
  // stored.
  const std::string missing_policy(shared::trim_whitespace(request.missing_product_policy));
  if (missing_policy != "report_only" && missing_policy != "passive_stock_zero_after_grace") {
    throw UserError("Eksik ürün politikası geçersiz.");
  }
  if (request.missing_grace_days < 0 || request.missing_grace_days > 30) {
    throw UserError("Bekleme süresi 0 ile 30 gün arasında olmalı.");
  }
  // Written so that a NaN, which compares false either way, is refused too.
  if (!(request.missing_drop_threshold_percent >= 10 &&
        request.missing_drop_threshold_percent <= 95)) {
    throw UserError("Ani düşüş eşiği %10 ile %95 arasında olmalı.");
  }
  const std::string price_policy(shared::trim_whitespace(request.price_stock_update_policy));
  if (price_policy != "auto_price_stock" && price_policy != "stock_only" &&
      price_policy != "report_only") {
    throw UserError("Fiyat/stok güncelleme politikası geçersiz.");
  }
  // Both ends are allowed; 10080 is 7 * 24 * 60, seven days in minutes. The range applies even
  // when price_stock_check_enabled is false, so a disabled check still needs a valid interval.
  if (request.price_stock_check_interval_minutes < 15 ||
      request.price_stock_check_interval_minutes > 10080) {
    throw UserError("Fiyat/stok kontrol aralığı 15 dakika ile 7 gün arasında olmalı.");
  }
  {
    // The block ends this connection's life before get_xml_source acquires its own, so the call
    // doesn't hold two at once.
    database::PooledConnection connection = profile.db->acquire();
    SQLite::Statement update(*connection, R"sql(
UPDATE xml_sources
SET missing_product_policy = ?1, missing_grace_days = ?2, missing_drop_threshold_percent = ?3,
    missing_send_stock_zero = ?4, missing_auto_passive = ?5, price_stock_update_policy = ?6,
    price_stock_check_enabled = ?7, price_stock_check_interval_minutes = ?8, updated_at = ?9
WHERE id = ?10)sql");
    update.bind(1, missing_policy);
    update.bind(2, request.missing_grace_days);
    update.bind(3, request.missing_drop_threshold_percent);
    update.bind(4, request.missing_send_stock_zero ? 1 : 0);
    update.bind(5, request.missing_auto_passive ? 1 : 0);
    update.bind(6, price_policy);
    update.bind(7, request.price_stock_check_enabled ? 1 : 0);
    update.bind(8, request.price_stock_check_interval_minutes);
    update.bind(9, shared::now_rfc3339());
    update.bind(10, request.xml_source_id);
    update.exec();
  }
  // For an unknown id the UPDATE matches no row and raises no error; this read is what throws the
  // row-not-found error.
  return get_xml_source(profile.db, request.xml_source_id);
}

}  // namespace kalvento::core::feeds
