#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/job_queue_test.h"
#include "support/temp_dir.h"

namespace kalvento::testing {

// A started profile with a supplier, file feed sources written by the test, and a fake
// marketplace for what the runs queue: feeds that change from one run to the next.
class FeedImportTest : public JobQueueTest {
 protected:
  FeedImportTest();

  // A file source of the feed with the mappings, its product node path given.
  std::int64_t file_source(const std::filesystem::path& feed, const nlohmann::json& mappings,
                           const std::string& node_path = "/Urunler/Urun");
  void save_mappings(std::int64_t source, const nlohmann::json& mappings);

  // Writes a feed file of the tests' flat form; each product is the inside of one <Urun>.
  std::filesystem::path flat_feed(const std::string& name,
                                  const std::vector<std::string>& products);
  std::filesystem::path write_feed(const std::string& name, const std::string& xml);

  nlohmann::ordered_json import(std::int64_t source);

  // The next run starts an hour later, so that what it writes is newer than the last run.
  void later() { clock.advance(std::chrono::hours(1)); }

  // How many jobs name a product of the source.
  std::string jobs_of_source(std::int64_t source) const;

  // Runs every due job, one runner step after another.
  void run_due_jobs();

  // The JSON bodies the fake marketplace received on the path.
  std::vector<nlohmann::json> bodies(const std::string& path) const;

  TempDir feeds_dir_;
  int sources_ = 0;
};

}  // namespace kalvento::testing
