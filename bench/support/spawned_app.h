#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace kalvento::bench {

// The real program started in browser mode as a child process; stopped when destroyed.
class SpawnedApp {
 public:
  explicit SpawnedApp(const std::filesystem::path& data_dir);
  ~SpawnedApp();
  SpawnedApp(const SpawnedApp&) = delete;
  SpawnedApp& operator=(const SpawnedApp&) = delete;

  int port() const { return port_; }
  const std::string& token() const { return token_; }

  // POST /ipc/<command> with the token and body "{}" on the given client; answers the body.
  std::string invoke(httplib::Client& client, const std::string& command) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string token_;
};

// Figures over a set of durations in microseconds.
double percentile(std::vector<double> values, double fraction);

}  // namespace kalvento::bench
