/*
 * Starts a program as a child process, learns its address from the first line it prints, and then
 * measures it through proc or talks to it over HTTP. SpawnedProgram owns the process id and the
 * pipe handshake; SpawnedApp builds on it, taking port and token from the matched line and using
 * them for requests. The constructor blocks until that line is complete or the child's output
 * ends. A process id of -1 marks a child already killed and waited for.
 */
#include "support/spawned_app.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "support/process_memory.h"

namespace kalvento::bench {

SpawnedProgram::SpawnedProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::regex& address) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child's standard output becomes the pipe; both original descriptors can then be closed,
    // since the duplicate stays open across execv.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer; the first entry is the program's
    // own path.
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit ends the child without running the exit handlers or
    // flushing the buffers copied from the parent, which then reads an empty line.
    _exit(127);
  }
  // The parent must drop its own write end, or the read below would never see the end of output
  // when the child exits without printing a newline.
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line_ += c;
  close(out[0]);
  // The match holds iterators into line_, so line_ must stay unchanged for as long as address_ is
  // used.
  if (!std::regex_search(line_, address_, address)) {
    throw std::runtime_error(program + " printed no address: " + line_);
  }
}

SpawnedProgram::~SpawnedProgram() {
  // The guard matters because kill with -1 would signal every process the user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void SpawnedProgram::kill_now() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // The id is released once waited for and may be reused, so the destructor must not signal it
  // again.
  pid_ = -1;
}

std::size_t SpawnedProgram::peak_rss_kib() const {
  return status_kib(std::to_string(pid_), "VmHWM:");
}

std::size_t SpawnedProgram::current_rss_kib() const {
  return status_kib(std::to_string(pid_), "VmRSS:");
}

ProcessCounters SpawnedProgram::counters() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks; the fields are counted after it.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  ProcessCounters counters;
  double ticks = 0;
  // Counting starts at 3 because the process id and the name, fields 1 and 2, were cut off above.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 10) counters.minor_faults = std::stoull(field);
    if (index == 14 || index == 15) ticks += std::stod(field);  // utime, stime
  }
  // The kernel counts in clock ticks: 250 ticks at 100 per second are 2.5 seconds.
  counters.cpu_seconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  return counters;
}

namespace {

std::string program_path() {
  const char* other = std::getenv("KALVENTO_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : KALVENTO_BINARY;
}

}  // namespace

// program_ is declared before port_ and token_, so it is initialised first and its match is ready
// for them. A line holding :8080/?token=ab12 after the host gives port 8080 and token ab12.
SpawnedApp::SpawnedApp(const std::filesystem::path& data_dir)
    : program_(program_path(), {"--serve", "--data-dir", data_dir.string()},
               std::regex(R"(127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))")),
      port_(std::stoi(program_.address()[1].str())),
      token_(program_.address()[2].str()) {}

std::string SpawnedApp::invoke(httplib::Client& client, const std::string& command,
                               const std::string& arguments) const {
  // A copy, so the token header is not added to the shared browser headers.
  httplib::Headers headers = kBrowserHeaders;
  headers.emplace("X-Kalvento-Token", token_);
  auto response = client.Post("/ipc/" + command, headers, arguments, "application/json");
  // No HTTP answer at all; this is tested first because the status exists only when there is a
  // response.
  if (!response) {
    throw std::runtime_error(command + " failed: " + httplib::to_string(response.error()));
  }
  if (response->status != 200) {
    throw std::runtime_error(command + " failed: HTTP " + std::to_string(response->status));
  }
  return response->body;
}

// Sends no token header, unlike invoke; a page that needs the token must carry it in the path, as
// the start page's query does.
std::string SpawnedApp::get(httplib::Client& client, const std::string& path) const {
  auto response = client.Get(path, kBrowserHeaders);
  if (!response) {
    throw std::runtime_error("GET " + path + " failed: " + httplib::to_string(response.error()));
  }
  if (response->status != 200) {
    throw std::runtime_error("GET " + path + " failed: HTTP " + std::to_string(response->status));
  }
  return response->body;
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Rounds to the nearest position in the sorted values: five values at 0.9 give 0.9 * 4 + 0.5 =
  // 4.1, so index 4, the largest. The min below keeps a fraction above 1 on the last value.
  const auto index = static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

}  // namespace kalvento::bench
