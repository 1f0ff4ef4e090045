/*
 * Keeps the list of XML feed sources: creates them, changes their product node path, finds one by
 * its URL and reads them with their product, change and import figures. Both reads run the same
 * large SELECT and pass each row through source_from_row, and both writes end in get_xml_source,
 * so callers get the same full picture after a change as from a listing. A new source of type url
 * is first compared with the stored ones by normalized URL, while the URL is stored as typed apart
 * from the trim. Each function takes its own pooled connection and lets it go before calling
 * another one that needs the database.
 */
#include "core/feeds/xml_sources.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/database/sql_values.h"
#include "core/shared/ascii_case.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::feeds {
namespace {

// Each source with its supplier and its products grouped, the other counts read per source. The
// change counts take the price and stock change types only; the latest batch is the newest by
// `started_at`, then id; the active import job is the running one before the pending ones.
//
// The products of a source are counted in its range of a workload index that holds the catalog
// links, without reading a product row. The changes are grouped by their product's source in one
// pass over an index that holds what is counted, before the sources are read: counting them per
// source and status walked every change of that status once for each source. Each change's
// source is read from the narrow index of the products' sources by id: the rows of the products
// table hold every text of the product, and seeking one per change read most of the table.
constexpr const char* kSelectSources = R"sql(
WITH price_stock_changes AS MATERIALIZED (
  SELECT cp.xml_source_id AS source_id,
         SUM(c.status = 'pending') AS pending, SUM(c.status = 'queued') AS queued,
         SUM(c.status = 'failed') AS failed, MAX(c.detected_at) AS last_detected_at
  FROM product_changes c
  JOIN products cp INDEXED BY idx_products_source_by_id ON cp.id = c.product_id
  WHERE c.change_type IN ('price', 'stock', 'price_stock')
  GROUP BY cp.xml_source_id)
SELECT s.id, s.supplier_id, sp.name AS supplier_name, s.name, s.source_type, s.source_url,
       s.file_path, s.product_node_path, s.variant_mode, s.group_code_field, s.is_active,
       COUNT(p.id) AS product_count,
       COUNT(p.local_category_id) AS catalog_category_ready_count,
       COUNT(p.local_brand_id) AS catalog_brand_ready_count,
       COALESCE(SUM(p.local_category_id IS NOT NULL AND p.local_brand_id IS NOT NULL), 0)
         AS catalog_ready_count,
       COUNT(p.id)
         - COALESCE(SUM(p.local_category_id IS NOT NULL AND p.local_brand_id IS NOT NULL), 0)
         AS catalog_pending_count,
       s.last_imported_at, s.missing_product_policy, s.missing_grace_days,
       s.missing_drop_threshold_percent, s.missing_send_stock_zero, s.missing_auto_passive,
       s.price_stock_update_policy, s.price_stock_check_enabled,
       s.price_stock_check_interval_minutes, s.last_price_stock_checked_at,
       (SELECT b.status FROM import_batches b WHERE b.xml_source_id = s.id
        ORDER BY b.started_at DESC, b.id DESC LIMIT 1) AS last_import_status,
       COALESCE((SELECT pending FROM price_stock_changes WHERE source_id = s.id), 0)
         AS pending_price_stock_changes,
       COALESCE((SELECT queued FROM price_stock_changes WHERE source_id = s.id), 0)
         AS queued_price_stock_changes,
       COALESCE((SELECT failed FROM price_stock_changes WHERE source_id = s.id), 0)
         AS failed_price_stock_changes,
       (SELECT last_detected_at FROM price_stock_changes WHERE source_id = s.id)
         AS last_price_stock_change_at,
       (SELECT j.status FROM jobs j
        WHERE j.job_type = 'import_xml' AND j.related_entity_type = 'xml_source'
          AND j.related_entity_id = s.id AND j.status IN ('pending', 'running')
        ORDER BY CASE j.status WHEN 'running' THEN 0 ELSE 1 END, j.created_at, j.id
        LIMIT 1) AS active_import_job_status,
       (SELECT COUNT(*) FROM jobs j
        WHERE j.job_type = 'import_xml' AND j.related_entity_type = 'xml_source'
          AND j.related_entity_id = s.id AND j.status IN ('pending', 'running'))
         AS active_import_job_count,
       COALESCE((SELECT b.total_items FROM import_batches b WHERE b.xml_source_id = s.id
                 ORDER BY b.started_at DESC, b.id DESC LIMIT 1), 0) AS last_import_total_items,
       COALESCE((SELECT b.imported_items FROM import_batches b WHERE b.xml_source_id = s.id
                 ORDER BY b.started_at DESC, b.id DESC LIMIT 1), 0) AS last_import_imported_items,
       COALESCE((SELECT b.failed_items FROM import_batches b WHERE b.xml_source_id = s.id
                 ORDER BY b.started_at DESC, b.id DESC LIMIT 1), 0) AS last_import_failed_items,
       COALESCE((SELECT b.created_items FROM import_batches b WHERE b.xml_source_id = s.id
                 ORDER BY b.started_at DESC, b.id DESC LIMIT 1), 0) AS last_import_created_items,
       COALESCE((SELECT b.updated_items FROM import_batches b WHERE b.xml_source_id = s.id
                 ORDER BY b.started_at DESC, b.id DESC LIMIT 1), 0) AS last_import_updated_items,
       COALESCE((SELECT b.skipped_items FROM import_batches b WHERE b.xml_source_id = s.id
                 ORDER BY b.started_at DESC, b.id DESC LIMIT 1), 0) AS last_import_skipped_items,
       (SELECT b.error_message FROM import_batches b WHERE b.xml_source_id = s.id
        ORDER BY b.started_at DESC, b.id DESC LIMIT 1) AS last_import_message,
       s.created_at, s.updated_at
FROM xml_sources s
JOIN suppliers sp ON sp.id = s.supplier_id
LEFT JOIN products p ON p.xml_source_id = s.id)sql";

