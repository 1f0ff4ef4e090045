#include "core/import/import_run.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/database/failure_text.h"
#include "core/database/sql_values.h"
#include "core/database/wal_checkpointer.h"
#include "core/database/write_turns.h"
#include "core/import/catalog_mapping_set.h"
#include "core/import/damaged_text.h"
#include "core/import/feed_wide_fields.h"
#include "core/import/field_mappings.h"
#include "core/import/import_batch_rows.h"
#include "core/import/import_item_list.h"
#include "core/import/missing_mapped_fields.h"
#include "core/import/missing_products.h"
#include "core/import/named_products.h"
#include "core/import/nested_variants.h"
#include "core/import/record_extractor.h"
#include "core/import/record_import.h"
#include "core/import/record_normalization.h"
#include "core/import/record_pipeline.h"
#include "core/import/xml_analyzer.h"
#include "core/import/xml_reader.h"
#include "core/import/xml_source_record.h"
#include "core/price_stock/after_import_jobs.h"
#include "core/price_stock/change_jobs.h"
#include "core/shared/hashing.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/freed_memory.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// A block of records is one transaction, which holds the database's single write lock: it ends
// after 500 records or after this long, whichever comes first, so that a screen's write waits for
// a short block at most (see let_waiting_writers_in).
constexpr std::uint64_t kRecordsPerTransaction = 500;
constexpr std::chrono::milliseconds kLongestBlock{100};
constexpr const char* kNoRecordText = "Secilen urun node path ile kayit bulunamadi.";

// The sources being imported in this process, by database file and source id.
class RunningImports {
 public:
  // Holds the source for the caller's run, or refuses a second run of it.
  class Hold {
   public:
    Hold(RunningImports& imports, std::pair<std::string, std::int64_t> key)
        : imports_(imports), key_(std::move(key)) {
      std::lock_guard lock(imports_.mutex_);
      if (!imports_.running_.insert(key_).second) {
        throw UserError("Bu XML kaynağı için içe aktarım zaten sürüyor.");
      }
    }
    ~Hold() {
      std::lock_guard lock(imports_.mutex_);
      imports_.running_.erase(key_);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    RunningImports& imports_;
    std::pair<std::string, std::int64_t> key_;
  };

 private:
  std::mutex mutex_;
  std::set<std::pair<std::string, std::int64_t>> running_;
};

RunningImports& running_imports() {
  static RunningImports imports;
  return imports;
}

std::uint64_t count_products(const database::PoolHandle& db, std::int64_t source_id) {
  database::PooledConnection connection = db->acquire();
  return static_cast<std::uint64_t>(*database::query_int64(
      *connection, "SELECT COUNT(*) FROM products WHERE xml_source_id = ?1", source_id));
}

// The stored product node path when it is not blank (used as stored), else the best candidate of
// a sample of the feed.
std::string product_node_path(const XmlReader& reader, const XmlSourceRecord& source) {
  if (source.product_node_path && !shared::trim_whitespace(*source.product_node_path).empty()) {
    return *source.product_node_path;
  }
  return settle_product_node_path(XmlAnalyzer::analyze(reader.read_source_sample(source)),
                                  kImportNoNodeCandidateText);
}

// The records of one run, read from the feed and written through one connection in short
// transactions, with the other writers let in between them.
class RecordLoop {
 public:
  RecordLoop(const database::PoolHandle& db, const XmlSourceRecord& source,
             const XmlCatalogMappingSet& approved, std::int64_t batch_id, std::size_t listed_items)
      : listed_(listed_items),
        database_path_(db->path()),
        connection_(db->acquire()),
        checkpointer_(db, *connection_),
        source_(source),
        batch_id_(batch_id),
        importer_(*connection_, source, approved),
        price_stock_policy_(price_stock::price_stock_policy_of(source.price_stock_update_policy)),
        named_(*connection_, source.id, importer_.products()),
        insert_raw_(*connection_, R"sql(
INSERT INTO raw_import_items (import_batch_id, xml_source_id, external_product_code,
                              external_variant_code, group_code, raw_payload, payload_hash,
                              status, error_message, created_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))sql"),
        savepoint_(*connection_, "SAVEPOINT import_record"),
        release_(*connection_, "RELEASE import_record"),
        rollback_(*connection_, "ROLLBACK TO import_record"),
        data_version_(*connection_, "PRAGMA data_version"),
        pooled_cache_size_(connection_->execAndGet("PRAGMA cache_size").getInt64()) {
    // Each record's savepoint keeps the pages it changes in a sub-journal: in memory rather than
    // in a temporary file, for the run only.
    connection_->exec("PRAGMA temp_store = MEMORY");
    // Every record lands in the same few tables and their indexes; with the default 2 MB page
    // cache a large catalog's index pages are read and parsed again for each block. The pooled
    // connection gets its own size back when the run ends.
    connection_->exec("PRAGMA cache_size = -32768");
  }

