#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace kalvento::bench {

// What a process has used so far.
struct ProcessCounters {
  double cpu_seconds = 0;          // processor time, in user and system mode together
  std::uint64_t minor_faults = 0;  // pages the kernel had to map in without reading a file
};

// A program started as a child process whose first line of output names where it serves; stopped
// when destroyed.
class SpawnedProgram {
 public:
  // Starts `program` with `arguments` and reads its first line, which must match `address`.
  SpawnedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::regex& address);
  ~SpawnedProgram();
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  // The groups of the address pattern in the first line.
  const std::smatch& address() const { return address_; }
  // The largest resident set the process has had so far, in KiB (VmHWM).
  std::size_t peak_rss_kib() const;
  // Its resident set now, in KiB (VmRSS).
  std::size_t current_rss_kib() const;
  ProcessCounters counters() const;
  // Ends the process at once with SIGKILL, as a crash or a power cut would, and waits for it.
  void kill_now();

 private:
  pid_t pid_ = -1;
  std::string line_;
  std::smatch address_;
};

// What a browser sends with every request beside its own headers: the benchmarks ask as the page
// does, so that what the program does for a browser is what they time.
inline const httplib::Headers kBrowserHeaders = {{"Accept-Encoding", "gzip, deflate, br, zstd"}};

// The real program started in browser mode: this build's, or the one KALVENTO_BENCH_PROGRAM
// names, to time the same work on an earlier build.
class SpawnedApp {
 public:
  explicit SpawnedApp(const std::filesystem::path& data_dir);

  int port() const { return port_; }
  const std::string& token() const { return token_; }
  std::size_t peak_rss_kib() const { return program_.peak_rss_kib(); }
  std::size_t current_rss_kib() const { return program_.current_rss_kib(); }
  ProcessCounters counters() const { return program_.counters(); }
  void kill_now() { program_.kill_now(); }

  // POST /ipc/<command> with the token and `arguments` (a JSON object) on the given client, as a
  // browser sends it; answers the body. A transport failure or a status other than 200 throws.
  std::string invoke(httplib::Client& client, const std::string& command,
                     const std::string& arguments = "{}") const;
  // GET `path` as a browser asks for it; answers the body, decoded. A transport failure or a
  // status other than 200 throws.
  std::string get(httplib::Client& client, const std::string& path) const;

 private:
  SpawnedProgram program_;
  int port_ = 0;
  std::string token_;
};

// Figures over a set of durations in microseconds.
double percentile(std::vector<double> values, double fraction);

}  // namespace kalvento::bench
