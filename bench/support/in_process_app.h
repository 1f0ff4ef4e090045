#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/app_state.h"
#include "lib/dispatcher.h"
#include "platform/event_sink.h"
#include "platform/keyring.h"

namespace kalvento::bench {

// The program's set-up step and command dispatcher in this process, on a data directory of its
// own, with the allocator set as the program sets it: for timing commands that send no events and
// keep no secret.
class InProcessApp {
 public:
  explicit InProcessApp(const std::filesystem::path& data_dir);
  // The same with the keyring the commands get, for work that reads secrets.
  InProcessApp(const std::filesystem::path& data_dir, platform::Keyring& keyring);

  const std::shared_ptr<core::AppState>& state() const { return state_; }
  // The keyring the commands get: unless one was given, one that fails every call, for work that
  // keeps no secret.
  platform::Keyring& keyring() { return keyring_; }

  // For commands run side by side, as the faces dispatch them.
  Dispatcher& dispatcher() { return dispatcher_; }

  // The command's answer; a failure throws with the command's error text.
  nlohmann::ordered_json call(std::string_view command, const nlohmann::json& args);

 private:
  class NullEvents : public platform::EventSink {
   public:
    void emit(const std::string&, const nlohmann::ordered_json&) override {}
  };

  // A keyring that is never reached.
  class NoKeyring : public platform::Keyring {
   public:
    std::string get_password(const platform::KeyringItem&) override { throw unused(); }
    void set_password(const platform::KeyringItem&, std::string_view) override { throw unused(); }
    void delete_password(const platform::KeyringItem&) override { throw unused(); }

   private:
    static platform::KeyringError unused() {
      return platform::KeyringError::no_storage_access("not used by the benchmark");
    }
  };

  NullEvents events_;
  NoKeyring no_keyring_;
  platform::Keyring& keyring_;
  std::shared_ptr<core::AppState> state_;
  Dispatcher dispatcher_;
};

}  // namespace kalvento::bench
