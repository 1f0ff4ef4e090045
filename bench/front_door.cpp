// health_check from a new connection while another local process holds, drips into or churns
// thousands of connections that never send a whole head. Target: every call answered within 1 s.
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

using namespace std::chrono;

constexpr int kConnections = 4000;
constexpr int kCalls = 20;

enum class Attack { Hold, Drip, Churn };

int connect_silently(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return socket;
}

// The attacking process: opens its connections in one burst and keeps them until killed. Dripping
// ones send one byte of a head every 4.9 s; churning ones connect again whenever the server lets
// one go.
[[noreturn]] void attack(int port, Attack kind) {
  std::vector<int> sockets;
  for (int i = 0; i < kConnections; ++i) sockets.push_back(connect_silently(port));
  auto next_drip = steady_clock::now();
  std::vector<pollfd> watched;
  for (;;) {
    if (kind == Attack::Drip && steady_clock::now() >= next_drip) {
      for (const int socket : sockets) ::send(socket, "G", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      next_drip += milliseconds(4900);
    }
    watched.clear();
    for (const int socket : sockets) watched.push_back({socket, POLLIN | POLLRDHUP, 0});
    ::poll(watched.data(), watched.size(), 100);
    for (std::size_t i = 0; i < sockets.size(); ++i) {
      if (watched[i].revents == 0 || kind != Attack::Churn) continue;
      ::close(sockets[i]);
      sockets[i] = connect_silently(port);
    }
  }
}

void measure(const kalvento::bench::SpawnedApp& app, const char* label,
             std::optional<Attack> kind) {
  pid_t attacker = -1;
  if (kind) {
    attacker = fork();
    if (attacker == 0) attack(app.port(), *kind);
    std::this_thread::sleep_for(seconds(1));  // lets the burst reach the server's queue
  }
  std::vector<double> ms;
  for (int i = 0; i < kCalls; ++i) {
    httplib::Client client("127.0.0.1", app.port());
    client.set_read_timeout(120, 0);
    const auto start = steady_clock::now();
    app.invoke(client, "health_check");
    ms.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
  }
  if (attacker > 0) {
    kill(attacker, SIGKILL);
    waitpid(attacker, nullptr, 0);
  }
  fmt::print("  {:<40} p50 {:8.1f} ms, max {:8.1f} ms (target: max < 1000 ms)\n", label,
             kalvento::bench::percentile(ms, 0.5), kalvento::bench::percentile(ms, 1.0));
}

}  // namespace

int main() {
  return kalvento::bench::run_in_scratch_dir("front_door", [](const auto& scratch) {
    const kalvento::bench::SpawnedApp app(scratch / "data");
    fmt::print("front_door: {} health_check calls, each from a new connection\n", kCalls);
    measure(app, "idle", std::nullopt);
    measure(app, fmt::format("{} silent connections held", kConnections).c_str(), Attack::Hold);
    measure(app, fmt::format("{} connections dripping a byte", kConnections).c_str(), Attack::Drip);
    measure(app, fmt::format("{} silent connections churning", kConnections).c_str(),
            Attack::Churn);
  });
}