// Reads the current row of kSelectSources, so executeStep must have returned true. Columns are
// found by name: the SELECT may be reordered, but an alias renamed there must be renamed here too.
// A column that can be NULL needs the optional reader, as last_imported_at has; the counts need
// none because the query turns a missing value into 0.
XmlSourceDto source_from_row(const SQLite::Statement& row) {
  using database::integer_column;
  using database::optional_text_column;
  using database::text_column;
  XmlSourceDto source;
  source.id = integer_column(row, "id");
  source.supplier_id = integer_column(row, "supplier_id");
  source.supplier_name = text_column(row, "supplier_name");
  source.name = text_column(row, "name");
  source.source_type = text_column(row, "source_type");
  source.source_url = optional_text_column(row, "source_url");
  source.file_path = optional_text_column(row, "file_path");
  source.product_node_path = optional_text_column(row, "product_node_path");
  source.variant_mode = text_column(row, "variant_mode");
  source.group_code_field = optional_text_column(row, "group_code_field");
  source.is_active = integer_column(row, "is_active");
  // The LEFT JOIN gives a source without products one row whose p.id is NULL, and COUNT skips
  // NULLs, so such a source shows 0 and not 1.
  source.product_count = integer_column(row, "product_count");
  source.catalog_category_ready_count = integer_column(row, "catalog_category_ready_count");
  source.catalog_brand_ready_count = integer_column(row, "catalog_brand_ready_count");
  // Counts products with both links, so it can be lower than either single count. With 10
  // products, 7 with a category, 6 with a brand and 5 with both, this is 5 and
  // catalog_pending_count is 10 - 5 = 5.
  source.catalog_ready_count = integer_column(row, "catalog_ready_count");
  source.catalog_pending_count = integer_column(row, "catalog_pending_count");
  source.last_imported_at = optional_text_column(row, "last_imported_at");
  source.missing_product_policy = text_column(row, "missing_product_policy");
  source.missing_grace_days = integer_column(row, "missing_grace_days");
  source.missing_drop_threshold_percent =
      database::real_column(row, "missing_drop_threshold_percent");
  source.missing_send_stock_zero = integer_column(row, "missing_send_stock_zero");
  source.missing_auto_passive = integer_column(row, "missing_auto_passive");
  source.price_stock_update_policy = text_column(row, "price_stock_update_policy");
  source.price_stock_check_enabled = integer_column(row, "price_stock_check_enabled");
  source.price_stock_check_interval_minutes =
      integer_column(row, "price_stock_check_interval_minutes");
  source.last_price_stock_checked_at = optional_text_column(row, "last_price_stock_checked_at");
  // Has no value when the source has no import batch.
  source.last_import_status = optional_text_column(row, "last_import_status");
  source.pending_price_stock_changes = integer_column(row, "pending_price_stock_changes");
  source.queued_price_stock_changes = integer_column(row, "queued_price_stock_changes");
  source.failed_price_stock_changes = integer_column(row, "failed_price_stock_changes");
  // Unlike the three counts before it, this has no fallback in the query, so a source without
  // price or stock changes has no value here.
  source.last_price_stock_change_at = optional_text_column(row, "last_price_stock_change_at");
  // With one running and two pending import jobs the status is "running" and the count is 3; with
  // no such job there is no status and the count is 0.
  source.active_import_job_status = optional_text_column(row, "active_import_job_status");
  source.active_import_job_count = integer_column(row, "active_import_job_count");
  // These totals are 0 both for a source without a batch and for a batch that handled nothing;
  // last_import_status tells the two apart.
  source.last_import_total_items = integer_column(row, "last_import_total_items");
  source.last_import_imported_items = integer_column(row, "last_import_imported_items");
  source.last_import_failed_items = integer_column(row, "last_import_failed_items");
  source.last_import_created_items = integer_column(row, "last_import_created_items");
  source.last_import_updated_items = integer_column(row, "last_import_updated_items");
  source.last_import_skipped_items = integer_column(row, "last_import_skipped_items");
  source.last_import_message = optional_text_column(row, "last_import_message");
  source.created_at = text_column(row, "created_at");
  source.updated_at = text_column(row, "updated_at");
  return source;
}

