#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace kalvento::bench {

struct FeedShape {
  int products = 1000;
  int variants_per_product = 3;
  std::uint32_t seed = 7;
  // When above 0, every this many variants (counted across the feed from the first) costs 1%
  // more; everything else stays as the same shape and seed give it.
  int reprice_every = 0;
  // When above 0, the products carry this many brands of their own in turn, each a made-up word
  // of three letters ("Marka Bdg"), instead of ten common ones.
  int own_brands = 0;
};

// Writes a supplier feed as Turkish suppliers publish them: /Urunler/Urun with a code, a CDATA
// name and description, a brand, a "A > B > C" category, 20% VAT, TRY, 2 to 4 images under
// Resimler/Resim, and Varyantlar/Varyant elements with a stock code, a barcode, Renk and Beden,
// a comma-decimal price ("1.249,90") and a stock. The same shape and seed give the same bytes.
// Answers the number of bytes written.
std::uint64_t write_feed(const std::filesystem::path& path, const FeedShape& shape);

// The generated feed's fields as a user would map them: the `mappings` of save_field_mappings.
nlohmann::json feed_mappings();

}  // namespace kalvento::bench
