#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>

namespace kalvento::core::products {

// Find-or-create of the local brand and local category that a product's brand and category texts
// name. Both run on the caller's open transaction and take an already trimmed text. The key is
// the dictionary's own (`catalog::dictionary_key`); a row with that key is answered as it is,
// active or not. A category path is one row: it is not split into levels here.
std::int64_t ensure_local_brand(SQLite::Database& db, const std::string& brand,
                                const std::string& now);
std::int64_t ensure_local_category(SQLite::Database& db, const std::string& category_path,
                                   const std::string& now);

// The same for a save of an existing product, which keeps the row it links when the text is the
// product's text as stored, or names that row under the dictionary's key (a brand by its name, a
// category by its path). So a save of the texts as shown never moves a link: the feed import
// links a product to the entry its looser key finds and gives it the entry's or the marketplace's
// form of the name, which may differ from the entry's text beyond letter case.
std::int64_t product_local_brand(SQLite::Database& db, std::int64_t product_id,
                                 const std::string& brand, const std::string& now);
std::int64_t product_local_category(SQLite::Database& db, std::int64_t product_id,
                                    const std::string& category_path, const std::string& now);

}  // namespace kalvento::core::products
