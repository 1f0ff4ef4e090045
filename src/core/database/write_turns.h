#pragma once

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <filesystem>

namespace kalvento::core::database {

// How the writers of one database file share its single write lock. A writer that finds the lock
// taken waits for it, looking again every few milliseconds and noting that it waits; a long run of
// transactions (an import's blocks) lets such waiters in between two of its transactions, so that
// a screen's write is never kept out for more than a block.

// How long a connection waits for the write lock before its statement fails as busy.
inline constexpr std::chrono::milliseconds kWriteLockWait{5000};

// Makes the connection, one of the file at `path`, wait for the write lock as above.
void wait_for_write_lock(SQLite::Database& db, const std::filesystem::path& path);

// Called by a long writer between two of its transactions: returns once no other connection of
// the file has waited for the write lock for a moment (the waiters have had their turn), or after
// a second at most, so that a steady stream of waiters does not stop the long writer either.
void let_waiting_writers_in(const std::filesystem::path& path);

}  // namespace kalvento::core::database
