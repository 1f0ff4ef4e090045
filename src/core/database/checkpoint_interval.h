#pragma once

#include <SQLiteCpp/Database.h>

namespace kalvento::core::database {

// While it lives, the connection lets its write-ahead log grow to `pages` pages before copying it
// back into the database file. Every such copy waits for the disk twice; a run of thousands of
// small transactions at the default interval of 1,000 pages spends most of its time there (the
// listing import bench: 16 s instead of 9 s for 25,000 listings).
class CheckpointInterval {
 public:
  static constexpr int kDefaultPages = 1000;

  CheckpointInterval(SQLite::Database& db, int pages);
  ~CheckpointInterval();
  CheckpointInterval(const CheckpointInterval&) = delete;
  CheckpointInterval& operator=(const CheckpointInterval&) = delete;

 private:
  SQLite::Database& db_;
};

}  // namespace kalvento::core::database
