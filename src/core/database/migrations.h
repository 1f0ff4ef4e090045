#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::database::migrations {

// One forward migration of the profile database, run inside its own transaction.
struct Migration {
  std::int64_t version;
  std::string_view description;
  std::string_view sql;
  std::array<unsigned char, 48> checksum;  // SHA-384 of `sql`, fixed when the program was built
};

// A failed migration run; its text is one of the runner's messages.
class MigrateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The migrations built into the program, in version order.
std::span<const Migration> embedded();

// Brings the database behind `pool` to the last version of `migrations` (ascending versions),
// on one connection held for the whole run. Runs on the same file are serialised within this
// process, so two callers opening one file at once never apply a version twice.
void run(const PoolHandle& pool, std::span<const Migration> migrations);

// The same with the embedded migrations.
void run(const PoolHandle& pool);

}  // namespace kalvento::core::database::migrations
