#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>

namespace kalvento::core::products {

// The fixed supplier and feed source that products made by hand (and products kept when their
// feed source is deleted) belong to. Each is found, or created once, on the caller's open
// transaction; the answer is its id.
std::int64_t ensure_manual_supplier(SQLite::Database& db, const std::string& now);
std::int64_t ensure_manual_xml_source(SQLite::Database& db, std::int64_t supplier_id,
                                      const std::string& now);

}  // namespace kalvento::core::products
