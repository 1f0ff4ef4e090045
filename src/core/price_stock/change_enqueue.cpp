/*
 * Turns hand-picked change ids into marketplace jobs in two passes over one pooled connection. The
 * first pass only reads: it sorts the ids into queued and skipped items and gathers a set of
 * target marketplaces per product. The second pass runs in one write transaction, inserting the
 * jobs and then marking the changes. The inserts have to come first, because the marking needs the
 * id of the last job each product got. The items carry the state from one pass to the next.
 */
#include "core/price_stock/change_enqueue.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/price_stock/change_rows.h"
#include "core/price_stock/job_payload.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::price_stock {
namespace {

// A change that can still be queued: pending, or failed before.
constexpr const char* kDetail = R"sql(
SELECT c.product_id, p.name,
       (SELECT COUNT(DISTINCT y.marketplace_id) FROM product_marketplace_syncs y
        WHERE y.product_id = c.product_id) AS marketplace_count,
       (SELECT GROUP_CONCAT(DISTINCT m.name) FROM product_marketplace_syncs y
        JOIN marketplaces m ON m.id = y.marketplace_id
        WHERE y.product_id = c.product_id) AS marketplace_names
FROM product_changes c JOIN products p ON p.id = c.product_id
WHERE c.id = ?1 AND c.status IN ('pending', 'failed'))sql";

// The marketplaces the change goes to: every one the product is listed on that has not taken it
// yet, so a change that failed at one marketplace goes again to that one alone.
std::string targets_sql() {
  // The inserted expression gives the change's state at one marketplace. COALESCE matters here:
  // NULL != 'success' is NULL in SQL, so a marketplace without a state would otherwise drop out of
  // the targets.
  return fmt::format(R"sql(
SELECT DISTINCT y.marketplace_id
FROM product_changes c JOIN product_marketplace_syncs y ON y.product_id = c.product_id
WHERE c.id = ?1 AND c.status IN ('pending', 'failed')
  AND COALESCE({}, '') != 'success'
ORDER BY y.marketplace_id)sql",
                     change_state_at_sql("c.id", "y.marketplace_id"));
}

std::string checked_scope(const std::optional<std::string>& scope) {
  const std::string value = scope ? std::string(shared::trim_whitespace(*scope)) : "";
  // The comparison is exact after trimming, so " stock_only " is accepted while "Stock_Only" is
  // refused.
  if (value.empty() || value == "price_stock") return "price_stock";
  if (value == "stock_only") return value;
  throw UserError("Desteklenmeyen fiyat/stok gönderim kapsamı.");
}

// The ids above 0, each once, in the order first given.
std::vector<std::int64_t> kept_ids(const std::vector<std::int64_t>& ids) {
  std::vector<std::int64_t> kept;
  std::set<std::int64_t> seen;
  for (const std::int64_t id : ids) {
    // The range test runs before the insert, and insert().second is true only for the first
    // occurrence: {5, 0, 5, -2, 3} becomes {5, 3}.
    if (id > 0 && seen.insert(id).second) kept.push_back(id);
  }
  // A list that held only ids below 1 is refused in the same way as an empty one.
  if (kept.empty()) throw UserError("Kuyruğa alınacak değişim seçilmedi.");
  return kept;
}

}  // namespace

void from_json(const nlohmann::json& in, EnqueueXmlPriceStockChangesRequest& request) {
  // The ids are not filtered here; range and duplicates are handled when the request runs, as is
  // the scope word.
  request.change_ids = shared::required_integer_list(in, "change_ids");
  request.scope = shared::optional_field<std::string>(in, "scope");
}

void to_json(nlohmann::ordered_json& out, const EnqueueXmlPriceStockChangesResult& result) {
  using shared::optional_json;
  // Made an array explicitly, because a default-constructed JSON value is null and an empty item
  // list would be written as null instead of [].
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const EnqueueXmlPriceStockChangeItem& item : result.items) {
    items.push_back({{"change_id", item.change_id},
                     {"product_id", optional_json(item.product_id)},
                     {"product_name", optional_json(item.product_name)},
                     {"marketplace_count", item.marketplace_count},
                     {"queued_job_count", item.queued_job_count},
                     {"status", item.status},
                     {"reason", item.reason},
                     {"marketplace_names", optional_json(item.marketplace_names)}});
  }
  out = {{"selected_changes", result.selected_changes},
         {"affected_products", result.affected_products},
         {"marketplace_jobs_queued", result.marketplace_jobs_queued},
         {"skipped_products", result.skipped_products},
         {"items", std::move(items)},
         {"message", result.message}};
}

