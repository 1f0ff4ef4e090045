/*
 * Reads recorded price and stock changes, and the event history of a single change, and shapes
 * both for JSON. A list request keeps its absent keys while it is decoded; they become defaults or
 * NULL parameters only when the list is run. One fixed statement then does the filtering, joining
 * and summarizing, and its rows are mapped by column name. Aliases in the SQL, the names used by
 * the mapper and the struct fields therefore have to change together. The history has its own
 * shorter query and a fixed limit.
 */
#include "core/price_stock/change_list.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>

#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/status_words.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::price_stock {
namespace {

// Used as it stands when the request names no limit; it lies within the bounds below.
constexpr std::int64_t kDefaultLimit = 200;
constexpr std::int64_t kMinLimit = 20;
constexpr std::int64_t kMaxLimit = 1000;
// The history takes no limit from the caller.
constexpr int kHistoryLimit = 100;

// A text filter: its trimmed value, or none (no filter) for a blank text and for "all".
std::optional<std::string> text_filter(const std::optional<std::string>& value) {
  // Absent means no filter here. A caller that wants another default for an absent value, as the
  // status filter does, has to decide that before calling.
  if (!value) return std::nullopt;
  std::string trimmed(shared::trim_whitespace(*value));
  // The comparison is exact after trimming: " all " lifts the filter, while "All" is kept and
  // matched as an ordinary value.
  if (trimmed.empty() || trimmed == "all") return std::nullopt;
  return trimmed;
}

// Each filter is skipped when its parameter is NULL. The changes are listed first, so that the
// marketplace summaries are built for the listed products alone, not for every product with a
// sync record. They are walked newest first from the index on their times and the walk stops at
// the limit, so a product is read only for a change that passes the other filters; the source
// filter is the set of the source's product ids, read once from the products' source index. The
// cross join keeps the listed rows outermost: driven from that index instead, the final statement
// would visit every change. A summary has one part per sync record of the product, its statuses in
// Turkish words; its five "last" keys are each the greatest stored value over them, except that
// one marketplace's failure is the product's status and message: a marketplace that took the
// values must not make another's failure read as a success.
const std::string& select_changes_sql() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid. The two placeholders are filled in order, the price and stock status first and the
  // batch status second. In a summary part each optional piece is joined to its separator inside
  // COALESCE: text joined to NULL is NULL, so the separator disappears along with the missing
  // value. The final ORDER BY repeats the one in the listing, because a join does not promise to
  // keep the order of its input.
  static const std::string sql =
      fmt::format(R"sql(
WITH listed AS MATERIALIZED (
  SELECT c.id, c.product_id
  FROM product_changes c
  JOIN products p ON p.id = c.product_id
  WHERE (?1 IS NULL OR c.product_id IN (SELECT id FROM products WHERE xml_source_id = ?1))
    AND (?2 IS NULL OR c.status = ?2) AND (?3 IS NULL OR c.change_type = ?3)
  ORDER BY c.detected_at DESC, c.id DESC
  LIMIT ?4),
summaries AS (
  SELECT product_id,
         group_concat(part, ' | ') AS marketplace_summary,
         CASE WHEN MAX(last_price_stock_status = 'failed') THEN 'failed'
              ELSE MAX(last_price_stock_status) END AS last_price_stock_status,
         COALESCE(MAX(CASE WHEN last_price_stock_status = 'failed'
                           THEN last_price_stock_message END),
                  MAX(last_price_stock_message)) AS last_price_stock_message,
         MAX(last_price_stock_batch_id) AS last_price_stock_batch_id,
         MAX(last_price_stock_batch_status) AS last_price_stock_batch_status,
         MAX(last_price_stock_synced_at) AS last_price_stock_synced_at
  FROM (SELECT y.product_id, y.last_price_stock_status, y.last_price_stock_message,
               y.last_price_stock_batch_id, y.last_price_stock_batch_status,
               y.last_price_stock_synced_at,
               m.name || ': ' || COALESCE({}, 'durum yok')
                 || COALESCE(' / batch ' || {}, '')
                 || COALESCE(' - ' || y.last_price_stock_message, '') AS part
        FROM product_marketplace_syncs y JOIN marketplaces m ON m.id = y.marketplace_id
        WHERE y.product_id IN (SELECT product_id FROM listed)
        ORDER BY y.product_id, y.marketplace_id, y.id)
  GROUP BY product_id)
SELECT c.id, p.xml_source_id, s.name AS xml_source_name, sp.name AS supplier_name,
       c.product_id, p.name AS product_name, c.variant_id, v.sku, v.barcode,
       v.external_variant_code, c.change_type,
       CAST(json_extract(c.old_value, '$.sale_price') AS REAL) AS old_sale_price,
       CAST(json_extract(c.new_value, '$.sale_price') AS REAL) AS new_sale_price,
       CAST(json_extract(c.old_value, '$.stock_quantity') AS INTEGER) AS old_stock_quantity,
       CAST(json_extract(c.new_value, '$.stock_quantity') AS INTEGER) AS new_stock_quantity,
       json_extract(c.old_value, '$.currency') AS old_currency,
       json_extract(c.new_value, '$.currency') AS new_currency,
       c.status, c.detected_at, c.processed_at,
       ms.marketplace_summary, ms.last_price_stock_status, ms.last_price_stock_message,
       ms.last_price_stock_batch_id, ms.last_price_stock_batch_status,
       ms.last_price_stock_synced_at,
       c.queued_job_id,
       CASE WHEN j.id IS NOT NULL THEN j.status ELSE c.queued_job_status END
         AS queued_job_status,
       COALESCE(j.error_message, c.queued_job_message) AS queued_job_message,
       CASE WHEN j.id IS NOT NULL THEN j.updated_at ELSE c.queued_job_updated_at END
         AS queued_job_updated_at,
       j.attempt_count AS queued_job_attempt_count, j.max_attempts AS queued_job_max_attempts
FROM listed l
CROSS JOIN product_changes c ON c.id = l.id
JOIN products p ON p.id = c.product_id
LEFT JOIN product_variants v ON v.id = c.variant_id
LEFT JOIN xml_sources s ON s.id = p.xml_source_id
LEFT JOIN suppliers sp ON sp.id = s.supplier_id
LEFT JOIN jobs j ON j.id = c.queued_job_id
LEFT JOIN summaries ms ON ms.product_id = c.product_id
ORDER BY c.detected_at DESC, c.id DESC)sql",
                  shared::status_word_sql("y.last_price_stock_status"),
                  shared::status_word_sql("y.last_price_stock_batch_status"));
  return sql;
}

