/*
 * Carries a detected price or stock change through its life in `product_changes`: inserted as
 * pending, marked queued after an import or by hand, then ended as completed or failed when the
 * marketplaces have answered. Queueing with a job and the marketplaces' answers also add history
 * rows, and a change's end is worked out from those rows over the product's listings, not from the
 * latest answer alone. History therefore has to be written before the standing is read. No
 * function here opens a transaction, so writes that belong together are atomic only inside one the
 * caller opened.
 */
#include "core/price_stock/change_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/database/sql_values.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::price_stock {

DetectedChangeWriter::DetectedChangeWriter(SQLite::Database& db)
    : insert_(db, R"sql(
INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                             detected_at, status)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'pending'))sql") {}

void DetectedChangeWriter::record_if_changed(std::int64_t product_id, std::int64_t variant_id,
                                             const VariantPriceStock& before,
                                             const VariantPriceStock& after,
                                             const std::string& now) {
  // The type also decides later which submissions carry the change, since carried_changes selects
  // by it.
  const std::optional<std::string> change = price_stock_change_type(before, after);
  if (!change) return;
  // tryReset does not throw the error of an earlier failed insert again, as reset would, so one
  // failed row does not block the next record.
  insert_.tryReset();
  insert_.bind(1, product_id);
  insert_.bind(2, variant_id);
  insert_.bind(3, *change);
  insert_.bind(4, price_stock_json(before));
  insert_.bind(5, price_stock_json(after));
  insert_.bind(6, now);
  insert_.exec();
  // Reached only after the insert succeeded; the set holds a product once even when several of its
  // variants changed.
  changed_products_.insert(product_id);
}

// `change_types` becomes part of the statement text, so it must be an SQL condition that names its
// columns through the alias `c`. Changes of a product without a listing stay pending.
void mark_changes_auto_queued(SQLite::Database& db, const char* change_types,
                              const std::map<std::int64_t, std::int64_t>& product_jobs,
                              const std::string& now) {
  SQLite::Statement mark(db, fmt::format(R"sql(
UPDATE product_changes AS c
SET status = 'queued', processed_at = ?2, queued_job_id = ?3, queued_job_status = 'pending',
    queued_job_message = NULL, queued_job_updated_at = ?2
WHERE c.product_id = ?1 AND c.status = 'pending' AND {}
  AND EXISTS (SELECT 1 FROM product_marketplace_syncs s WHERE s.product_id = c.product_id))sql",
                                         change_types));
  // Selects by status, not by the rows just marked: a change queued earlier gets a row naming the
  // new job too, while its own `queued_job_id` stays as it was.
  SQLite::Statement history(db, R"sql(
INSERT INTO product_change_price_stock_history
  (change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
   batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?2, NULL, 'auto_queued', 'pending',
       'XML import sonrası fiyat/stok job''u otomatik kuyruğa alındı.', NULL, NULL, ?3
FROM product_changes
WHERE product_id = ?1 AND status = 'queued'
  AND change_type IN ('price', 'stock', 'price_stock')
ORDER BY id)sql");
  for (const auto& [product_id, job_id] : product_jobs) {
    // The update runs before the history insert, which finds its changes by the status 'queued'
    // set here. With the entry 7 → 31, product 7's pending changes first take job 31, then its
    // queued ones get a row for job 31.
    mark.reset();
    mark.bind(1, product_id);
    mark.bind(2, now);
    mark.bind(3, job_id);
    mark.exec();
    history.reset();
    history.bind(1, product_id);
    history.bind(2, job_id);
    history.bind(3, now);
    history.exec();
  }
}