EnqueueXmlPriceStockChangesResult enqueue_xml_price_stock_changes(
    const ProfileScope& profile, const EnqueueXmlPriceStockChangesRequest& request) {
  profile.ensure_catalog_owner();
  const std::string scope = checked_scope(request.scope);
  const std::vector<std::int64_t> ids = kept_ids(request.change_ids);
  const database::PoolHandle& pool = profile.db;

  EnqueueXmlPriceStockChangesResult result;
  // Counted after filtering, so the ids {5, 5, 0} count as one selected change.
  result.selected_changes = ids.size();
  // The sets merge the targets of several changes of one product. If two changes of product 7 go
  // to marketplaces {1, 2} and {2, 3}, three jobs are tried, not four.
  std::map<std::int64_t, std::set<std::int64_t>> product_marketplaces;
  std::uint64_t ready = 0;
  database::PooledConnection db = pool->acquire();
  {
    // The enclosing block finalizes both statements before the write transaction begins, so no
    // read of this pass is still open by then.
    SQLite::Statement detail(*db, kDetail);
    SQLite::Statement targets(*db, targets_sql());
    for (const std::int64_t id : ids) {
      EnqueueXmlPriceStockChangeItem item;
      item.change_id = id;
      // Assumed until a target is found, so the paths that skip the change only have to fill in a
      // reason.
      item.status = "skipped";
      // A statement that has been stepped must be reset before SQLite accepts new bindings for it.
      detail.reset();
      detail.bind(1, id);
      // No row comes back for an unknown id, for a change in another status, or when the product
      // row is missing.
      if (!detail.executeStep()) {
        item.reason = "Kuyruğa alınabilir değişim bulunamadı veya daha önce işlenmiş.";
        result.items.push_back(std::move(item));
        continue;
      }
      item.product_id = detail.getColumn(0).getInt64();
      item.product_name = detail.getColumn(1).getString();
      const std::int64_t marketplace_count = detail.getColumn(2).getInt64();
      item.marketplace_names = database::optional_text(detail.getColumn(3));
      std::vector<std::int64_t> marketplaces;
      targets.reset();
      targets.bind(1, id);
      while (targets.executeStep()) marketplaces.push_back(targets.getColumn(0).getInt64());
      if (marketplaces.empty()) {
        item.reason = "Bu ürün için pazaryeri bağlantısı yok.";
      } else {
        ++ready;
        item.status = "queued";
        item.reason = "Pazaryeri job'u kuyruğa alınacak.";
        // Counts the marketplaces the product is listed on, including those that already took the
        // change, so it can exceed the number of targets.
        item.marketplace_count =
            static_cast<std::uint64_t>(std::max<std::int64_t>(marketplace_count, 0));
        product_marketplaces[*item.product_id].insert(marketplaces.begin(), marketplaces.end());
      }
      result.items.push_back(std::move(item));
    }
  }

  // The jobs and the changes they send are written together: a change is never marked queued
  // for a job that is not there, nor a job left without the changes it was queued for.
  SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
  // One timestamp is shared by the new jobs and the marked changes.
  const std::string now = shared::now_rfc3339();
  std::map<std::int64_t, std::uint64_t> product_job_counts;
  std::map<std::int64_t, std::int64_t> product_last_jobs;
  for (const auto& [product_id, marketplaces] : product_marketplaces) {
    for (const std::int64_t marketplace_id : marketplaces) {
      // The flag and key order match those used by queue_changed_products, so both ways of
      // queueing build their payloads alike.
      const std::string payload = sync_price_stock_payload({product_id, marketplace_id}, false,
                                                           scope, PayloadKeyOrder::Alphabetical);
      // No id comes back when the job was a duplicate; the counters and the last job then stay as
      // they were.
      if (const auto job_id = job_queue::insert_job_unless_queued(
              *db, job_queue::kSyncPriceStockJob, job_queue::kPriceStockPriority, payload,
              "product", product_id, now)) {
        ++result.marketplace_jobs_queued;
        ++product_job_counts[product_id];
        // Overwritten on each insert, so the last one wins. If marketplaces 1 and 3 give jobs 40
        // and 41 and marketplace 2 is a duplicate, the product ends with count 2 and last job 41.
        product_last_jobs[product_id] = *job_id;
      }
    }
  }

  SelectedChangeMarker marker(*db);
  for (EnqueueXmlPriceStockChangeItem& item : result.items) {
    std::optional<std::int64_t> last_job;
    if (item.product_id) {
      if (const auto found = product_last_jobs.find(*item.product_id);
          found != product_last_jobs.end()) {
        last_job = found->second;
      }
    }
    if (item.status == "queued") {
      // The count belongs to the product, so two queued changes of one product report the same
      // number. The lookup yields 0 when no new job was inserted.
      item.queued_job_count = item.product_id ? product_job_counts[*item.product_id] : 0;
      item.reason = item.queued_job_count > 0
                        ? fmt::format("{} pazaryeri job'u oluşturuldu.", item.queued_job_count)
                        : "Pazaryeri job'u zaten kuyrukta veya çalışıyor.";
    }
    marker.mark_queued(item.change_id, last_job, now);
  }
  // An exception before this point makes the transaction's destructor roll back the jobs and the
  // marks together.
  transaction.commit();
  // Includes products whose jobs were all duplicates, since they still had targets.
  result.affected_products = product_marketplaces.size();
  // Cannot wrap below zero, because each kept id raises the ready count at most once. With 5
  // selected and 3 ready, 2 are skipped.
  result.skipped_products = result.selected_changes - ready;
  result.message = fmt::format(
      "{} değişim incelendi, {} ürün için {} pazaryeri job'u kuyruğa alındı.",
      result.selected_changes, result.affected_products, result.marketplace_jobs_queued);
  return result;
}

}  // namespace kalvento::core::price_stock
