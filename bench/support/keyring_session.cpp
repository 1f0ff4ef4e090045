/*
 * Gives a benchmark a D-Bus session and a keyring daemon of its own. run_in_private_bus_session
 * belongs at the start of main, since it replaces the process and work done before it is repeated;
 * start_private_keyring comes after it, so the daemon joins the private bus.
 */
#include "support/keyring_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kalvento::bench {
namespace {

constexpr const char* kSessionMark = "KALVENTO_BENCH_BUS_SESSION";

}  // namespace

void run_in_private_bus_session(char** argv) {
  if (getenv(kSessionMark) != nullptr) return;
  // The environment survives exec, so the second run sees the mark; without it the program would
  // restart itself forever.
  setenv(kSessionMark, "1", 1);
  std::vector<char*> arguments{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
  for (char** argument = argv; *argument != nullptr; ++argument) arguments.push_back(*argument);
  arguments.push_back(nullptr);
  execvp("dbus-run-session", arguments.data());
  // Reached only when execvp fails, as success never returns.
  std::perror("dbus-run-session");
  _exit(127);
}

void start_private_keyring(const std::filesystem::path& home) {
  // The empty folder makes HOME `home` itself. The variables are set before popen so that the
  // daemon inherits them.
  for (const auto& [name, folder] :
       {std::pair{"HOME", ""}, std::pair{"XDG_DATA_HOME", "data"},
        std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_CONFIG_HOME", "config"},
        std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
    const std::filesystem::path path = home / folder;
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv(name, path.c_str(), 1);
  }
  // The daemon reads the new keyring's password on its standard input and unlocks it with it.
  FILE* daemon =
      popen("gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null", "w");
  if (daemon == nullptr) throw std::runtime_error("gnome-keyring-daemon could not be started");
  std::fputs("throwaway", daemon);
  // pclose ends the daemon's input and waits for the launching command, which returns once the
  // daemon is in the background.
  if (pclose(daemon) != 0) throw std::runtime_error("gnome-keyring-daemon did not start");
}

}  // namespace kalvento::bench
