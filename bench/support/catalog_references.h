#pragma once

#include <SQLiteCpp/Database.h>
#include <httplib.h>

#include <cstdint>

#include "support/spawned_app.h"

namespace kalvento::bench {

// Fills the tables that point at products and variants the way a catalog in use fills them, over
// the products and variants already in `db`: an import snapshot per variant, a price change with
// its history for every 10th variant, a job for every 10th product, an order line for every 20th
// product, a readiness row for every 3rd product and marketplace links for the variants of every
// product whose id ends in 5.
// Deleting products has to clear or check every one of these.
void add_catalog_references(SQLite::Database& db);

// Deletes `count` products spread over the ids 1 to `products` (even ids, which have no
// marketplace link) with their cascade through the program's delete_products command, and prints
// the time it took against the target.
void time_product_deletion(const SpawnedApp& app, httplib::Client& client, std::int64_t products,
                           int count);

}  // namespace kalvento::bench
