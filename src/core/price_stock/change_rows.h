#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/price_stock/change_detection.h"

namespace kalvento::core::price_stock {

// The rows of detected price and stock changes (`product_changes`) and their history
// (`product_change_price_stock_history`): every statement that writes them lives here, so the
// import that detects changes, the queueing after it or by hand, the jobs that send them and the
// upkeep of the queue all leave them in one way.

// Records a found variant's price or stock change as a pending row, on one connection inside the
// caller's transaction, with its statement prepared once.
class DetectedChangeWriter {
 public:
  explicit DetectedChangeWriter(SQLite::Database& db);

  // One pending row of the change type (price_stock_change_type) with the values before and
  // after; nothing when neither price nor stock changed.
  void record_if_changed(std::int64_t product_id, std::int64_t variant_id,
                         const VariantPriceStock& before, const VariantPriceStock& after,
                         const std::string& now);

  // The products with a change recorded since the last call; a product whose record was rolled
  // back afterwards may be among them.
  std::set<std::int64_t> take_changed_products() { return std::exchange(changed_products_, {}); }

 private:
  SQLite::Statement insert_;
  std::set<std::int64_t> changed_products_;
};

// For each product that got a job (`product_jobs`: product id → the job queued last for it): its
// pending changes of the types `change_types` selects (a condition on `c`, product_changes) are
// marked queued with that job when the product is listed somewhere, and each of its queued
// changes gets an "auto_queued" history row.
void mark_changes_auto_queued(SQLite::Database& db, const char* change_types,
                              const std::map<std::int64_t, std::int64_t>& product_jobs,
                              const std::string& now);

// Marks changes chosen by hand queued, on one connection with its statements prepared once.
class SelectedChangeMarker {
 public:
  explicit SelectedChangeMarker(SQLite::Database& db);

  // A pending or failed change of a product listed somewhere becomes queued with `job_id` (none
  // keeps the job it had); with a job it gets a "queued" history row.
  void mark_queued(std::int64_t change_id, std::optional<std::int64_t> job_id,
                   const std::string& now);

 private:
  SQLite::Statement mark_;
  SQLite::Statement history_;
};

// What a price and stock submission carries of the changes: their new prices unless it keeps the
// previous ones (scope "stock_only"), their new stock unless it sends 0 (forced, or for a closed
// sale).
struct SentValues {
  bool prices = true;
  bool stock = true;
};

SentValues sent_values(const std::string& scope, bool zero_stock);

// A marketplace's word: "success" (it took the values), "pending" (it took them into a batch) or
// "failed"; any other is refused with "Desteklenmeyen fiyat/stok değişim durumu.".
struct MarketplaceWord {
  std::string status;
  std::string message;
};

// One marketplace's word on a price and stock submission of a product.
struct MarketplaceOutcome {
  // The job the word came with: the price and stock job, or the batch check that read it.
  std::int64_t job_id = 0;
  std::int64_t marketplace_id = 0;
  // "submitted" (the marketplace answered the submission), "batch_result" (a batch check ended
  // the batch) or "failed" (the last attempt of the job failed).
  std::string event_type;
  // "success" (the marketplace took the values), "pending" (it took them into a batch) or
  // "failed"; any other is refused with "Desteklenmeyen fiyat/stok değişim durumu.".
  std::string status;
  std::string message;
  std::optional<std::string> batch_id;
  std::optional<std::string> batch_status;
  // A batch result's own word on single variants (variant id → word), where the marketplace
  // judged its items one by one: the changes of those variants take it instead of the batch's.
  std::map<std::int64_t, MarketplaceWord> variant_words = {};
};

// Records what the marketplace made of the product's changes that the submission carried: each
// gets a history row of the marketplace. A submission carries the product's queued changes of the
// types it sent (`sent`: a stock-only one keeps the previous price as its scope asks, one that sent
// stock 0 carries only the price changes, and only when it sent the prices) and the changes that
// failed at this marketplace before; a batch result carries the changes of the marketplace's open
// batch, each with its variant's own word when the result gives one.
//
// Changes are kept per product while the jobs that send them run per marketplace, so a change is
// done only when every marketplace it went to took it: while a price and stock job of the product
// still waits, or a batch is still open, it stays queued; then it fails when a marketplace's
// newest word on it is a failure (with that word and, for a failed job, that job, which a retry
// runs again), and completes when every marketplace took it.
void record_marketplace_outcome(SQLite::Database& db, std::int64_t product_id,
                                const MarketplaceOutcome& outcome, SentValues sent);

// A change's word at one marketplace, as an SQL expression of the change's and the marketplace's
// id expressions: the status of the marketplace's newest event on the change ("success",
// "pending" while a batch is open, "failed"), NULL when it never reached the marketplace.
std::string change_state_at_sql(std::string_view change_id, std::string_view marketplace_id);

// The queued changes of a job that ended without sending (`job_id`, of the marketplace) follow
// it: each gets a "failed" history row with `note`, and ends "failed" with `note` as its job's
// word.
void end_changes_of_unsent_job(SQLite::Database& db, std::int64_t job_id,
                               std::int64_t marketplace_id, const std::string& note,
                               const std::string& now);

// History rows keep their events but let go of every job that is not running, which they
// reference without an action of their own: run before those jobs are deleted.
void release_history_of_jobs_not_running(SQLite::Database& db);

// Deletes the changes of the product (?1), with the product; their history rows go with them
// through the change reference's cascade.
inline constexpr const char* kDeleteChangesOfProductSql =
    "DELETE FROM product_changes WHERE product_id = ?1";

}  // namespace kalvento::core::price_stock