  ~RecordLoop() {
    block_.reset();
    connection_->tryExec("PRAGMA temp_store = DEFAULT");
    connection_->tryExec(fmt::format("PRAGMA cache_size = {}", pooled_cache_size_));
  }

  RecordLoop(const RecordLoop&) = delete;
  RecordLoop& operator=(const RecordLoop&) = delete;

  // Imports every record, filling the result's counts and listed items. Nothing is committed
  // when no record was read.
  void run(PreparedRecords& records, ImportResult& result) {
    begin();
    while (std::optional<PreparedRecord> record = records.next()) {
      ++result.total_items;
      damaged_fields_ += record->damaged_fields;
      ImportItemResult item = import_record(*record);
      if (item.status == "failed" && !first_failure_) first_failure_ = item.message;
      // A record that did not reach the catalog still lists what it names.
      if (item.status != "success") named_.add(record->import.product, record->import.variants);
      if (item.status == "success") count_missing_fields(record->import);
      records.done_with(std::move(*record));
      if (item.status == "success") ++result.imported_items;
      if (item.status == "skipped") ++result.skipped_items;
      if (item.status == "failed") ++result.failed_items;
      if (item.outcome == "created") ++result.created_items;
      if (item.outcome == "updated") ++result.updated_items;
      listed_.add(std::move(item));
      if (++block_records_ == kRecordsPerTransaction ||
          std::chrono::steady_clock::now() - block_started_ >= kLongestBlock) {
        commit();
        database::let_waiting_writers_in(database_path_);
        begin();
      }
    }
    if (result.total_items > 0) commit();
    listed_.move_into(result);
    result.created_products = created_products_.size();
    result.updated_products = reached_existing_products();
  }

  // The source's products that failed or skipped records name.
  const std::set<std::int64_t>& named_products() const { return named_.ids(); }
  // The warnings of the mapped fields that records which reached the catalog lacked, each with
  // the count of such records.
  std::vector<std::string> missing_field_warnings() const {
    std::vector<std::string> warnings;
    for (const auto& [field, records] : missing_fields_) {
      warnings.push_back(missing_field_run_warning(field, records));
    }
    return warnings;
  }
  // How many fields of the records read held text that could not be decoded.
  std::size_t damaged_fields() const { return damaged_fields_; }
  // How many products the records that reached the catalog were written to.
  std::uint64_t reached_products() const { return reached_products_.size(); }
  // How many of them the catalog held before the run.
  std::uint64_t reached_existing_products() const {
    return reached_products_.size() - created_products_.size();
  }
  // What the run held back: the products kept for a rejected option, and the variants whose
  // price came in another currency than the stored one.
  std::vector<std::string> held_warnings() const {
    std::vector<std::string> warnings;
    if (currency_held_variants_ > 0) {
      warnings.push_back(fmt::format(
          "{} varyantın fiyatı kayıtlı para biriminden başka bir para biriminde geldi; kur "
          "bilgisi olmadığı için bu fiyatlar yazılmadı ve pazaryerine gönderilmedi, kayıtlı fiyat "
          "ve para birimi korundu. Tedarikçinin para birimini kontrol edin.",
          currency_held_variants_));
    }
    if (!held_products_.empty()) {
      warnings.push_back(fmt::format(
          "{} kayıtlı ürün reddedilen seçenek nedeniyle aktarılmadı; bu ürünler eksik ürün "
          "işleminden korundu ve XML'de tanınan varyantlarının fiyat ve stoğu XML'e göre "
          "güncellendi.",
          held_products_.size()));
    }
    return warnings;
  }
  // The text of the first record that failed, whether or not its raw row was stored.
  const std::optional<std::string>& first_failure() const { return first_failure_; }
  // The price and stock jobs queued with the changes of the run.
  std::uint64_t price_stock_jobs_queued() const { return price_stock_jobs_queued_; }

