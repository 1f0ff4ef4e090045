// health_check from a new connection, as a browser sends it, while another local process floods
// browser mode with thousands of connections: silent ones held, dripping ones, silent ones
// churning, and ones that ask for the script bundle and never read the answer. Prints each
// flood's page-call p50 and max beside those with no flood, and the time the script bundle takes
// to load. Target: every call answered within 1 s.
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

using namespace std::chrono;

constexpr int kConnections = 4000;
constexpr int kCalls = 20;
constexpr int kBundleLoads = 5;
// How long an unread connection is kept before it is replaced by a new one.
constexpr milliseconds kUnreadLife{5200};

enum class Attack { Hold, Drip, Churn, Unread };

int connect_silently(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return socket;
}

struct Attacking {
  int socket;
  steady_clock::time_point opened;
  bool asked = false;
};

// The attacking process: opens its connections in one burst and keeps them until killed. Dripping
// ones send one byte of a head every 4.9 s; churning ones connect again whenever the server lets
// one go; unread ones ask for the script bundle as soon as they are connected, never read, and
// connect again when the server lets them go or 5.2 s after they connected.
[[noreturn]] void attack(int port, Attack kind, const std::string& request) {
  std::vector<Attacking> connections;
  for (int i = 0; i < kConnections; ++i) {
    connections.push_back({connect_silently(port), steady_clock::now()});
  }
  auto next_drip = steady_clock::now();
  std::vector<pollfd> watched;
  for (;;) {
    if (kind == Attack::Drip && steady_clock::now() >= next_drip) {
      for (const Attacking& c : connections) ::send(c.socket, "G", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      next_drip += milliseconds(4900);
    }
    watched.clear();
    for (const Attacking& c : connections) {
      // An unread connection looks only for its connection to be ready and for the server to let
      // it go, never at the answer waiting for it.
      const short events =
          kind == Attack::Unread ? (c.asked ? POLLRDHUP : POLLOUT) : POLLIN | POLLRDHUP;
      watched.push_back({c.socket, events, 0});
    }
    ::poll(watched.data(), watched.size(), 100);
    const auto now = steady_clock::now();
    for (std::size_t i = 0; i < connections.size(); ++i) {
      Attacking& c = connections[i];
      const short seen = watched[i].revents;
      if (kind == Attack::Unread && !c.asked && (seen & POLLOUT) != 0) {
        c.asked = ::send(c.socket, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0;
        continue;
      }
      const bool let_go = seen != 0 && (kind == Attack::Churn || kind == Attack::Unread);
      const bool expired = kind == Attack::Unread && now - c.opened >= kUnreadLife;
      if (!let_go && !expired) continue;
      ::close(c.socket);
      c = {connect_silently(port), now};
    }
  }
}

struct Figures {
  double call_p50 = 0;
  double call_max = 0;
  double bundle_p50 = 0;
};

// The attacking process, for as long as this lives: it is ended whichever way the measuring ends.
class Attacker {
 public:
  Attacker(int port, Attack kind, const std::string& bundle) {
    const std::string request =
        fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n\r\n", bundle, port);
    pid_ = fork();
    if (pid_ == 0) {
      // Ends with the benchmark, however the benchmark ends.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      attack(port, kind, request);
    }
    std::this_thread::sleep_for(seconds(1));  // lets the burst reach the server's queue
  }
  ~Attacker() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Attacker(const Attacker&) = delete;
  Attacker& operator=(const Attacker&) = delete;

 private:
  pid_t pid_ = -1;
};

Figures measure(const kalvento::bench::SpawnedApp& app, const std::string& bundle,
                std::optional<Attack> kind) {
  std::optional<Attacker> attacker;
  if (kind) attacker.emplace(app.port(), *kind, bundle);
  std::vector<double> calls;
  for (int i = 0; i < kCalls; ++i) {
    httplib::Client client("127.0.0.1", app.port());
    client.set_read_timeout(120, 0);
    const auto start = steady_clock::now();
    app.invoke(client, "health_check");
    calls.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
  }
  std::vector<double> loads;
  for (int i = 0; i < kBundleLoads; ++i) {
    httplib::Client client("127.0.0.1", app.port());
    client.set_read_timeout(120, 0);
    const auto start = steady_clock::now();
    app.get(client, bundle);
    loads.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
  }
  using kalvento::bench::percentile;
  return {percentile(calls, 0.5), percentile(calls, 1.0), percentile(loads, 0.5)};
}

std::string script_bundle(const kalvento::bench::SpawnedApp& app) {
  httplib::Client client("127.0.0.1", app.port());
  const std::string html = app.get(client, "/?token=" + app.token());
  std::smatch found;
  if (!std::regex_search(html, found, std::regex(R"re(src="(/assets/[^"]+\.js)")re"))) {
    throw std::runtime_error("the start page names no script bundle");
  }
  return found[1].str();
}

}  // namespace

int main() {
  return kalvento::bench::run_in_scratch_dir("front_door", [](const auto& scratch) {
    const kalvento::bench::SpawnedApp app(scratch / "data");
    const std::string bundle = script_bundle(app);
    fmt::print(
        "front_door: {} health_check calls, each from a new connection, and {} loads of the script "
        "bundle, as a browser asks (Accept-Encoding: br), beside another local process's flood of "
        "{} connections\n",
        kCalls, kBundleLoads, kConnections);
    fmt::print("  {:<36} {:>12} {:>12} {:>14}\n", "flood", "call p50", "call max", "bundle p50");
    const auto row = [&](const char* label, std::optional<Attack> kind) {
      const Figures figures = measure(app, bundle, kind);
      fmt::print("  {:<36} {:>9.1f} ms {:>9.1f} ms {:>11.1f} ms\n", label, figures.call_p50,
                 figures.call_max, figures.bundle_p50);
      std::fflush(stdout);
    };
    row("none", std::nullopt);
    row("silent, held", Attack::Hold);
    row("dripping a byte every 4.9 s", Attack::Drip);
    row("silent, churning", Attack::Churn);
    row("asking for the bundle, never reading", Attack::Unread);
    fmt::print("  (target: call max < 1000 ms under every flood)\n");
  });
}
