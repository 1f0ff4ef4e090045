#pragma once

#include <cstdint>
#include <filesystem>

namespace kalvento::bench {

struct FeedShape {
  int products = 1000;
  int variants_per_product = 3;
  std::uint32_t seed = 7;
};

// Writes a supplier feed as Turkish suppliers publish them: /Urunler/Urun with a code, a CDATA
// name and description, a brand, a "A > B > C" category, 20% VAT, TRY, 2 to 4 images under
// Resimler/Resim, and Varyantlar/Varyant elements with a stock code, a barcode, Renk and Beden,
// a comma-decimal price ("1.249,90") and a stock. The same shape and seed give the same bytes.
// Answers the number of bytes written.
std::uint64_t write_feed(const std::filesystem::path& path, const FeedShape& shape);

}  // namespace kalvento::bench