 private:
  void count_missing_fields(const PreparedRecordImport& record) {
    std::set<const MissingMappedField*> seen;
    const auto count = [&](const MissingMappedField& field) {
      const auto counted = missing_fields_.try_emplace(field, 0).first;
      if (seen.insert(&counted->first).second) ++counted->second;
    };
    if (record.missing_key) count(*record.missing_key);
    for (const VariantRow& variant : record.variant_rows) {
      for (const MissingMappedField& field : variant.missing_fields) count(field);
    }
  }

  void begin() {
    block_.emplace(*connection_, SQLite::TransactionBehavior::IMMEDIATE);
    block_started_ = std::chrono::steady_clock::now();
    block_records_ = 0;
    // Between two blocks another connection may have changed the dictionary; the file's data
    // version tells, and what the importer remembers stays true as long as it has not moved.
    data_version_.tryReset();
    data_version_.executeStep();
    const std::int64_t version = data_version_.getColumn(0).getInt64();
    data_version_.tryReset();
    if (version != seen_version_) importer_.forget();
    seen_version_ = version;
  }

  void commit() {
    // A block's changes and the jobs that send them commit together: a change left without its
    // job would never reach the marketplace, since later runs see no change in the same values.
    price_stock_jobs_queued_ += price_stock::queue_changed_products(
        *connection_, price_stock_policy_, importer_.take_changed_products(),
        shared::now_rfc3339());
    block_->commit();
    block_.reset();
    checkpointer_.committed();
  }

  // Imports the record and stores it raw, under a savepoint: a record whose import fails
  // part-way leaves nothing of it, and one whose raw row cannot be stored leaves nothing at all.
  // The raw row is written last, with its outcome; nobody sees the block before its commit.
  ImportItemResult import_record(PreparedRecord& record) {
    const NormalizedRecord& normalized = record.normalized;
    ImportItemResult item = import_item_result_from_normalized("pending", normalized, std::nullopt);
    try {
      const std::string now = shared::now_rfc3339();
      run(savepoint_);
      const std::optional<RecordImport> imported = settle(item, record.import, now);
      try {
        insert_raw_.tryReset();
        insert_raw_.bind(1, batch_id_);
        insert_raw_.bind(2, source_.id);
        database::bind_optional(insert_raw_, 3, stored_value(normalized, "external_product_code"));
        database::bind_optional(insert_raw_, 4, stored_value(normalized, "external_variant_code"));
        database::bind_optional(insert_raw_, 5, stored_value(normalized, "group_code"));
        insert_raw_.bind(6, record.raw_payload);
        insert_raw_.bind(7, record.payload_hash);
        insert_raw_.bind(8, item.status);
        if (item.status == "success") {
          insert_raw_.bind(9);
        } else {
          insert_raw_.bind(9, *item.message);
        }
        insert_raw_.bind(10, now);
        insert_raw_.exec();
      } catch (const std::exception&) {
        undo_record();
        throw;
      }
      run(release_);
      importer_.keep_record();
      if (imported) count_reached(*imported);
      if (imported && item.status == "success") item.product_id = imported->product_id;
    } catch (const std::exception& error) {
      // Nothing of the record is known for sure: only the failure is reported.
      item = ImportItemResult{};
      item.status = "failed";
      item.message = database::failure_text(error);
    }
    return item;
  }

