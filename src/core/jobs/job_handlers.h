#pragma once

#include <SQLiteCpp/Database.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"
#include "core/profile_scope.h"
#include "platform/keyring.h"

namespace kalvento::core::jobs {

// What a job's handler works with: the profile the job belongs to, taken once for the runner's
// step, and the keyring its marketplace credentials are read from.
struct JobContext {
  const ProfileScope& profile;
  platform::Keyring& keyring;
  // A connection of the profile's own database that the caller holds for its steps, set while
  // the runner runs them; a handler may run its statements on it instead of taking one of the
  // pool. Outside any transaction whenever a handler gets it, and left so.
  SQLite::Database* connection = nullptr;
};

// The connection of the context, or one of the profile's pool for as long as this object lives.
class StepConnection {
 public:
  explicit StepConnection(const JobContext& context);
  StepConnection(const StepConnection&) = delete;
  StepConnection& operator=(const StepConnection&) = delete;

  SQLite::Database& operator*() const { return *db_; }
  SQLite::Database* operator->() const { return db_; }

 private:
  std::optional<database::PooledConnection> own_;
  SQLite::Database* db_;
};

// How the runner runs the jobs of one type. Each room registers the handlers of its own job types
// with register_job_handler at start-up, before the first runner step; a type without a handler
// fails its runs with "Desteklenmeyen job tipi: {type}".
struct JobHandler {
  // Runs one claimed job: answers the run's result message, or throws with the error text that
  // fails the run (a UserError, or any lower layer's error with its own text). `job` is the
  // record as it was picked, so its `attempt_count` is the count before this run.
  using Run = std::function<std::string(const JobContext& context, const JobDto& job)>;
  // A step of a failed run, with the run's error text.
  using FailureStep =
      std::function<void(const JobContext& context, const JobDto& job, const std::string& error)>;

  Run run;
  // What a failed run leaves on the type's own rows, before the job row takes the failure. A
  // failure of this step is only logged.
  FailureStep record_failure = {};
  // After the job row took the failure of its last attempt. A failure of this step ends the
  // runner's step with its text.
  FailureStep finish_last_failure = {};
};

void register_job_handler(std::string_view job_type, JobHandler handler);

// The handler of the type, or none.
std::optional<JobHandler> find_job_handler(std::string_view job_type);

}  // namespace kalvento::core::jobs
