/*
 * Starts a data directory in a temporary folder and drives it from two sides. ok() and error()
 * send commands through the dispatcher and check the outcome, while rows(), row() and exec() go to
 * the database file on connections of their own. A test can therefore seed by SQL, run a command
 * and read back what it wrote.
 */
#include "support/catalog_commands.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "lib/setup.h"
#include "support/db_rows.h"

namespace kalvento::testing {

// The members are built in the order the class declares them: the directory before the state set
// up in it, the state and keyring before the dispatcher that takes them. The database path is read
// once, so rows() and exec() stay on the first profile's file even after another profile is
// activated.
CatalogCommandsTest::CatalogCommandsTest(std::shared_ptr<platform::Keyring> keyring)
    : keyring_(std::move(keyring)),
      state_(setup_step(dir_.path() / "data")),
      dispatcher_(std::make_unique<Dispatcher>(state_, events_, *keyring_, [] {})),
      db_path_(state_->profile_scope().database_path) {}

CatalogCommandsTest::~CatalogCommandsTest() = default;

nlohmann::json CatalogCommandsTest::request(nlohmann::json record) {
  return nlohmann::json{{"request", std::move(record)}};
}

nlohmann::ordered_json CatalogCommandsTest::ok(std::string_view command,
                                               const nlohmann::json& args) {
  const CommandReply reply = dispatcher_->call(command, args);
  // Expectations don't stop the test, so the caller still gets the reply's value after a failure.
  EXPECT_TRUE(reply.ok) << command << ": " << reply.error;
  return reply.value;
}

std::string CatalogCommandsTest::error(std::string_view command, const nlohmann::json& args) {
  const CommandReply reply = dispatcher_->call(command, args);
  EXPECT_FALSE(reply.ok) << command << " succeeded: " << reply.value.dump();
  return reply.error;
}

std::vector<std::string> CatalogCommandsTest::rows(const std::string& sql) const {
  return db_rows(db_path_, sql);
}

std::string CatalogCommandsTest::row(const std::string& sql) const {
  const std::vector<std::string> found = rows(sql);
  EXPECT_EQ(found.size(), 1u) << sql;
  // With no row the test has already failed, and the empty string avoids reading front() of an
  // empty vector.
  return found.empty() ? std::string() : found.front();
}

void CatalogCommandsTest::exec(const std::string& sql) const { db_exec(db_path_, sql); }

std::int64_t CatalogCommandsTest::insert_product(const std::string& name) {
  // Supplier 1 and source 1 are shared: a second call hits the conflict clauses and adds only its
  // product.
  exec(R"(
    INSERT INTO suppliers (id, name, code, created_at, updated_at)
      VALUES (1, 'Tedarikçi', 'feed', '2020-01-01T00:00:00+00:00', '2020-01-01T00:00:00+00:00')
      ON CONFLICT DO NOTHING;
    INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 1, 'Besleme', 'url', '2020-01-01T00:00:00+00:00', '2020-01-01T00:00:00+00:00')
      ON CONFLICT DO NOTHING;)");
  // The last insert id belongs to a connection, so the insert and the id lookup share this one;
  // exec() would have closed its own.
  SQLite::Database db(db_path_.string(), SQLite::OPEN_READWRITE);
  SQLite::Statement insert(db, R"(
    INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at)
      VALUES (1, 1, ?1, '2020-01-01T00:00:00+00:00', '2020-01-01T00:00:00+00:00'))");
  insert.bind(1, name);
  insert.exec();
  return db.getLastInsertRowid();
}

void CatalogCommandsTest::run_main_catalog_profile() {
  const nlohmann::ordered_json overview = ok(
      "create_profile",
      request(
          {{"name", "Mağaza"}, {"catalog_scope", "main_catalog"}, {"main_catalog_profile_id", 1}}));
  nlohmann::ordered_json shop;
  // The reply lists the profiles, so the new one's id is found by its name.
  for (const auto& profile : overview["profiles"]) {
    if (profile["name"] == "Mağaza") shop = profile;
  }
  ok("activate_profile", request({{"profile_id", shop["id"]}}));
}

}  // namespace kalvento::testing