// The update accepts failed changes as well as pending ones, so a failed change can be sent again;
// COALESCE leaves `queued_job_id` alone when no job is bound.
SelectedChangeMarker::SelectedChangeMarker(SQLite::Database& db)
    : mark_(db, R"sql(
UPDATE product_changes
SET status = 'queued', processed_at = ?2, queued_job_id = COALESCE(?3, queued_job_id),
    queued_job_status = 'pending', queued_job_message = NULL, queued_job_updated_at = ?2
WHERE id = ?1 AND status IN ('pending', 'failed')
  AND EXISTS (SELECT 1 FROM product_marketplace_syncs y
              WHERE y.product_id = product_changes.product_id))sql"),
      history_(db, R"sql(
INSERT INTO product_change_price_stock_history
  (change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
   batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?2, NULL, 'queued', 'pending',
       'Fiyat/stok job''u kuyruğa alındı.', NULL, NULL, ?3
FROM product_changes WHERE id = ?1)sql") {}

void SelectedChangeMarker::mark_queued(std::int64_t change_id, std::optional<std::int64_t> job_id,
                                       const std::string& now) {
  mark_.reset();
  mark_.bind(1, change_id);
  mark_.bind(2, now);
  database::bind_optional(mark_, 3, job_id);
  mark_.exec();
  // Without a job there is no submission to log, so the history stays as it is.
  if (!job_id) return;
  history_.reset();
  history_.bind(1, change_id);
  history_.bind(2, *job_id);
  history_.bind(3, now);
  history_.exec();
}

// Any scope but "stock_only" counts as sending prices. For example, "price_stock" with zero stock
// gives prices true and stock false, and "stock_only" with zero stock gives false for both.
SentValues sent_values(const std::string& scope, bool zero_stock) {
  return {scope != "stock_only", !zero_stock};
}

// The arguments are pasted in as SQL, such as `c.id` and `?2`, and must not rely on the alias `w`,
// which the subquery takes for itself. The event filter leaves out queueing rows, and the highest
// id is the newest event. A NULL result matches no comparison with a status.
std::string change_state_at_sql(std::string_view change_id, std::string_view marketplace_id) {
  return fmt::format(R"sql((SELECT w.status FROM product_change_price_stock_history w
 WHERE w.change_id = {} AND w.marketplace_id = {}
   AND w.event_type IN ('submitted', 'batch_result', 'failed')
 ORDER BY w.id DESC LIMIT 1))sql",
                     change_id, marketplace_id);
}

namespace {

struct CarriedChange {
  std::int64_t id = 0;
  std::optional<std::int64_t> variant_id;
};

// The changes a marketplace's word is about (see record_marketplace_outcome).
std::vector<CarriedChange> carried_changes(SQLite::Database& db, std::int64_t product_id,
                                           const MarketplaceOutcome& outcome, SentValues sent) {
  std::string sql;
  if (outcome.event_type == "batch_result") {
    // The batch's changes are those whose newest word at this marketplace is still 'pending';
    // `sent` plays no part here.
    sql = fmt::format(
        "SELECT id, variant_id FROM product_changes c WHERE c.product_id = ?1 AND {} = 'pending'",
        change_state_at_sql("c.id", "?2"));
  } else {
    // When stock 0 was sent with new prices, only pure 'price' changes are carried: a
    // 'price_stock' change would still have its stock unsent.
    const char* types = sent.stock    ? "'price', 'stock', 'price_stock'"
                        : sent.prices ? "'price'"
                                      : nullptr;
    if (!types) return {};
    // A failed change is taken up only if this marketplace's own newest word on it is a failure;
    // one that failed elsewhere alone is left out.
    sql = fmt::format(R"sql(
SELECT id, variant_id FROM product_changes c
WHERE c.product_id = ?1 AND c.change_type IN ({})
  AND (c.status = 'queued' OR (c.status = 'failed' AND {} = 'failed')))sql",
                      types, change_state_at_sql("c.id", "?2"));
  }
  SQLite::Statement query(db, sql);
  database::bind_values(query, product_id, outcome.marketplace_id);
  // The rows are read to the end before the caller writes, so its inserts and updates cannot alter
  // the selection midway.
  std::vector<CarriedChange> changes;
  while (query.executeStep()) {
    changes.push_back(
        {query.getColumn(0).getInt64(), database::optional_int64(query.getColumn(1))});
  }
  return changes;
}

// The word a carried change takes: its variant's own, else the outcome's.
MarketplaceWord word_for(const MarketplaceOutcome& outcome, const CarriedChange& change) {
  if (change.variant_id) {
    if (const auto found = outcome.variant_words.find(*change.variant_id);
        found != outcome.variant_words.end()) {
      return found->second;
    }
  }
  return {outcome.status, outcome.message};
}

