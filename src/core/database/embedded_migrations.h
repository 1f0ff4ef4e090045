#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kalvento::core::database {

// One profile-database migration as the build embedded it: its text byte for byte and the
// SHA-384 of that text as 96 lower-case hexadecimal digits.
struct EmbeddedMigration {
  std::int64_t version;
  std::string_view description;
  std::string_view sql;
  std::string_view sha384_hex;
};

extern const EmbeddedMigration kEmbeddedMigrations[];
extern const std::size_t kEmbeddedMigrationCount;

}  // namespace kalvento::core::database