// The accepted spellings, compared exactly and case-sensitively by create_xml_source. Its error
// text lists the same four words, so a new mode has to be added in both places.
constexpr std::array<std::string_view, 4> kVariantModes = {"single", "nested", "grouped_rows",
                                                           "auto"};

// Returns a view into the caller's text, which must outlive it. Text made only of slashes comes
// back empty, and the empty check keeps back() from being called on nothing.
std::string_view without_trailing_slashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

}  // namespace

// Writes the same fields that source_from_row fills. ordered_json keeps the keys in the order
// given here, so moving a line changes the output.
void to_json(nlohmann::ordered_json& out, const XmlSourceDto& source) {
  using shared::optional_json;
  out = {{"id", source.id},
         {"supplier_id", source.supplier_id},
         {"supplier_name", source.supplier_name},
         {"name", source.name},
         {"source_type", source.source_type},
         {"source_url", optional_json(source.source_url)},
         {"file_path", optional_json(source.file_path)},
         {"product_node_path", optional_json(source.product_node_path)},
         {"variant_mode", source.variant_mode},
         {"group_code_field", optional_json(source.group_code_field)},
         {"is_active", source.is_active},
         {"product_count", source.product_count},
         {"catalog_category_ready_count", source.catalog_category_ready_count},
         {"catalog_brand_ready_count", source.catalog_brand_ready_count},
         {"catalog_ready_count", source.catalog_ready_count},
         {"catalog_pending_count", source.catalog_pending_count},
         {"last_imported_at", optional_json(source.last_imported_at)},
         {"missing_product_policy", source.missing_product_policy},
         {"missing_grace_days", source.missing_grace_days},
         {"missing_drop_threshold_percent", source.missing_drop_threshold_percent},
         {"missing_send_stock_zero", source.missing_send_stock_zero},
         {"missing_auto_passive", source.missing_auto_passive},
         {"price_stock_update_policy", source.price_stock_update_policy},
         {"price_stock_check_enabled", source.price_stock_check_enabled},
         {"price_stock_check_interval_minutes", source.price_stock_check_interval_minutes},
         {"last_price_stock_checked_at", optional_json(source.last_price_stock_checked_at)},
         {"last_import_status", optional_json(source.last_import_status)},
         {"pending_price_stock_changes", source.pending_price_stock_changes},
         {"queued_price_stock_changes", source.queued_price_stock_changes},
         {"failed_price_stock_changes", source.failed_price_stock_changes},
         {"last_price_stock_change_at", optional_json(source.last_price_stock_change_at)},
         {"active_import_job_status", optional_json(source.active_import_job_status)},
         {"active_import_job_count", source.active_import_job_count},
         {"last_import_total_items", source.last_import_total_items},
         {"last_import_imported_items", source.last_import_imported_items},
         {"last_import_failed_items", source.last_import_failed_items},
         {"last_import_created_items", source.last_import_created_items},
         {"last_import_updated_items", source.last_import_updated_items},
         {"last_import_skipped_items", source.last_import_skipped_items},
         {"last_import_message", optional_json(source.last_import_message)},
         {"created_at", source.created_at},
         {"updated_at", source.updated_at}};
}

// The URL and the file path are both optional at this point because which of them is needed
// depends on source_type; create_xml_source decides that once all fields are read.
void from_json(const nlohmann::json& in, CreateXmlSourceRequest& request) {
  using shared::optional_field;
  using shared::required_field;
  request.supplier_id = required_field<std::int64_t>(in, "supplier_id");
  request.name = required_field<std::string>(in, "name");
  request.source_type = required_field<std::string>(in, "source_type");
  request.source_url = optional_field<std::string>(in, "source_url");
  request.file_path = optional_field<std::string>(in, "file_path");
  request.product_node_path = optional_field<std::string>(in, "product_node_path");
  request.variant_mode = required_field<std::string>(in, "variant_mode");
  request.group_code_field = optional_field<std::string>(in, "group_code_field");
}

