/*
 * Times commands sent over HTTP to a running program and prints one aligned line for each case.
 * Both time_command and time_single_call go through timed_call, which holds the clock and turns an
 * error answer into an exception. Around it, time_command first evicts the database files from the
 * page cache for a cold figure, then repeats the call for warm ones.
 */
#include "support/command_timing.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace kalvento::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmRuns = 7;

// Writes the file back to the disk and drops its pages from the operating system's cache, so the
// next read of it comes from the disk. A missing file is no error.
void evict_from_page_cache(const std::filesystem::path& file) {
  // A read-only descriptor is enough for both the flush and the cache advice.
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return;
  // Only pages already written back can be dropped.
  fdatasync(fd);
  // Offset 0 with length 0 covers the file to its end.
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

// The profile database and its write-ahead log out of the page cache.
void evict_database(const std::filesystem::path& db_path) {
  // SQLite may read a page from either file, so leaving one cached would make the cold call look
  // too fast.
  evict_from_page_cache(db_path);
  evict_from_page_cache(db_path.string() + "-wal");
}

std::string rows_text(const nlohmann::json& value) {
  // Ten spaces are as wide as "{:>5} rows", which keeps the columns after it aligned for answers
  // that are not arrays.
  return value.is_array() ? fmt::format("{:>5} rows", value.size()) : std::string(10, ' ');
}

std::string verdict(const CommandCase& command, double ms) {
  // A command without a target gets no verdict. The limit itself counts as met: 300 ms against a
  // target of 300 passes.
  if (!command.target_ms) return {};
  return fmt::format("target {:5.0f} ms {}", *command.target_ms,
                     ms <= *command.target_ms ? "met" : "MISSED");
}

}  // namespace

TimedAnswer timed_call(const SpawnedApp& app, httplib::Client& client, const CommandCase& command) {
  const Clock::time_point started = Clock::now();
  const std::string body = app.invoke(client, command.command, command.arguments.dump());
  // The clock stops before the answer is parsed, so the benchmark's own JSON parsing is not
  // counted.
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  nlohmann::json answer = nlohmann::json::parse(body);
  if (!answer.contains("ok")) {
    throw std::runtime_error(fmt::format("{}: {}", command.command, body));
  }
  return {ms, body.size(), std::move(answer["ok"])};
}

httplib::Client command_client(const SpawnedApp& app, std::chrono::seconds read_timeout) {
  httplib::Client client("127.0.0.1", app.port());
  client.set_keep_alive(true);
  client.set_read_timeout(read_timeout);
  return client;
}

void load_database(const std::filesystem::path& db_path) {
  for (const std::filesystem::path& file :
       {db_path, std::filesystem::path(db_path.string() + "-wal")}) {
    // A missing file, such as a log not yet created, leaves the stream failed and the read loop is
    // skipped.
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in) in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  }
}

nlohmann::json time_command(const SpawnedApp& app, httplib::Client& client,
                            const std::filesystem::path& db_path, const CommandCase& command) {
  // This empties only the operating system's cache; whatever the running program holds in its own
  // memory stays.
  evict_database(db_path);
  const TimedAnswer cold = timed_call(app, client, command);
  std::vector<double> warm;
  TimedAnswer last;
  for (int run = 0; run < kWarmRuns; ++run) {
    last = timed_call(app, client, command);
    warm.push_back(last.ms);
  }
  // The verdict rests on the warm median; the cold call is printed but not judged.
  const double median = percentile(warm, 0.5);
  fmt::print("{:<50} {} {:8.1f} kB   cold {:8.1f} ms   median {:7.1f} ms   min {:7.1f} ms   {}\n",
             command.label, rows_text(last.value), last.bytes / 1024.0, cold.ms, median,
             percentile(warm, 0.0), verdict(command, median));
  std::fflush(stdout);
  // A member of a local is not moved implicitly on return, so std::move spares a copy of a large
  // answer.
  return std::move(last.value);
}

nlohmann::json time_single_call(const SpawnedApp& app, httplib::Client& client,
                                const CommandCase& command) {
  TimedAnswer answer = timed_call(app, client, command);
  fmt::print("{:<50} {} {:8.1f} kB   one call {:7.1f} ms   {}\n", command.label,
             rows_text(answer.value), answer.bytes / 1024.0, answer.ms,
             verdict(command, answer.ms));
  std::fflush(stdout);
  return std::move(answer.value);
}

}  // namespace kalvento::bench