// standing_of counts exactly these three words, so any other would leave a listing out of every
// count.
bool is_known_status(const std::string& status) {
  return status == "success" || status == "pending" || status == "failed";
}

// Where a carried change stands over every marketplace it is listed on, after this word.
struct ChangeStanding {
  bool open = false;
  bool failed = false;
  bool done = false;
  // The newest failure: its word and the job it came with, and whether that job failed itself.
  std::string failure_message;
  // 0 stands for no job, which is also what a NULL column reads as.
  std::int64_t failure_job = 0;
  bool failure_of_job = false;
};

// Asks the history for the newest word at each marketplace where the product is listed and counts
// the listings by word. A listing the change never reached gives NULL and enters no count. The job
// that brought the current word is excluded from the waiting jobs, or it would hold its own change
// open while it runs. The left join keeps the row when nothing has failed.
ChangeStanding standing_of(SQLite::Database& db, std::int64_t change_id, std::int64_t job_id) {
  SQLite::Statement query(db, fmt::format(R"sql(
SELECT
  EXISTS (SELECT 1 FROM jobs j
          WHERE j.job_type = 'sync_price_stock' AND j.status IN ('pending', 'running')
            AND j.related_entity_type = 'product' AND j.related_entity_id = c.product_id
            AND j.id != ?2),
  (SELECT COUNT(*) FROM product_marketplace_syncs y
   WHERE y.product_id = c.product_id AND {0} = 'pending'),
  (SELECT COUNT(*) FROM product_marketplace_syncs y
   WHERE y.product_id = c.product_id AND {0} = 'failed'),
  (SELECT COUNT(*) FROM product_marketplace_syncs y
   WHERE y.product_id = c.product_id AND {0} = 'success'),
  f.message, f.job_id, f.event_type = 'failed'
FROM product_changes c
LEFT JOIN (SELECT h.change_id, h.message, h.job_id, h.event_type
           FROM product_change_price_stock_history h
           WHERE h.change_id = ?1 AND h.status = 'failed'
             AND h.event_type IN ('submitted', 'batch_result', 'failed')
           ORDER BY h.id DESC LIMIT 1) f ON f.change_id = c.id
WHERE c.id = ?1)sql",
                                          change_state_at_sql("c.id", "y.marketplace_id")));
  database::bind_values(query, change_id, job_id);
  ChangeStanding standing;
  if (!query.executeStep()) return standing;
  standing.open = query.getColumn(0).getInt() != 0 || query.getColumn(1).getInt64() > 0;
  standing.failed = query.getColumn(2).getInt64() > 0;
  standing.done = query.getColumn(3).getInt64() > 0;
  standing.failure_message = query.getColumn(4).getString();
  standing.failure_job = query.getColumn(5).getInt64();
  standing.failure_of_job = query.getColumn(6).getInt() != 0;
  return standing;
}

// With `replace_job` the change takes the given job; otherwise the job only fills an empty
// `queued_job_id`. The result is added to `new_value` under its own key, so the detected values
// stay, and json() stores it as an object instead of a quoted string.
void end_change(SQLite::Database& db, std::int64_t change_id, const std::string& status,
                const std::string& message, std::int64_t job_id, bool replace_job,
                const std::string& now) {
  const std::string result =
      nlohmann::ordered_json{{"message", message}, {"status", status}}.dump();
  database::execute(db, R"sql(
UPDATE product_changes
SET status = ?1, processed_at = ?2,
    queued_job_id = CASE WHEN ?7 THEN ?3 ELSE COALESCE(queued_job_id, ?3) END,
    queued_job_status = ?1, queued_job_message = ?4, queued_job_updated_at = ?2,
    new_value = json_set(COALESCE(new_value, '{}'), '$.marketplace_result', json(?5))
WHERE id = ?6)sql",
                    status, now, job_id != 0 ? std::optional<std::int64_t>(job_id) : std::nullopt,
                    message, result, change_id, replace_job ? 1 : 0);
}

}  // namespace

