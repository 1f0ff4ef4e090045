/*
 * Checks how a run of due jobs gets marketplace credentials from the keyring: read once and shared
 * by the jobs of that run, then read again by the next. SetUp stores an item and points the
 * account at it, queue_jobs adds ready products with one job each, and run executes them with the
 * keyring it is given. Passing a counting wrapper shows the number of reads, and the fake
 * marketplace's recorded requests show which credentials were sent.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "core/jobs/due_jobs.h"
#include "core/price_stock/job_payload.h"
#include "core/security/credential_store.h"
#include "support/job_queue_test.h"
#include "support/keyring_backends.h"

namespace kalvento::core::jobs {
namespace {

using kalvento::testing::kGenericShop;
using ::testing::Each;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

// Hands every call to the keyring below and counts the reads.
class CountingKeyring final : public platform::Keyring {
 public:
  explicit CountingKeyring(platform::Keyring& keyring) : keyring_(keyring) {}

  std::string get_password(const platform::KeyringItem& item) override {
    ++reads_;
    return keyring_.get_password(item);
  }
  void set_password(const platform::KeyringItem& item, std::string_view password) override {
    keyring_.set_password(item, password);
  }
  void delete_password(const platform::KeyringItem& item) override {
    keyring_.delete_password(item);
  }

  int reads() const { return reads_; }

 private:
  // Not owned: the wrapped keyring must outlive this object.
  platform::Keyring& keyring_;
  // Atomic so that the count stays right if jobs read from several threads.
  std::atomic<int> reads_ = 0;
};

template <typename Backend>
struct BackendHolder {
  // Lives as long as the fixture, so TearDown can still reach the keyring.
  Backend backend;
};

// Price and stock jobs of a generic shop account whose credentials are a keyring item, on the
// in-memory keyring and on the desktop's Secret Service.
template <typename Backend>
class DueJobCredentialsTest : public BackendHolder<Backend>,
                              public kalvento::testing::JobQueueTest {
 protected:
  // Availability comes first, so a skipped test writes no item. The update has no WHERE clause and
  // points every account in the table at the one item.
  void SetUp() override {
    this->backend.require_available();
    live_account(kGenericShop);
    backend_keyring().set_password({security::kAppSecretsService, item_},
                                   R"({"api_key":"k","api_secret":"s"})");
    exec(fmt::format("UPDATE marketplace_accounts SET credentials_encrypted = '{}'",
                     security::keyring_reference(item_)));
  }

  // Runs after a skip too, when there is nothing to delete. The item name is known from the
  // fixture, so no table has to be read.
  void TearDown() override {
    if (this->IsSkipped()) return;
    security::delete_referenced_secret(backend_keyring(), security::kAppSecretsService,
                                       security::keyring_reference(item_));
  }

  platform::Keyring& backend_keyring() { return *this->backend.keyring(); }

  // A new product for each job, so that no two jobs share a target.
  void queue_jobs(int count) {
    for (int n = 0; n < count; ++n) {
      const std::int64_t product = seed_product();
      readiness(product, kGenericShop);
      seed_job("sync_price_stock", price_stock::payload_text(price_stock::SyncPriceStockJobPayload{
                                       product, kGenericShop, false, "price_stock"}));
    }
  }

  // Takes the keyring as an argument so a test can choose between the backend itself and a wrapper
  // around it.
  JobBatchRunResult run(platform::Keyring& keyring) {
    const ProfileScope scope = profile();
    return run_due_jobs({scope, keyring}, 25);
  }

  static Texts statuses(const JobBatchRunResult& result) {
    Texts found;
    for (const JobRunResult& run : result.runs) found.push_back(run.job.status + "|" + run.message);
    return found;
  }

  // Fixed for the life of the fixture: the item that SetUp writes is the one a test overwrites and
  // TearDown deletes.
  const std::string item_ = security::new_marketplace_account_name("default");
};

using Backends = ::testing::Types<kalvento::testing::MemoryKeyringBackend,
                                  kalvento::testing::SecretServiceBackend>;
TYPED_TEST_SUITE(DueJobCredentialsTest, Backends, kalvento::testing::KeyringBackendName);

TYPED_TEST(DueJobCredentialsTest, ARunOfDueJobsReadsTheAccountsCredentialsOnce) {
  this->queue_jobs(6);
  CountingKeyring counting(this->backend_keyring());
  const JobBatchRunResult first = this->run(counting);
  EXPECT_EQ(first.processed_count, 6);
  // Each also holds for an empty list, so the count checked above is what proves that jobs ran.
  EXPECT_THAT(this->statuses(first), Each(StartsWith("success|")));
  EXPECT_EQ(counting.reads(), 1);

  // Every send carried the credentials read at the start of the run.
  const auto requests = this->fake.requests();
  ASSERT_EQ(requests.size(), 6U);
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("Authorization"), "Basic azpz");  // k:s
  }

  // The next run reads them again: new credentials saved between runs are the ones it sends.
  this->backend_keyring().set_password({security::kAppSecretsService, this->item_},
                                       R"({"api_key":"k2","api_secret":"s"})");
  this->queue_jobs(2);
  const JobBatchRunResult second = this->run(counting);
  EXPECT_EQ(second.processed_count, 2);
  // The counter runs on across both runs: one read in the first and one in the second.
  EXPECT_EQ(counting.reads(), 2);
  EXPECT_EQ(this->fake.requests().back().header("Authorization"), "Basic azI6cw==");  // k2:s
}

TYPED_TEST(DueJobCredentialsTest, AKeyringThatCannotBeReadFailsEveryJobOfTheRun) {
  this->queue_jobs(2);
  const JobBatchRunResult result = [&] {
    // Lives until the lambda returns, so the keyring is cut off for the whole run and back before
    // TearDown deletes the item.
    const auto cut = this->backend.cut_off();
    return this->run(this->backend_keyring());
  }();
  EXPECT_EQ(result.processed_count, 2);
  for (const JobRunResult& run : result.runs) {
    // The jobs go back to pending instead of ending as failed, so they can run again once the
    // keyring answers.
    EXPECT_EQ(run.job.status, "pending");
    EXPECT_THAT(run.message, StartsWith("Credential keychain"));
  }
  // The failure comes before anything is sent, so no request goes out without credentials.
  EXPECT_TRUE(this->fake.requests().empty());
}

}  // namespace
}  // namespace kalvento::core::jobs