  // What a record whose writes stand brought to the catalog.
  void count_reached(const RecordImport& imported) {
    if (imported.product_id) reached_products_.insert(*imported.product_id);
    if (imported.product_id && imported.product_created) {
      created_products_.insert(*imported.product_id);
    }
    if (imported.held_product_id) held_products_.insert(*imported.held_product_id);
    currency_held_variants_ += imported.currency_held_variants;
  }

  // Imports the record inside the open savepoint; a failure undoes what it wrote and answers
  // none.
  std::optional<RecordImport> settle(ImportItemResult& item, PreparedRecordImport& prepared,
                                     const std::string& now) {
    try {
      RecordImport imported = importer_.import_prepared_record(prepared, now);
      switch (imported.outcome) {
        case RecordImportOutcome::Created:
          item = with_outcome(std::move(item), "success", "created", "Yeni ürün aktarıldı.");
          break;
        case RecordImportOutcome::Updated:
          item = with_outcome(std::move(item), "success", "updated", "Ürün güncellendi.");
          break;
        case RecordImportOutcome::Skipped:
          item = with_outcome(std::move(item), "skipped", "skipped",
                              "Reddedilen seçenek nedeniyle ürün aktarılmadı.");
          break;
      }
      for (const std::string& warning : imported.warnings) {
        item.message->append(" ").append(warning);
      }
      return imported;
    } catch (const std::exception& error) {
      undo_record();
      item.status = "failed";
      item.message = database::failure_text(error);
      return std::nullopt;
    }
  }

  // Back to the record's savepoint, which stays open.
  void undo_record() {
    run(rollback_);
    // What it remembered of the dictionary may have been rolled back with the record.
    importer_.forget();
    importer_.drop_record();
  }

  static ImportItemResult with_outcome(ImportItemResult item, const char* status,
                                       const char* outcome, const char* message) {
    item.status = status;
    item.outcome = outcome;
    item.message = message;
    return item;
  }

  static void run(SQLite::Statement& statement) {
    statement.tryReset();
    statement.exec();
  }

