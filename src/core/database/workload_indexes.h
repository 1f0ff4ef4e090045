#pragma once

#include <SQLiteCpp/Database.h>

#include <span>
#include <string_view>

namespace kalvento::core::database {

// One index that the program's own work needs beyond those the recorded migrations create.
struct WorkloadIndex {
  std::string_view name;
  std::string_view table;
  std::string_view columns;  // the indexed columns or expressions, as in CREATE INDEX
  std::string_view where{};  // for an index of some rows only: the condition they meet
};

// The condition of the index of invoice links that were only prepared, never sent: recorded
// "submitted" with the prepared link's words in the message, its columns unqualified. The
// invoices room tests a link with exactly this text, so that the index finds what it asks for.
inline constexpr std::string_view kPreparedLinksIndexCondition =
    "(marketplace_submission_status = 'submitted' "
    "AND instr(COALESCE(marketplace_submission_message, ''), "
    "'fatura link payload''u hazırlandı') > 0)";

// Every such index. The recorded migrations stay those of the schema, so that a file stays
// readable by any reader of it; indexes are no part of that contract and are kept here instead.
// Each is here because a measured workload needs it.
std::span<const WorkloadIndex> workload_indexes();

// Creates the indexes of `workload_indexes` that the file lacks, in one transaction; runs right
// after the migration run of every profile database. A file that has them all is not written to,
// so an open never waits for another writer's lock.
void create_workload_indexes(SQLite::Database& db);

}  // namespace kalvento::core::database
