#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "core/import/import_result.h"

namespace kalvento::core::import {

// The rows an import run keeps about itself: its `import_batches` row and, through the run's
// transactions, one `raw_import_items` row per record. Each function here runs its statement on
// its own, outside any transaction.

// Opens the run's batch, "running" since `started_at`; answers its id.
std::int64_t insert_import_batch(const database::PoolHandle& db, std::int64_t source_id,
                                 const std::string& started_at);

// Ends a batch that failed: "failed" with the message, finished now.
void mark_import_batch_failed(const database::PoolHandle& db, std::int64_t batch_id,
                              const std::string& message);

// Ends a batch that ran through with the run's counts, finished at `finished_at`: "failed" when
// `failure` is given or a record failed, "success" otherwise. Its message holds the failure and
// the run's warnings, so that a source's last batch tells what went wrong even when it succeeded.
void close_import_batch(const database::PoolHandle& db, std::int64_t batch_id,
                        const ImportResult& counts, const std::optional<std::string>& failure,
                        const std::string& finished_at);

// Fails every batch still "running" with "Aktarım yarıda kaldı; uygulama kapandı.", finished at
// `now`: run when a process first opens the profile, no batch running then has a run behind it
// any more. On the caller's connection, inside its transaction.
void fail_stranded_import_batches(SQLite::Database& db, const std::string& now);

// Deletes the raw items of the source's batches other than `batch_id`, its newest, except those
// of failed records; the batch rows and their counts stay. Run as a batch opens, so that the
// pages it frees take the new batch's rows and the profile does not grow by the size of the feed
// on every run. Only a run's own raw items are ever read, and a failure's stays worth a look.
void release_older_raw_import_items(const database::PoolHandle& db, std::int64_t source_id,
                                    std::int64_t batch_id);

}  // namespace kalvento::core::import
