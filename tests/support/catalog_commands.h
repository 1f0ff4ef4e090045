#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lib/dispatcher.h"
#include "platform/event_sink.h"
#include "support/memory_keyring.h"
#include "support/temp_dir.h"

namespace kalvento::testing {

// A started data directory whose running profile owns its catalog, driven through the command
// dispatcher or through core with the running profile's snapshot, with direct access to the
// running profile's database for seeding and checking.
class CatalogCommandsTest : public ::testing::Test {
 protected:
  // Commands reach `keyring`: an in-memory one unless the test brings another.
  explicit CatalogCommandsTest(
      std::shared_ptr<platform::Keyring> keyring = std::make_shared<MemoryKeyring>());
  ~CatalogCommandsTest() override;

  static nlohmann::json request(nlohmann::json record);

  // The command's answer; a failure fails the test.
  nlohmann::ordered_json ok(std::string_view command, const nlohmann::json& args);
  // The command's error text; a success fails the test.
  std::string error(std::string_view command, const nlohmann::json& args);

  // The running profile, as a command takes it at its start.
  core::ProfileScope profile() const { return state_->profile_scope(); }
  platform::Keyring& keyring() const { return *keyring_; }
  const std::filesystem::path& db_path() const { return db_path_; }
  std::vector<std::string> rows(const std::string& sql) const;
  std::string row(const std::string& sql) const;
  void exec(const std::string& sql) const;

  // Inserts a product of a feed source (no option names, dated 2020) and answers its id.
  std::int64_t insert_product(const std::string& name);

  // Creates a profile that reads this profile's catalog and makes it the running one.
  void run_main_catalog_profile();

 private:
  class NullEvents : public platform::EventSink {
   public:
    void emit(const std::string&, const nlohmann::ordered_json&) override {}
  };

  TempDir dir_;
  NullEvents events_;
  std::shared_ptr<platform::Keyring> keyring_;
  std::shared_ptr<core::AppState> state_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::filesystem::path db_path_;
};

}  // namespace kalvento::testing
