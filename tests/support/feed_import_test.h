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

  // Lists every product of the source on the generic shop (a live account against the fake),
  // ready to be sent, and zeroes what leaves the feed at once.
  void publish(std::int64_t source);

  // The columns of the source's variants, row by row in id order ("v." for the variant, "p." for
  // its product), joined by "|".
  std::vector<std::string> variants_of(std::int64_t source, const std::string& columns) const;

  // The variants ("SKU|sale price|stock") of the price and stock submissions the generic shop
  // received for the source's products, submission by submission.
  std::vector<std::vector<std::string>> sent_for(std::int64_t source) const;

  TempDir feeds_dir_;
  int sources_ = 0;

 private:
  bool live_ = false;
};

}  // namespace kalvento::testing
