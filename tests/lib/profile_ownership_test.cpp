#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/profiles/profile_claim.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "support/db_rows.h"
#include "support/memory_keyring.h"
#include "support/program_start.h"
#include "support/recording_events.h"
#include "support/spawned_app.h"
#include "support/temp_dir.h"

namespace kalvento {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::db_exec;
using testing::db_rows;
using Texts = std::vector<std::string>;

std::string open_elsewhere_text(const std::string& name) {
  return fmt::format(
      "“{}” profili şu anda başka bir Kalvento Desktop uygulamasında açık. Bir profil aynı anda "
      "yalnızca bir uygulamada açılabilir.",
      name);
}

// Work the first process is in the middle of: a price and stock job, a publish and an import.
constexpr const char* kWorkInFlight = R"sql(
INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't');
INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
  VALUES (1, 1, 'Besleme', 'file', 't', 't');
INSERT INTO import_batches (id, xml_source_id, status, total_items, started_at, created_at)
  VALUES (1, 1, 'running', 0, 't', 't');
INSERT INTO jobs (id, job_type, status, attempt_count, locked_at, locked_by, created_at,
                  updated_at)
  VALUES (1, 'sync_price_stock', 'running', 1, 't', 'local-worker', 't', 't'),
         (2, 'publish_product', 'running', 1, 't', 'local-worker', 't', 't');)sql";

Texts work_states(const fs::path& db) {
  Texts states = db_rows(db, "SELECT 'job', id, status FROM jobs ORDER BY id");
  for (std::string& row : db_rows(db, "SELECT 'batch', id, status FROM import_batches")) {
    states.push_back(std::move(row));
  }
  return states;
}

// A second start on the data folder of a running program leaves at once with a Turkish text and
// touches none of the first one's work; once the first is killed, a start takes the profile and
// recovers what the killed one left.
TEST(ProfileOwnership, ASecondProgramOnARunningProfileLeavesItsWorkAlone) {
  testing::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::path db;
  {
    bench::SpawnedApp first(data);
    httplib::Client client("127.0.0.1", first.port());
    db = json::parse(first.invoke(client, "database_status"))["ok"]["path"].get<std::string>();
    db_exec(db, kWorkInFlight);

    const testing::ProgramStart second = testing::try_start_program(data);
    EXPECT_FALSE(second.served);
    EXPECT_EQ(second.exit_status, 1);
    EXPECT_EQ(second.output, open_elsewhere_text("Ana Profil") + "\n");
    EXPECT_EQ(work_states(db), (Texts{"job|1|running", "job|2|running", "batch|1|running"}));
    EXPECT_EQ(json::parse(first.invoke(client, "health_check"))["ok"]["status"], "ok");

    first.kill_now();
    const testing::ProgramStart after_kill = testing::try_start_program(data);
    EXPECT_TRUE(after_kill.served) << after_kill.output;
  }
  EXPECT_EQ(work_states(db), (Texts{"job|1|pending", "job|2|failed", "batch|1|failed"}));
}

class NullEvents : public platform::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {}
};

// Holds a profile's claim file as another process would, for as long as it lives.
class OtherProcessHold {
 public:
  explicit OtherProcessHold(const fs::path& database)
      : fd_(::open(core::profiles::claim_file(database).c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                   0600)) {}
  ~OtherProcessHold() { ::close(fd_); }

  // Whether the hold could be taken now.
  bool take() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
  void let_go() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_;
};

class ProfileSwitchOwnership : public ::testing::Test {
 protected:
  json ok(const char* name, json args = json::object()) {
    const CommandReply reply = dispatcher.call(name, std::move(args));
    EXPECT_TRUE(reply.ok) << name << ": " << reply.error;
    return reply.value;
  }
  std::string error(const char* name, json args) {
    const CommandReply reply = dispatcher.call(name, std::move(args));
    EXPECT_FALSE(reply.ok) << name;
    return reply.error;
  }
  static json profile_request(std::int64_t id) { return {{"request", {{"profile_id", id}}}}; }
  Texts active_rows() {
    return db_rows(dir.path() / "app.db", "SELECT id FROM profiles WHERE is_active = 1");
  }

  testing::TempDir dir;
  NullEvents events;
  testing::MemoryKeyring keyring;
  std::shared_ptr<core::AppState> state = setup_step(dir.path());
  Dispatcher dispatcher{state, events, keyring, [] {}};
  const fs::path first_db = dir.path() / "profiles" / "default" / "dorvale.sqlite";
  const fs::path shop_db = dir.path() / "profiles" / "magaza" / "dorvale.sqlite";
};

// The hold follows the running profile: it is taken before the registry names the new profile,
// and the profile left behind is free once no command works on it any more.
TEST_F(ProfileSwitchOwnership, ASwitchTakesTheNewProfileFirstAndLetsTheOldOneGo) {
  ok("create_profile", {{"request", {{"name", "Mağaza"}}}});
  OtherProcessHold shop(shop_db);
  ASSERT_TRUE(shop.take());
  EXPECT_EQ(error("activate_profile", profile_request(2)), open_elsewhere_text("Mağaza"));
  EXPECT_EQ(active_rows(), Texts{"1"});
  EXPECT_EQ(ok("database_status")["path"], first_db.string());
  EXPECT_EQ(error("delete_profile", profile_request(2)), open_elsewhere_text("Mağaza"));
  EXPECT_TRUE(fs::exists(shop_db));
  shop.let_go();

  OtherProcessHold first(first_db);
  EXPECT_FALSE(first.take());
  {
    // A command that began on the first profile keeps it this process's own to its end.
    const core::ProfileScope still_working = state->profile_scope();
    ok("activate_profile", profile_request(2));
    EXPECT_FALSE(first.take());
    EXPECT_FALSE(shop.take());
  }
  EXPECT_TRUE(first.take());
  EXPECT_EQ(error("activate_profile", profile_request(1)), open_elsewhere_text("Ana Profil"));
  EXPECT_EQ(active_rows(), Texts{"2"});
  first.let_go();
  ok("activate_profile", profile_request(1));
  EXPECT_TRUE(shop.take());
}

}  // namespace
}  // namespace kalvento
