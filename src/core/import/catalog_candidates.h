#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/import/catalog_matching.h"

namespace kalvento::core::import {

// The local catalog entries a feed value is scored against, read on the caller's connection. The
// local lists go by label (byte order), then id; the Trendyol lists by local id, then label, which
// the suggestions do not see: they order equal scores by label, then id.

// Every active local category, labelled by its full path.
std::vector<CatalogCandidateRow> active_local_category_candidates(SQLite::Database& db);

// Every active local brand, labelled by its name.
std::vector<CatalogCandidateRow> active_local_brand_candidates(SQLite::Database& db);

// The active local categories that stand for a leaf of the cached Trendyol catalog (the cached
// category's full path, or its name without one, equal to the local full path), labelled by that
// path, each pair once.
std::vector<CatalogCandidateRow> trendyol_category_rows(SQLite::Database& db);

// The active local brands whose name has the feed matching's key (catalog::catalog_match_key) of
// an active cached Trendyol brand with a name, labelled by the cached name, each pair once.
std::vector<CatalogCandidateRow> trendyol_brand_rows(SQLite::Database& db);

// The rows of the two lists above that stand for one active local entry, as the local lists read
// it (its id, and its full path or name), in their order: through a statement prepared once from
// the text beside each, for a caller that reads them after each of its dictionary writes.
const std::string& trendyol_category_rows_of_sql();
std::vector<CatalogCandidateRow> trendyol_category_rows_of(SQLite::Statement& prepared,
                                                           const CatalogCandidateRow& local);
const std::string& trendyol_brand_rows_of_sql();
std::vector<CatalogCandidateRow> trendyol_brand_rows_of(SQLite::Statement& prepared,
                                                        const CatalogCandidateRow& local);

// The Trendyol rows above; every active local entry when there is none.
std::vector<CatalogCandidateRow> trendyol_category_candidates(SQLite::Database& db);
std::vector<CatalogCandidateRow> trendyol_brand_candidates(SQLite::Database& db);

// Every active local option, labelled by its name.
std::vector<CatalogCandidateRow> active_local_option_candidates(SQLite::Database& db);

// The active values of one local option, labelled by the value.
std::vector<CatalogCandidateRow> active_local_option_value_candidates(SQLite::Database& db,
                                                                      std::int64_t option_id);

}  // namespace kalvento::core::import