// The path is taken as sent; update_xml_source_product_node_path trims it and refuses a blank one.
void from_json(const nlohmann::json& in, UpdateXmlSourceProductNodePathRequest& request) {
  request.xml_source_id = shared::required_field<std::int64_t>(in, "xml_source_id");
  request.product_node_path = shared::required_field<std::string>(in, "product_node_path");
}

std::vector<XmlSourceDto> list_xml_sources(const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  // The join yields one row per product, so GROUP BY s.id is what makes one row per source;
  // without it the counts would fold all sources into a single row. The id settles the order of
  // sources with the same created_at.
  SQLite::Statement query(*connection, std::string(kSelectSources) +
                                           " GROUP BY s.id ORDER BY s.created_at DESC, s.id DESC");
  std::vector<XmlSourceDto> sources;
  while (query.executeStep()) sources.push_back(source_from_row(query));
  return sources;
}

XmlSourceDto get_xml_source(const database::PoolHandle& db, std::int64_t id) {
  database::PooledConnection connection = db->acquire();
  // GROUP BY is needed even for a single id: an aggregate query without it returns one row also
  // when nothing matches, so an unknown id would give a row of NULLs and the not-found check below
  // would never fire.
  SQLite::Statement query(*connection,
                          std::string(kSelectSources) + " WHERE s.id = ?1 GROUP BY s.id");
  query.bind(1, id);
  // The query joins suppliers with an inner JOIN, so a source whose supplier row doesn't exist
  // ends here too, just like an unknown id.
  if (!query.executeStep()) database::throw_row_not_found();
  return source_from_row(query);
}

// Checks run from cheap to costly: the name, the type with its matching location, the variant
// mode, and only then the duplicate search, which reads the stored URL sources. The first failure
// throws, before the INSERT.
XmlSourceDto create_xml_source(const ProfileScope& profile, const CreateXmlSourceRequest& request) {
  profile.ensure_catalog_owner();
  const auto name = shared::trimmed_non_empty(request.name);
  if (!name) throw UserError("XML kaynak adi bos olamaz.");
  // Only spaces are forgiven: " url " is accepted, "URL" is refused.
  const std::string source_type(shared::trim_whitespace(request.source_type));
  // Both locations are trimmed and stored whatever the type is; only the one belonging to the type
  // is mandatory. A URL kept on a file source takes no part in the duplicate search, which looks
  // at url sources only.
  const auto source_url = shared::trimmed_non_empty(request.source_url);
  const auto file_path = shared::trimmed_non_empty(request.file_path);
  if (source_type == "url") {
    if (!source_url) throw UserError("URL tipi kaynak icin XML URL zorunludur.");
  } else if (source_type == "file") {
    if (!file_path) throw UserError("Dosya tipi kaynak icin dosya yolu zorunludur.");
  } else {
    throw UserError("XML kaynak tipi url veya file olmali.");
  }
  const std::string variant_mode(shared::trim_whitespace(request.variant_mode));
  if (std::find(kVariantModes.begin(), kVariantModes.end(), variant_mode) == kVariantModes.end()) {
    throw UserError("Varyant modu single, nested, grouped_rows veya auto olmali.");
  }
  // The type check above has already thrown for a url source without a URL, so source_url can be
  // dereferenced here. File sources skip the search, so the same file path may be used by several
  // sources.
  if (source_type == "url") {
    const auto existing =
        find_existing_xml_source_by_url(profile.db, normalize_xml_source_url(*source_url));
    if (existing) {
      throw UserError(fmt::format(
          "Bu XML URL zaten '{}' kaynağı olarak ekli. Yeni oturum oluşturulmadı.", existing->name));
    }
  }
  // Bound once as ?9 and used for both created_at and updated_at, so the two are equal on a new
  // source.
  const std::string now = shared::now_rfc3339();
  std::int64_t id = 0;
  {
    database::PooledConnection connection = profile.db->acquire();
    // Columns left out here, such as is_active, the missing-product policies and the price and
    // stock check settings, take the table's defaults; get_xml_source below brings them back to
    // the caller.
    SQLite::Statement insert(*connection, R"sql(
INSERT INTO xml_sources (supplier_id, name, source_type, source_url, file_path, product_node_path,
                         variant_mode, group_code_field, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9))sql");
    insert.bind(1, request.supplier_id);
    insert.bind(2, *name);
    insert.bind(3, source_type);
    // Stores the trimmed URL and not its normalized form, so the letter case and final slashes the
    // user typed are kept. The search normalizes stored URLs each time it compares them.
    database::bind_optional(insert, 4, source_url);
    database::bind_optional(insert, 5, file_path);
    database::bind_optional(insert, 6, shared::trimmed_non_empty(request.product_node_path));
    insert.bind(7, variant_mode);
    database::bind_optional(insert, 8, shared::trimmed_non_empty(request.group_code_field));
    insert.bind(9, now);
    insert.exec();
    // The last rowid belongs to the connection that made the insert, so it is read before the
    // block gives that connection up.
    id = connection->getLastInsertRowid();
  }
  return get_xml_source(profile.db, id);
}

