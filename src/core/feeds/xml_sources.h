#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"
#include "core/profile_scope.h"

namespace kalvento::core::feeds {

// One feed source with its settings, its policies and the live counts of its products, changes,
// import jobs and latest import batch, as the feed screens show it.
struct XmlSourceDto {
  std::int64_t id = 0;
  std::int64_t supplier_id = 0;
  std::string supplier_name;
  std::string name;
  std::string source_type;
  std::optional<std::string> source_url;
  std::optional<std::string> file_path;
  std::optional<std::string> product_node_path;
  std::string variant_mode;
  std::optional<std::string> group_code_field;
  std::int64_t is_active = 1;
  std::int64_t product_count = 0;
  std::int64_t catalog_category_ready_count = 0;
  std::int64_t catalog_brand_ready_count = 0;
  std::int64_t catalog_ready_count = 0;
  std::int64_t catalog_pending_count = 0;
  std::optional<std::string> last_imported_at;
  std::string missing_product_policy;
  std::int64_t missing_grace_days = 0;
  double missing_drop_threshold_percent = 0;
  std::int64_t missing_send_stock_zero = 0;
  std::int64_t missing_auto_passive = 0;
  std::string price_stock_update_policy;
  std::int64_t price_stock_check_enabled = 0;
  std::int64_t price_stock_check_interval_minutes = 0;
  std::optional<std::string> last_price_stock_checked_at;
  std::optional<std::string> last_import_status;
  std::int64_t pending_price_stock_changes = 0;
  std::int64_t queued_price_stock_changes = 0;
  std::int64_t failed_price_stock_changes = 0;
  std::optional<std::string> last_price_stock_change_at;
  std::optional<std::string> active_import_job_status;
  std::int64_t active_import_job_count = 0;
  std::int64_t last_import_total_items = 0;
  std::int64_t last_import_imported_items = 0;
  std::int64_t last_import_failed_items = 0;
  std::int64_t last_import_created_items = 0;
  std::int64_t last_import_updated_items = 0;
  std::int64_t last_import_skipped_items = 0;
  // The last batch's failure, or the warnings of one that ran through.
  std::optional<std::string> last_import_message;
  std::string created_at;
  std::string updated_at;
};

void to_json(nlohmann::ordered_json& out, const XmlSourceDto& source);

struct CreateXmlSourceRequest {
  std::int64_t supplier_id = 0;
  std::string name;
  std::string source_type;
  std::optional<std::string> source_url;
  std::optional<std::string> file_path;
  std::optional<std::string> product_node_path;
  std::string variant_mode;
  std::optional<std::string> group_code_field;
};

struct UpdateXmlSourceProductNodePathRequest {
  std::int64_t xml_source_id = 0;
  std::string product_node_path;
};

void from_json(const nlohmann::json& in, CreateXmlSourceRequest& request);
void from_json(const nlohmann::json& in, UpdateXmlSourceProductNodePathRequest& request);

// Every source whose supplier row exists, newest first (by `created_at`, then id).
std::vector<XmlSourceDto> list_xml_sources(const database::PoolHandle& db);

// One source as the list shows it; the data layer's row-not-found error when there is none, or
// when its supplier row is missing.
XmlSourceDto get_xml_source(const database::PoolHandle& db, std::int64_t id);

// Creates a "url" or "file" source with the default policies, after checking its texts and, for a
// URL, that no URL source has the same address (compared by normalize_xml_source_url).
XmlSourceDto create_xml_source(const ProfileScope& profile, const CreateXmlSourceRequest& request);

// Stores the trimmed product node path ("Ürün node path bos olamaz." when blank).
XmlSourceDto update_xml_source_product_node_path(
    const ProfileScope& profile, const UpdateXmlSourceProductNodePathRequest& request);

// A feed address in the form compared for duplicates, never stored: trimmed, scheme and host in
// ASCII lower case, trailing slashes dropped; path, query and fragment keep their case. A text
// without "://" only loses its surrounding blanks and trailing slashes.
std::string normalize_xml_source_url(std::string_view url);

// A URL source already holding a feed address.
struct ExistingXmlSourceDto {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> source_url;
};

// The URL source (lowest id first) whose normalized address equals `normalized_url`.
std::optional<ExistingXmlSourceDto> find_existing_xml_source_by_url(
    const database::PoolHandle& db, std::string_view normalized_url);

}  // namespace kalvento::core::feeds
