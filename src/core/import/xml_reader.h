#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/import/feed_stream.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::import {

// The most of a feed that an analysis or a simulation reads (64 MiB); an import reads it all.
inline constexpr std::uint64_t kFeedSampleCap = 64ull * 1024 * 1024;

struct FeedReaderSettings {
  std::filesystem::path download_folder;  // where a URL feed is spooled while it is read
  std::chrono::milliseconds sample_timeout = std::chrono::seconds(30);
  std::chrono::milliseconds download_timeout = std::chrono::seconds(300);
  std::uint64_t sample_cap = kFeedSampleCap;
};

// The running program's settings: downloads go to the "feeds" folder of the user's cache.
FeedReaderSettings default_feed_reader_settings();

// The beginning of a feed, held in memory: the bytes as the feed has them (the XML walk decodes
// them), at most the sample cap of them.
struct FeedSample {
  std::string bytes;
  bool cut = false;  // the feed went on past the cap
};

// How much of a feed a reader hands out: all of it, or at most the sample cap.
enum class FeedExtent { Whole, Sample };

// The one place where a supplier feed is touched as bytes: from a URL (GET, up to 10 redirects,
// http and https only) or a local file (a regular file only, read in place).
//
// Failures throw: a UserError with the Turkish text for a source it cannot read and for an answer
// outside 200-299; HttpError with libcurl's text for the network (no text names the feed's
// address, which may carry a token); std::system_error with the system's text for files.
class XmlReader {
 public:
  explicit XmlReader(FeedReaderSettings settings) : settings_(std::move(settings)) {}

  // The feed's beginning, fetched within the sample time-out as "Kalvento Desktop XML Analyzer".
  FeedSample read_sample_from_url(const std::string& url) const;
  FeedSample read_sample_from_file(const std::string& path) const;

  std::unique_ptr<FeedStream> open_file_reader(const std::string& path, FeedExtent extent) const;
  // Downloads the feed within the download time-out as "Kalvento Desktop XML Importer" into a
  // private temporary file, body piece by body piece, and answers a stream over it; the file is
  // removed before this returns (its bytes stay readable through the stream) and on every
  // failure, a partly written one included.
  std::unique_ptr<FeedStream> download_url_to_temp_file(const std::string& url,
                                                        FeedExtent extent) const;

  // By the source's type: "url" reads `source_url`, "file" reads `file_path`, both as stored.
  FeedSample read_source_sample(const XmlSourceRecord& source) const;
  // A file feed in place, a URL feed through download_url_to_temp_file.
  std::unique_ptr<FeedStream> open_import_reader(const XmlSourceRecord& source,
                                                 FeedExtent extent) const;

 private:
  FeedReaderSettings settings_;
};

}  // namespace kalvento::core::import