// Replaces the path but can't clear it: a blank one is refused here, while create_xml_source
// stores a blank one as none.
XmlSourceDto update_xml_source_product_node_path(
    const ProfileScope& profile, const UpdateXmlSourceProductNodePathRequest& request) {
  profile.ensure_catalog_owner();
  const auto path = shared::trimmed_non_empty(request.product_node_path);
  if (!path) throw UserError("Ürün node path bos olamaz.");
  {
    database::PooledConnection connection = profile.db->acquire();
    SQLite::Statement update(
        *connection,
        "UPDATE xml_sources SET product_node_path = ?1, updated_at = ?2 WHERE id = ?3");
    update.bind(1, *path);
    update.bind(2, shared::now_rfc3339());
    update.bind(3, request.xml_source_id);
    // Doesn't fail when the id is unknown, since the UPDATE then changes no row; the read after
    // the block throws the row-not-found error.
    update.exec();
  }
  return get_xml_source(profile.db, request.xml_source_id);
}

// Builds the form in which two spellings of one URL compare equal: scheme and host in ASCII
// lowercase, the path's letter case kept, outer spaces and final slashes dropped. Scheme HTTP,
// host ABC and path Feed/A/ become http, abc and Feed/A. The result serves comparison only;
// changing a rule here changes which sources count as duplicates.
std::string normalize_xml_source_url(std::string_view url) {
  const std::string_view trimmed = shared::trim_whitespace(url);
  const std::size_t separator = trimmed.find("://");
  // Without a scheme the host can't be told from a path, so the letter case stays and two such
  // texts differing only in case are not equal.
  if (separator == std::string_view::npos) return std::string(without_trailing_slashes(trimmed));
  std::string normalized = shared::ascii_lowercase(trimmed.substr(0, separator)) + "://";
  // The 3 skips the separator "://". When nothing follows it, the start equals the length, for
  // which substr gives an empty view and doesn't throw.
  const std::string_view rest = trimmed.substr(separator + 3);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    normalized += shared::ascii_lowercase(rest);
  } else {
    // Only the part before the first slash is lowercased; the path is left alone because servers
    // may treat its letter case as significant.
    normalized += shared::ascii_lowercase(rest.substr(0, slash));
    const std::string_view path = without_trailing_slashes(rest.substr(slash + 1));
    // The slash is added back only before a non-empty path, so a host with a bare final slash
    // gives the same text as the host alone.
    if (!path.empty()) normalized.append("/").append(path);
  }
  // Path and host have no final slash left by now, so this matters only when both are empty:
  // scheme HTTP with nothing after the separator ends as "http:".
  return std::string(without_trailing_slashes(normalized));
}

// Expects normalized_url to come from normalize_xml_source_url; raw text would miss matches that
// differ only in case or final slashes. The comparison can't use an index on the stored text, so
// url sources are read one by one until the first match.
std::optional<ExistingXmlSourceDto> find_existing_xml_source_by_url(
    const database::PoolHandle& db, std::string_view normalized_url) {
  database::PooledConnection connection = db->acquire();
  // Ordering by id makes the result repeatable: when several stored URLs normalize alike, the
  // source with the lowest id is returned. There is no filter on is_active, so an inactive source
  // also blocks its URL from being added again.
  SQLite::Statement query(*connection, R"sql(
SELECT id, name, source_url FROM xml_sources
WHERE source_type = 'url' AND source_url IS NOT NULL ORDER BY id)sql");
  while (query.executeStep()) {
    ExistingXmlSourceDto existing{database::integer_column(query, "id"),
                                  database::text_column(query, "name"),
                                  database::optional_text_column(query, "source_url")};
    // The query leaves out rows with a NULL source_url, which is what allows the dereference;
    // dropping that condition would break it.
    if (normalize_xml_source_url(*existing.source_url) == normalized_url) return existing;
  }
  return std::nullopt;
}

}  // namespace kalvento::core::feeds