// The statement must be standing on a row. Columns are found by name, so their order in the SELECT
// is free, but a renamed alias makes SQLiteCpp throw when the row is read.
XmlPriceStockChangeDto change_from_row(const SQLite::Statement& row) {
  using database::integer_column;
  using database::optional_text_column;
  using database::text_column;
  auto optional_integer = [&](const char* name) {
    return database::optional_int64(row.getColumn(name));
  };
  XmlPriceStockChangeDto change;
  change.id = integer_column(row, "id");
  // Comes from the product rather than from the change, so it shows the source the product belongs
  // to now.
  change.xml_source_id = optional_integer("xml_source_id");
  // The source and its supplier are left joined, so a product without a source is still listed and
  // has neither name.
  change.xml_source_name = optional_text_column(row, "xml_source_name");
  change.supplier_name = optional_text_column(row, "supplier_name");
  change.product_id = integer_column(row, "product_id");
  change.product_name = text_column(row, "product_name");
  // Stored on the change itself, while the three codes after it come from the joined variant. If
  // that variant row is gone, the id can be present and the codes absent.
  change.variant_id = optional_integer("variant_id");
  change.sku = optional_text_column(row, "sku");
  change.barcode = optional_text_column(row, "barcode");
  change.external_variant_code = optional_text_column(row, "external_variant_code");
  change.change_type = text_column(row, "change_type");
  // The query extracts the price from the stored JSON. A JSON null becomes SQL NULL and CAST
  // leaves it NULL, so a missing price does not turn into 0 in the query.
  change.old_sale_price = database::optional_double(row.getColumn("old_sale_price"));
  change.new_sale_price = database::optional_double(row.getColumn("new_sale_price"));
  // Also cast from the stored JSON; these are the values recorded with the change, not the
  // variant's present stock.
  change.old_stock_quantity = optional_integer("old_stock_quantity");
  change.new_stock_quantity = optional_integer("new_stock_quantity");
  change.old_currency = optional_text_column(row, "old_currency");
  change.new_currency = optional_text_column(row, "new_currency");
  change.status = text_column(row, "status");
  change.detected_at = text_column(row, "detected_at");
  change.processed_at = optional_text_column(row, "processed_at");
  // The product's sync records are joined by ' | ' in order of marketplace id. It is NULL when the
  // product has no sync record, since the summaries are left joined.
  change.marketplace_summary = optional_text_column(row, "marketplace_summary");
  // The failure case needs its own branch in the query, because MAX compares text: of 'failed' and
  // 'success' it would pick 'success'.
  change.last_price_stock_status = optional_text_column(row, "last_price_stock_status");
  // Messages of failed records come first. Only when none of them has a message does the greatest
  // message of the other records show.
  change.last_price_stock_message = optional_text_column(row, "last_price_stock_message");
  // This and the next two values are separate maxima, so with several marketplaces they need not
  // come from the same sync record.
  change.last_price_stock_batch_id = optional_text_column(row, "last_price_stock_batch_id");
  change.last_price_stock_batch_status = optional_text_column(row, "last_price_stock_batch_status");
  change.last_price_stock_synced_at = optional_text_column(row, "last_price_stock_synced_at");
  change.queued_job_id = optional_integer("queued_job_id");
  // The job's own row wins while it exists, even with a NULL status. Once it is gone, the copy
  // kept on the change is shown.
  change.queued_job_status = optional_text_column(row, "queued_job_status");
  // Falls back differently from the status: a job row without an error message still lets the
  // message kept on the change through.
  change.queued_job_message = optional_text_column(row, "queued_job_message");
  change.queued_job_updated_at = optional_text_column(row, "queued_job_updated_at");
  // The attempt numbers have no copy on the change, so they are absent when the job row is.
  change.queued_job_attempt_count = optional_integer("queued_job_attempt_count");
  change.queued_job_max_attempts = optional_integer("queued_job_max_attempts");
  return change;
}

}  // namespace

