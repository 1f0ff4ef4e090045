/*
 * Keeps one process-wide table from job type to handler and gives each runner step its database
 * connection.
 */
#include "core/jobs/job_handlers.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace kalvento::core::jobs {
namespace {

class HandlerTable {
 public:
  void add(std::string_view job_type, JobHandler handler) {
    std::unique_lock lock(mutex_);
    // Registering a type again replaces its earlier handler.
    handlers_.insert_or_assign(std::string(job_type), std::move(handler));
  }

  std::optional<JobHandler> find(std::string_view job_type) const {
    std::shared_lock lock(mutex_);
    const auto found = handlers_.find(job_type);
    if (found == handlers_.end()) return std::nullopt;
    // Answers a copy, so the handler runs after the lock is released.
    return found->second;
  }

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, JobHandler, std::less<>> handlers_;
};

HandlerTable& table() {
  // Built on first use, so registration does not depend on the initialization order of other
  // globals.
  static HandlerTable handlers;
  return handlers;
}

}  // namespace

StepConnection::StepConnection(const JobContext& context) : db_(context.connection) {
  // A pooled connection is taken only when the caller holds none.
  if (db_ == nullptr) db_ = &*own_.emplace(context.profile.db->acquire());
}

void register_job_handler(std::string_view job_type, JobHandler handler) {
  table().add(job_type, std::move(handler));
}

std::optional<JobHandler> find_job_handler(std::string_view job_type) {
  return table().find(job_type);
}

}  // namespace kalvento::core::jobs
