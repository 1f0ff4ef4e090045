#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/import/feed_wide_fields.h"
#include "core/import/field_mappings.h"
#include "core/import/missing_mapped_fields.h"
#include "core/import/normalized_record.h"
#include "core/import/record_extractor.h"
#include "core/import/record_import.h"

namespace kalvento::core::import {

// One record of a feed as the import run writes it.
struct PreparedRecord {
  NormalizedRecord normalized;
  std::string raw_payload;  // the XmlRecord's JSON
  std::string payload_hash;
  std::size_t damaged_fields = 0;  // fields whose text could not be decoded
  PreparedRecordImport import;
};

// Reads a feed's records and prepares them (normalised, their raw payload written and hashed,
// their nested variants built) on a thread of its own, at most a few dozen ahead of the caller,
// who writes them to the database: reading and writing overlap, and memory stays bounded. The
// thread has ended once next() answered none, and at the latest when the object is destroyed.
class PreparedRecords {
 public:
  PreparedRecords(XmlRecordExtractor& extractor, std::span<const FieldMappingRecord> mappings,
                  const std::set<std::string, std::less<>>& rejected_options,
                  const FeedWideFields& feed);
  ~PreparedRecords();
  PreparedRecords(const PreparedRecords&) = delete;
  PreparedRecords& operator=(const PreparedRecords&) = delete;

  // The next record in feed order, or none at the feed's (readable) end; a failure of the
  // reading thread is thrown here.
  std::optional<PreparedRecord> next();

  // Hands a written record back, so that the thread that allocated its many small pieces also
  // frees them: freeing them here would take the allocator's lock of that thread's arena, piece
  // by piece, while it allocates.
  void done_with(PreparedRecord record);

 private:
  void read_all();

  static constexpr std::size_t kAhead = 64;

  XmlRecordExtractor& extractor_;
  std::span<const FieldMappingRecord> mappings_;
  const std::set<std::string, std::less<>>& rejected_options_;
  const MappedFieldCheck mapped_fields_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PreparedRecord> ready_;
  std::vector<PreparedRecord> spent_;
  bool ended_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread reader_;  // last: it starts once the members above are in place
};

}  // namespace kalvento::core::import