void from_json(const nlohmann::json& in, ListXmlPriceStockChangesRequest& request) {
  using shared::optional_field;
  request.xml_source_id = optional_field<std::int64_t>(in, "xml_source_id");
  // Kept exactly as sent, because an absent status and a blank one lead to different lists.
  request.status = optional_field<std::string>(in, "status");
  request.change_type = optional_field<std::string>(in, "change_type");
  request.limit = optional_field<std::int64_t>(in, "limit");
}

void to_json(nlohmann::ordered_json& out, const XmlPriceStockChangeDto& change) {
  using shared::optional_json;
  // The ordered JSON type keeps the keys in the order written here. Optional fields are written as
  // well, so the set of keys is the same for each change.
  out = {{"id", change.id},
         {"xml_source_id", optional_json(change.xml_source_id)},
         {"xml_source_name", optional_json(change.xml_source_name)},
         {"supplier_name", optional_json(change.supplier_name)},
         {"product_id", change.product_id},
         {"product_name", change.product_name},
         {"variant_id", optional_json(change.variant_id)},
         {"sku", optional_json(change.sku)},
         {"barcode", optional_json(change.barcode)},
         {"external_variant_code", optional_json(change.external_variant_code)},
         {"change_type", change.change_type},
         {"old_sale_price", optional_json(change.old_sale_price)},
         {"new_sale_price", optional_json(change.new_sale_price)},
         {"old_stock_quantity", optional_json(change.old_stock_quantity)},
         {"new_stock_quantity", optional_json(change.new_stock_quantity)},
         {"old_currency", optional_json(change.old_currency)},
         {"new_currency", optional_json(change.new_currency)},
         {"status", change.status},
         {"detected_at", change.detected_at},
         {"processed_at", optional_json(change.processed_at)},
         {"marketplace_summary", optional_json(change.marketplace_summary)},
         {"last_price_stock_status", optional_json(change.last_price_stock_status)},
         {"last_price_stock_message", optional_json(change.last_price_stock_message)},
         {"last_price_stock_batch_id", optional_json(change.last_price_stock_batch_id)},
         {"last_price_stock_batch_status", optional_json(change.last_price_stock_batch_status)},
         {"last_price_stock_synced_at", optional_json(change.last_price_stock_synced_at)},
         {"queued_job_id", optional_json(change.queued_job_id)},
         {"queued_job_status", optional_json(change.queued_job_status)},
         {"queued_job_message", optional_json(change.queued_job_message)},
         {"queued_job_updated_at", optional_json(change.queued_job_updated_at)},
         {"queued_job_attempt_count", optional_json(change.queued_job_attempt_count)},
         {"queued_job_max_attempts", optional_json(change.queued_job_max_attempts)}};
}