void record_marketplace_outcome(SQLite::Database& db, std::int64_t product_id,
                                const MarketplaceOutcome& outcome, SentValues sent) {
  // Checked before the first write, variant words included, so a refused outcome leaves no rows
  // behind.
  const bool known =
      is_known_status(outcome.status) &&
      std::all_of(outcome.variant_words.begin(), outcome.variant_words.end(),
                  [](const auto& entry) { return is_known_status(entry.second.status); });
  if (!known) throw UserError("Desteklenmeyen fiyat/stok değişim durumu.");
  // Fixed before the history loop: for a batch result the new rows replace the 'pending' word by
  // which the changes are found.
  const std::vector<CarriedChange> carried = carried_changes(db, product_id, outcome, sent);
  const std::string now = shared::now_rfc3339();
  SQLite::Statement history(db, R"sql(
INSERT INTO product_change_price_stock_history (
  change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
  batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9
FROM product_changes WHERE id = ?1)sql");
  // These rows must exist before the second loop, because standing_of reads this outcome back from
  // them.
  for (const CarriedChange& change : carried) {
    const MarketplaceWord word = word_for(outcome, change);
    history.reset();
    database::bind_values(history, change.id, outcome.job_id, outcome.marketplace_id,
                          outcome.event_type, word.status, word.message, outcome.batch_id,
                          outcome.batch_status, now);
    history.exec();
  }
  for (const CarriedChange& change : carried) {
    const std::int64_t id = change.id;
    // Open wins over failed, and failed over done. With one listing at 'success' and another at
    // 'pending' the change stays queued; once the second turns 'failed' and no other job waits, it
    // ends failed. If none of the three holds, the row is left alone.
    const ChangeStanding standing = standing_of(db, id, outcome.job_id);
    if (standing.open) {
      // A change sent again after it failed is on its way once more.
      database::execute(db,
                        "UPDATE product_changes SET status = 'queued' "
                        "WHERE id = ?1 AND status = 'failed'",
                        id);
    } else if (standing.failed) {
      // Only a failure of the job itself puts that job on the change; after a refused submission
      // or batch the change keeps the job it has.
      end_change(db, id, "failed", standing.failure_message, standing.failure_job,
                 standing.failure_of_job && standing.failure_job != 0, now);
    } else if (standing.done) {
      // A direct answer is the marketplace's word on the whole submission; a batch result's
      // message says how the batch, or the variant's item in it, ended.
      end_change(db, id, "completed",
                 outcome.event_type == "submitted" ? "Fiyat/stok değişimi pazaryerine gönderildi."
                                                   : word_for(outcome, change).message,
                 outcome.job_id, false, now);
    }
  }
}

// Touches only changes whose `queued_job_id` is this job. The history row carries the marketplace,
// so a later submission there finds the change again as failed at that marketplace.
void end_changes_of_unsent_job(SQLite::Database& db, std::int64_t job_id,
                               std::int64_t marketplace_id, const std::string& note,
                               const std::string& now) {
  // Inserted before the update, which ends the 'queued' status this selection depends on; both
  // conditions must stay alike.
  database::execute(db, R"sql(
INSERT INTO product_change_price_stock_history (
  change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
  batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?1, ?2, 'failed', 'failed', ?3, NULL, NULL, ?4
FROM product_changes
WHERE queued_job_id = ?1 AND status = 'queued'
  AND change_type IN ('price', 'stock', 'price_stock')
ORDER BY id)sql",
                    job_id, marketplace_id, note, now);
  database::execute(db, R"sql(
UPDATE product_changes
SET status = 'failed', processed_at = ?2, queued_job_status = 'failed', queued_job_message = ?3,
    queued_job_updated_at = ?2
WHERE queued_job_id = ?1 AND status = 'queued'
  AND change_type IN ('price', 'stock', 'price_stock'))sql",
                    job_id, now, note);
}

// Pending jobs count as not running too, so their history rows lose the job reference as well.
void release_history_of_jobs_not_running(SQLite::Database& db) {
  db.exec(R"sql(
UPDATE product_change_price_stock_history SET job_id = NULL
WHERE job_id IN (SELECT id FROM jobs WHERE status != 'running'))sql");
}

}  // namespace kalvento::core::price_stock