  ImportItemList listed_;
  const std::filesystem::path database_path_;
  database::PooledConnection connection_;
  database::WalCheckpointer checkpointer_;
  const XmlSourceRecord& source_;
  const std::int64_t batch_id_;
  RecordImporter importer_;
  const price_stock::PriceStockPolicy price_stock_policy_;
  std::uint64_t price_stock_jobs_queued_ = 0;
  NamedProducts named_;
  std::unordered_set<std::int64_t> reached_products_;
  std::unordered_set<std::int64_t> created_products_;  // of those, the ones the run inserted
  std::unordered_set<std::int64_t> held_products_;     // kept for a rejected option
  std::uint64_t currency_held_variants_ = 0;
  std::size_t damaged_fields_ = 0;
  std::map<MissingMappedField, std::size_t> missing_fields_;  // records lacking each
  std::optional<std::string> first_failure_;
  SQLite::Statement insert_raw_;
  SQLite::Statement savepoint_;
  SQLite::Statement release_;
  SQLite::Statement rollback_;
  SQLite::Statement data_version_;
  std::optional<std::int64_t> seen_version_;
  const std::int64_t pooled_cache_size_;
  std::optional<SQLite::Transaction> block_;
  std::chrono::steady_clock::time_point block_started_;
  std::uint64_t block_records_ = 0;
};

// The rest of a run whose batch row is open: the records, the policies, the batch closed and the
// source stamped.
ImportResult import_into_batch(const database::PoolHandle& db, const XmlSourceRecord& source,
                               const std::vector<FieldMappingRecord>& mappings,
                               std::unique_ptr<FeedStream> stream, ImportResult result,
                               const std::string& started_at, std::uint64_t previous_products,
                               std::size_t listed_items) {
  release_older_raw_import_items(db, source.id, result.batch_id);
  std::optional<XmlWalkError> walk_error;
  FeedReach reach;
  std::optional<std::string> first_failure;
  std::uint64_t price_stock_jobs_queued = 0;
  {
    const std::optional<std::string> variant_path =
        infer_nested_variant_path(mappings, result.product_node_path);
    const FeedWideFields feed_fields =
        read_feed_wide_fields(*stream, result.product_node_path, variant_path, mappings);
    XmlRecordExtractor extractor(std::move(stream), result.product_node_path, variant_path);
    const XmlCatalogMappingSet approved = load_xml_catalog_mappings(db, source.id);
    RecordLoop loop(db, source, approved, result.batch_id, listed_items);
    {
      PreparedRecords records(extractor, mappings, approved.rejected_options, feed_fields);
      loop.run(records, result);
    }
    walk_error = extractor.error();
    reach.named_products = loop.named_products();
    reach.reached_products = loop.reached_products();
    reach.reached_existing_products = loop.reached_existing_products();
    first_failure = loop.first_failure();
    result.warnings = loop.missing_field_warnings();
    for (std::string& warning : loop.held_warnings()) result.warnings.push_back(std::move(warning));
    if (loop.damaged_fields() > 0) {
      result.warnings.push_back(damaged_text_warning(loop.damaged_fields()));
    }
    price_stock_jobs_queued = loop.price_stock_jobs_queued();
  }
  reach.read = result.total_items;
  if (result.total_items == 0) {
    throw UserError(walk_error ? walk_error->message() : kNoRecordText);
  }

  std::optional<std::string> broken_feed;
  if (walk_error) {
    broken_feed = fmt::format("{}; okunan {} kayıt aktarıldı, eksik ürün kontrolü uygulanmadı.",
                              walk_error->message(), result.total_items);
    result.missing_summary.previous_product_count = previous_products;
    result.missing_summary.xml_product_count = result.total_items;
    result.missing_summary.safety_blocked = true;
    result.missing_summary.message = broken_feed;
  } else {
    result.missing_summary =
        process_missing_products_after_import(db, source, started_at, reach, previous_products);
  }
  result.price_stock_summary = price_stock::enqueue_changed_price_stock_jobs_after_import(
      db, source.id, source.price_stock_update_policy, started_at, price_stock_jobs_queued);

  const std::string finished_at = shared::now_rfc3339();
  close_import_batch(db, result.batch_id, result, broken_feed, finished_at);
  {
    database::PooledConnection connection = db->acquire();
    SQLite::Statement stamp(
        *connection, "UPDATE xml_sources SET last_imported_at = ?1, updated_at = ?1 WHERE id = ?2");
    stamp.bind(1, finished_at);
    stamp.bind(2, source.id);
    stamp.exec();
  }
  result.first_error_message = first_failure ? first_failure : broken_feed;
  return result;
}

}  // namespace

ImportResult import_xml_source_internal(const ProfileScope& profile, std::int64_t source_id,
                                        std::size_t listed_items) {
  const platform::FreedMemoryRelease release;
  const RunningImports::Hold hold(running_imports(), {profile.database_path.string(), source_id});
  const database::PoolHandle& db = profile.db;
  const XmlSourceRecord source = get_xml_source_record(db, source_id);
  const std::vector<FieldMappingRecord> mappings = get_field_mapping_records(db, source_id);
  if (mappings.empty()) throw UserError("Import icin once alan eslestirmesi yapilmalidir.");
  const std::uint64_t previous_products = count_products(db, source_id);

  const XmlReader reader(default_feed_reader_settings());
  ImportResult result;
  result.product_node_path = product_node_path(reader, source);
  std::unique_ptr<FeedStream> stream = reader.open_import_reader(source, FeedExtent::Whole);

  const std::string started_at = shared::now_rfc3339();
  const std::int64_t batch_id = insert_import_batch(db, source_id, started_at);
  result.batch_id = batch_id;
  try {
    return import_into_batch(db, source, mappings, std::move(stream), std::move(result), started_at,
                             previous_products, listed_items);
  } catch (const std::exception& error) {
    // No batch stays "running": whatever ended the run ends its batch, with the same text.
    const std::string message = database::failure_text(error);
    try {
      mark_import_batch_failed(db, batch_id, message);
    } catch (const std::exception&) {
      // The run's own error is the one the caller needs; the batch's row stays as it was.
    }
    throw;
  }
}

}  // namespace kalvento::core::import
