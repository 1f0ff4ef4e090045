/*
 * A worker thread extracts, normalises and hashes records into a bounded queue that next() drains.
 * One mutex guards the queue, the returned records and the flags, and one condition variable
 * serves both directions. A record goes from read_all() through ready_ to the caller, and back
 * through done_with() into spent_, which the worker empties when it next queues a record.
 */
#include "core/import/record_pipeline.h"

#include "core/import/damaged_text.h"
#include "core/import/record_normalization.h"
#include "core/shared/hashing.h"

namespace kalvento::core::import {

PreparedRecords::PreparedRecords(XmlRecordExtractor& extractor,
                                 std::span<const FieldMappingRecord> mappings,
                                 const std::set<std::string, std::less<>>& rejected_options,
                                 const FeedWideFields& feed)
    : extractor_(extractor),
      mappings_(mappings),
      rejected_options_(rejected_options),
      mapped_fields_(mappings, feed),
      reader_([this] { read_all(); }) {}

PreparedRecords::~PreparedRecords() {
  {
    // Set under the mutex, so that a worker between testing its condition and falling asleep can't
    // miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void PreparedRecords::read_all() {
  try {
    while (std::optional<XmlRecord> record = extractor_.next_record()) {
      PreparedRecord prepared;
      prepared.normalized = normalize_record(*record, mappings_);
      prepared.raw_payload = record->raw_payload_json();
      prepared.payload_hash = shared::sha256_hex(prepared.raw_payload);
      prepared.damaged_fields = damaged_field_count(*record);
      prepared.import = prepare_record_import(*record, prepared.normalized, mappings_,
                                              rejected_options_, mapped_fields_);
      // Filled under the lock but destroyed at the end of the iteration, after unlock(), so
      // freeing the records doesn't hold up next() or done_with().
      std::vector<PreparedRecord> spent;
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || ready_.size() < kAhead; });
      if (stopping_) return;
      const bool was_empty = ready_.empty();
      ready_.push_back(std::move(prepared));
      spent.swap(spent_);
      lock.unlock();
      // The writer waits only on an empty queue.
      if (was_empty) changed_.notify_all();
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

std::optional<PreparedRecord> PreparedRecords::next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
  // Queued records go out before a failure: with three ready and the fourth failing, three calls
  // return records and the fourth throws.
  if (ready_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return std::nullopt;
  }
  PreparedRecord prepared = std::move(ready_.front());
  ready_.pop_front();
  // The reader waits only on a full queue.
  const bool was_full = ready_.size() + 1 == kAhead;
  lock.unlock();
  if (was_full) changed_.notify_all();
  return prepared;
}

void PreparedRecords::done_with(PreparedRecord record) {
  std::lock_guard lock(mutex_);
  spent_.push_back(std::move(record));
}

}  // namespace kalvento::core::import
