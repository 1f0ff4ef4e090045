/*
 * Fetches the bytes of a feed, from a URL or a regular file, either as a capped sample in memory
 * or as a stream. The source-level methods let source_location pick and check the address, then
 * branch to the URL or the file method. URL bodies arrive piece by piece in a sink, which stops
 * the transfer on a bad status or at the cap; check_status runs once the request returns and turns
 * a bad status into an error. Files pass through open_regular_file, and the stream given its
 * descriptor applies the cap.
 */
#include "core/import/xml_reader.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "core/import/temp_feed_file.h"
#include "core/shared/http_client.h"
#include "core/shared/http_status.h"
#include "platform/data_dir.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

using shared::BodyFlow;

constexpr const char* kSampleUserAgent = "Kalvento Desktop XML Analyzer";
constexpr const char* kImportUserAgent = "Kalvento Desktop XML Importer";
constexpr long kMaxRedirects = 10;

bool is_success(long status) { return status >= 200 && status <= 299; }

// Both URL paths share these headers; "identity" asks the server for an uncompressed body, as the
// sinks store the pieces just as they come.
shared::HttpRequest feed_request(const std::string& url, const char* user_agent,
                                 std::chrono::milliseconds timeout, shared::HttpBodySink sink) {
  return {.method = shared::HttpMethod::Get,
          .url = url,
          .headers = {{"User-Agent", user_agent},
                      {"Accept", "application/xml,text/xml,*/*"},
                      {"Accept-Encoding", "identity"}},
          .total_timeout = timeout,
          .max_redirects = kMaxRedirects,
          .body_sink = std::move(sink)};
}

void check_status(long status) {
  if (!is_success(status)) {
    throw UserError(
        fmt::format("XML sunucusu HTTP {} yanıtı verdi.", shared::http_status_text(status)));
  }
}

// Opens without waiting on a FIFO or a device, and refuses anything but a regular file.
int open_regular_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw std::system_error(errno, std::system_category());
  struct stat status {};
  // Tests the opened descriptor, not the path, so the file checked is the file that will be read.
  if (::fstat(fd, &status) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::system_category());
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    throw UserError("XML kaynak dosyası normal bir dosya değil.");
  }
  // The descriptor passes to the caller, which hands it on to a FileFeedStream.
  return fd;
}

// The location a source's type names, or the reason it names none.
const std::string& source_location(const XmlSourceRecord& source) {
  // The result refers into `source`, so the record must outlive it.
  if (source.source_type == "url") {
    if (!source.source_url) throw UserError("XML kaynak URL bilgisi bulunamadi.");
    return *source.source_url;
  }
  if (source.source_type == "file") {
    if (!source.file_path) throw UserError("XML kaynak dosya yolu bulunamadi.");
    return *source.file_path;
  }
  throw UserError("Desteklenmeyen XML kaynak tipi.");
}

}  // namespace

FeedReaderSettings default_feed_reader_settings() {
  return FeedReaderSettings{.download_folder = platform::default_cache_dir() / "feeds"};
}

FeedSample XmlReader::read_sample_from_url(const std::string& url) const {
  FeedSample sample;
  const std::uint64_t cap = settings_.sample_cap;
  const auto response = shared::send_http_request(feed_request(
      url, kSampleUserAgent, settings_.sample_timeout, [&](long status, std::string_view piece) {
        // Keeps the body of an error answer out of the sample; check_status reports the status
        // after the request.
        if (!is_success(status)) return BodyFlow::Stop;
        // Cannot wrap, since no more than `cap` bytes are ever stored. With a cap of 100 and 90
        // held, a piece of 30 gives 10 bytes and sets `cut`; a piece of exactly 10 fits whole and
        // leaves it false.
        const std::uint64_t room = cap - sample.bytes.size();
        if (piece.size() > room) {
          sample.bytes.append(piece.substr(0, room));
          sample.cut = true;
          return BodyFlow::Stop;
        }
        sample.bytes.append(piece);
        return BodyFlow::Continue;
      }));
  check_status(response.status);
  return sample;
}

FeedSample XmlReader::read_sample_from_file(const std::string& path) const {
  FileFeedStream stream(open_regular_file(path), settings_.sample_cap);
  FeedSample sample;
  std::vector<char> buffer(64 * 1024);
  while (const std::size_t count = stream.read(buffer)) sample.bytes.append(buffer.data(), count);
  // Asked only after the loop has read to the end, when the stream has met the cap or the end of
  // the file.
  sample.cut = stream.cut();
  return sample;
}

std::unique_ptr<FeedStream> XmlReader::open_file_reader(const std::string& path,
                                                        FeedExtent extent) const {
  std::optional<std::uint64_t> cap;
  // Without a cap the stream covers the whole file.
  if (extent == FeedExtent::Sample) cap = settings_.sample_cap;
  return std::make_unique<FileFeedStream>(open_regular_file(path), cap);
}

std::unique_ptr<FeedStream> XmlReader::download_url_to_temp_file(const std::string& url,
                                                                 FeedExtent extent) const {
  // The file is made only once the status is known to be a success.
  std::optional<TempFeedFile> file;
  // The largest value stands for no limit, so a whole download and a sample share the same sink
  // code.
  std::uint64_t room = extent == FeedExtent::Sample ? settings_.sample_cap : UINT64_MAX;
  bool cut = false;
  const auto response = shared::send_http_request(feed_request(
      url, kImportUserAgent, settings_.download_timeout, [&](long status, std::string_view piece) {
        if (!is_success(status)) return BodyFlow::Stop;
        if (!file) file.emplace(TempFeedFile::create(settings_.download_folder));
        if (piece.size() > room) {
          file->append(piece.substr(0, room));
          cut = true;
          return BodyFlow::Stop;
        }
        file->append(piece);
        // Counted down by hand here, where the memory sample works it out from the bytes it holds.
        room -= piece.size();
        return BodyFlow::Continue;
      }));
  check_status(response.status);
  // A successful answer with an empty body may never reach the creation in the sink; the caller
  // still gets a stream, an empty one.
  if (!file) file.emplace(TempFeedFile::create(settings_.download_folder));
  // `cut` goes along because the end of the temporary file alone does not tell a cut feed from a
  // complete one; XmlWalk asks the stream and does not treat a cut as an unfinished document.
  return std::move(*file).into_stream(cut);
}

FeedSample XmlReader::read_source_sample(const XmlSourceRecord& source) const {
  const std::string& location = source_location(source);
  // source_location has already refused other types, so anything but "url" is "file" here.
  return source.source_type == "url" ? read_sample_from_url(location)
                                     : read_sample_from_file(location);
}

std::unique_ptr<FeedStream> XmlReader::open_import_reader(const XmlSourceRecord& source,
                                                          FeedExtent extent) const {
  const std::string& location = source_location(source);
  return source.source_type == "url" ? download_url_to_temp_file(location, extent)
                                     : open_file_reader(location, extent);
}

}  // namespace kalvento::core::import
