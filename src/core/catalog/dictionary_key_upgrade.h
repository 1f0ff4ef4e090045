#pragma once

#include <SQLiteCpp/Database.h>

namespace kalvento::core::catalog {

// Rows written before every writer keyed the dictionary by `dictionary_key` carry the key of an
// older rule ("ışık tekstil", "giyim > kadın"), which a save under the current rule no longer
// finds, so it would add a second row. Once per file, each such row of the local brands,
// categories, options and option values takes its current key where no other row holds that key
// already; a row whose current key is taken keeps its old one, so two rows that meet under the
// current rule both stay as they are. Cached marketplace brands take their current keys too, since
// local and cached brands are joined on their keys. Runs right after the migrations of every
// profile database, in one write transaction; the file records that it ran in its user_version,
// so a later open reads one number and writes nothing.
void upgrade_dictionary_keys(SQLite::Database& db);

}  // namespace kalvento::core::catalog