void to_json(nlohmann::ordered_json& out, const XmlPriceStockChangeHistoryDto& event) {
  using shared::optional_json;
  // Like the change rows, an event keeps its full set of keys when it has no variant, job,
  // marketplace or batch.
  out = {{"id", event.id},
         {"change_id", event.change_id},
         {"product_id", event.product_id},
         {"variant_id", optional_json(event.variant_id)},
         {"job_id", optional_json(event.job_id)},
         {"marketplace_id", optional_json(event.marketplace_id)},
         {"marketplace_name", optional_json(event.marketplace_name)},
         {"event_type", event.event_type},
         {"status", event.status},
         {"message", optional_json(event.message)},
         {"batch_id", optional_json(event.batch_id)},
         {"batch_status", optional_json(event.batch_status)},
         {"created_at", event.created_at}};
}

std::vector<XmlPriceStockChangeDto> list_xml_price_stock_changes(
    const database::PoolHandle& db, const ListXmlPriceStockChangesRequest& request) {
  // Only an absent status falls back to "pending". A blank text or "all" goes through the filter,
  // comes out empty and lists every status.
  const std::optional<std::string> status =
      request.status ? text_filter(request.status) : std::optional<std::string>("pending");
  // Values out of range are moved to the nearest bound rather than refused: 5 becomes 20 and 5000
  // becomes 1000. A negative limit, which SQLite would read as no limit, also becomes 20.
  const std::int64_t limit =
      request.limit ? std::clamp(*request.limit, kMinLimit, kMaxLimit) : kDefaultLimit;
  // Declared before the statement, so that the statement is finalized before the connection goes
  // back to the pool.
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, select_changes_sql());
  // The parameters are numbered, so one binding serves each place where ?1 appears. An absent
  // source binds NULL, which switches its filter off.
  database::bind_optional(query, 1, request.xml_source_id);
  database::bind_optional(query, 2, status);
  // Unlike the status, an absent change type means no filter.
  database::bind_optional(query, 3, text_filter(request.change_type));
  // The limit applies to the listing step, before the other tables are joined. Those joins match
  // on ids, so they add detail without adding rows.
  query.bind(4, limit);
  std::vector<XmlPriceStockChangeDto> changes;
  while (query.executeStep()) changes.push_back(change_from_row(query));
  return changes;
}

std::vector<XmlPriceStockChangeHistoryDto> list_xml_price_stock_change_history(
    const database::PoolHandle& db, std::int64_t change_id) {
  // Checked before a connection is taken. A positive id that has no events is not an error and
  // gives an empty list.
  if (change_id <= 0) throw UserError("Geçersiz değişim kaydı.");
  database::PooledConnection connection = db->acquire();
  // The left join keeps events that name no marketplace or one whose row is gone. The id settles
  // the order of events that share a creation time.
  SQLite::Statement query(*connection, R"sql(
SELECT h.id, h.change_id, h.product_id, h.variant_id, h.job_id, h.marketplace_id,
       m.name AS marketplace_name, h.event_type, h.status, h.message, h.batch_id, h.batch_status,
       h.created_at
FROM product_change_price_stock_history h
LEFT JOIN marketplaces m ON m.id = h.marketplace_id
WHERE h.change_id = ?1
ORDER BY h.created_at DESC, h.id DESC
LIMIT ?2)sql");
  query.bind(1, change_id);
  query.bind(2, kHistoryLimit);
  using database::integer_column;
  using database::optional_text_column;
  using database::text_column;
  std::vector<XmlPriceStockChangeHistoryDto> events;
  while (query.executeStep()) {
    // Designated initializers must follow the order in which the struct declares its members, so
    // reordering the fields there means reordering them here too.
    events.push_back({.id = integer_column(query, "id"),
                      .change_id = integer_column(query, "change_id"),
                      .product_id = integer_column(query, "product_id"),
                      .variant_id = database::optional_int64(query.getColumn("variant_id")),
                      .job_id = database::optional_int64(query.getColumn("job_id")),
                      .marketplace_id = database::optional_int64(query.getColumn("marketplace_id")),
                      .marketplace_name = optional_text_column(query, "marketplace_name"),
                      .event_type = text_column(query, "event_type"),
                      .status = text_column(query, "status"),
                      .message = optional_text_column(query, "message"),
                      .batch_id = optional_text_column(query, "batch_id"),
                      .batch_status = optional_text_column(query, "batch_status"),
                      .created_at = text_column(query, "created_at")});
  }
  return events;
}

}  // namespace kalvento::core::price_stock
