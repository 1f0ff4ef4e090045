#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>

namespace kalvento::core::catalog {

// The marketplace id a typed mapping target stands for, judged against the marketplace's cached
// catalog. A marketplace whose catalog is not cached takes the text as typed: nothing can tell
// an id from a name then. With a cache, a cached id is kept, a name (or a category's full path)
// that names exactly one cached entry, compared as the dictionary keys its texts, gives that
// entry's id, and anything else is refused with the user's text.
std::string resolve_marketplace_brand_id(SQLite::Database& db, std::int64_t marketplace_id,
                                         const std::string& typed);
std::string resolve_marketplace_category_id(SQLite::Database& db, std::int64_t marketplace_id,
                                            const std::string& typed);

}  // namespace kalvento::core::catalog
