#pragma once

#include <SQLiteCpp/Database.h>

namespace kalvento::core::catalog {

// Rows written under an older key rule carry keys of that rule: the feed matching's folded key
// ("cinar tekstil" for "Çınar Tekstil"), or the schema's ASCII-only lower-casing. Under the current
// rule (`dictionary_key`) such a row would not be found by its own text, and its folded key may be
// the key of another text ("sort" is the key of "Sort", and the folded key of "Şortlu"), so a save
// of that text would rename it. Once per file, each such row of the local brands, categories,
// options and option values takes its current key; a row whose current key another row holds (two
// rows that are one entry under the current rule) keeps a key no text has, its old key after a
// blank, so that both stay as they are. Nothing is merged or renamed. Cached marketplace brands
// take the feed matching's key of their names, under which local brands meet them. Runs right
// after the migrations of every profile database, in one write transaction; the file records that
// it ran in its user_version, so a later open reads one number and writes nothing.
void upgrade_dictionary_keys(SQLite::Database& db);

}  // namespace kalvento::core::catalog
