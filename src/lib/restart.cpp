#include "lib/restart.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kalvento {

std::vector<std::string> restart_arguments(const std::vector<std::string>& arguments,
                                           std::optional<int> bound_port) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (bound_port && argument == "--port") {
      ++i;  // the value follows
      continue;
    }
    if (bound_port && argument.rfind("--port=", 0) == 0) continue;
    result.push_back(argument);
  }
  if (bound_port) {
    result.push_back("--port");
    result.push_back(std::to_string(*bound_port));
  }
  return result;
}

std::optional<std::string> take_handed_over_token() {
  char* handed_over = std::getenv(kRestartTokenVariable);
  if (handed_over == nullptr) return std::nullopt;
  std::string token(handed_over);
  // getenv answers the variable's place in the environment the program started with, "NAME=value"
  // in one piece: wiped there, neither shows in the process's environment block any more.
  char* entry = handed_over - std::strlen(kRestartTokenVariable) - 1;
  unsetenv(kRestartTokenVariable);
  std::memset(entry, 0, std::strlen(kRestartTokenVariable) + 1 + token.size());
  return token;
}

namespace {

// Sockets and files of this run must not live on in the next one: an inherited listening
// socket would keep the port busy, an inherited connection would keep a request hanging.
void close_on_exec_everything() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return;
  const int own = dirfd(fds);
  while (dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    if (fd > 2 && fd != own) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  closedir(fds);
}

}  // namespace

void restart_process(const std::vector<std::string>& arguments, std::optional<int> bound_port,
                     const std::string& session_token) {
  if (!session_token.empty()) setenv(kRestartTokenVariable, session_token.c_str(), 1);
  const auto next = restart_arguments(arguments, bound_port);
  std::vector<char*> argv;
  for (const auto& argument : next) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  close_on_exec_everything();
  execv("/proc/self/exe", argv.data());
  std::fprintf(stderr, "failed to restart Kalvento Desktop: %s\n", std::strerror(errno));
  std::_Exit(1);
}

}  // namespace kalvento
