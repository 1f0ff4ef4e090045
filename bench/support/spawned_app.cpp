#include "support/spawned_app.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <vector>

namespace kalvento::bench {

SpawnedApp::SpawnedApp(const std::filesystem::path& data_dir) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string dir = data_dir.string();
    execl(KALVENTO_BINARY, KALVENTO_BINARY, "--serve", "--data-dir", dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  std::smatch match;
  if (!std::regex_search(line, match, std::regex(R"(127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))"))) {
    throw std::runtime_error("the program printed no URL: " + line);
  }
  port_ = std::stoi(match[1].str());
  token_ = match[2].str();
}

SpawnedApp::~SpawnedApp() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string SpawnedApp::invoke(httplib::Client& client, const std::string& command) const {
  auto response =
      client.Post("/ipc/" + command, {{"X-Kalvento-Token", token_}}, "{}", "application/json");
  if (!response || response->status != 200) throw std::runtime_error(command + " failed");
  return response->body;
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

}  // namespace kalvento::bench
