#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <vector>

#include "core/import/catalog_matching.h"

namespace kalvento::core::import {

// The local catalog entries a feed value is scored against, read on the caller's connection,
// each list ordered by its label (byte order), then id.

// Every active local category, labelled by its full path.
std::vector<CatalogCandidateRow> active_local_category_candidates(SQLite::Database& db);

// Every active local brand, labelled by its name.
std::vector<CatalogCandidateRow> active_local_brand_candidates(SQLite::Database& db);

// The active local categories that stand for a leaf of the cached Trendyol catalog (the cached
// category's full path, or its name without one, equal to the local full path), labelled by that
// path; every active local category when none does.
std::vector<CatalogCandidateRow> trendyol_category_candidates(SQLite::Database& db);

// The active local brands whose key is the key of an active cached Trendyol brand with a name,
// labelled by the cached name; every active local brand when none is.
std::vector<CatalogCandidateRow> trendyol_brand_candidates(SQLite::Database& db);

// Every active local option, labelled by its name.
std::vector<CatalogCandidateRow> active_local_option_candidates(SQLite::Database& db);

// The active values of one local option, labelled by the value.
std::vector<CatalogCandidateRow> active_local_option_value_candidates(SQLite::Database& db,
                                                                      std::int64_t option_id);

}  // namespace kalvento::core::import
