/*
 * Builds the application state and a dispatcher inside the benchmark's process and turns failed
 * command replies into exceptions.
 */
#include "support/in_process_app.h"

#include <stdexcept>

#include "lib/heap_headroom.h"
#include "lib/setup.h"

namespace kalvento::bench {

InProcessApp::InProcessApp(const std::filesystem::path& data_dir)
    : InProcessApp(data_dir, no_keyring_) {}

// The keyring is held by reference, so the caller must keep it alive as long as this object.
InProcessApp::InProcessApp(const std::filesystem::path& data_dir, platform::Keyring& keyring)
    : keyring_(keyring),
      state_(setup_step(data_dir)),
      dispatcher_(state_, events_, keyring_, [] {}) {
  keep_heap_headroom();
}

nlohmann::ordered_json InProcessApp::call(std::string_view command, const nlohmann::json& args) {
  CommandReply reply = dispatcher_.call(command, args);
  if (!reply.ok) throw std::runtime_error(reply.error);
  return std::move(reply.value);
}

}  // namespace kalvento::bench
