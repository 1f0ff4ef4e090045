#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>

namespace kalvento::core::publication_state {

// The tests every producer of a product's marketplace job passes, and the marketplace jobs again
// when they run. A guard runs before its producer's insert, outside the insert's transaction.

// The product's newest readiness check for the marketplace must say exactly "ready". Refuses with
// "Önce ürün hazırlık kontrolü çalıştırılmalı." without a check, and with "Ürün gönderime hazır
// değil: {}" and the stored missing fields ("[]" for none) otherwise.
void ensure_product_ready(SQLite::Database& db, std::int64_t product_id,
                          std::int64_t marketplace_id);

// Price and stock go only to a publication the system still manages: a publication row whose
// `is_managed` is 0 refuses; no row, or any other value, passes.
void ensure_product_marketplace_is_managed(SQLite::Database& db, std::int64_t product_id,
                                           std::int64_t marketplace_id);

}  // namespace kalvento::core::publication_state
