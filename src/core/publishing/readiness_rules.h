#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "core/publishing/product_defaults.h"
#include "core/publishing/readiness_records.h"

namespace kalvento::core::publishing {

// The product as the readiness rules see it.
struct ProductReadinessRow {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::string status;
};

// One variant as the rules see it; only active ones take part.
struct VariantReadinessRow {
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> option_1_value;
  std::optional<std::string> option_2_value;
  std::optional<std::string> option_3_value;
  std::optional<double> tax_rate;
  std::optional<double> desi;
  std::optional<double> sale_price;
  std::int64_t stock_quantity = 0;
};

// What the rules need of the marketplace from the profile's own database, read before any
// catalog connection is taken and judged where a rule reaches it: its code (none when the
// marketplace has no row) and the settings of its newest active account.
struct ReadinessMarketplace {
  std::int64_t id = 0;
  std::optional<std::string> code;
  std::optional<std::string> settings;
};

ReadinessMarketplace read_readiness_marketplace(const database::PoolHandle& profile_db,
                                                std::int64_t marketplace_id);

// The message that ends the evaluation of a product imported from a marketplace's own listings.
inline constexpr const char* kMarketplaceImportMessage =
    "Pazaryerinden izleme amacıyla içeri alınan kayıt, ürün havuzunda yönetilen ürün değildir.";

// The readiness rules of one marketplace on one catalog connection, for any number of products:
// every statement is prepared once. Reads only; nothing is kept between two products.
class ProductReadinessRules {
 public:
  ProductReadinessRules(SQLite::Database& catalog, ReadinessMarketplace marketplace);

  struct Evaluation {
    ProductReadinessResult result;
    // Set when the product came from a marketplace's listings: the result is then the one
    // import message, which is never stored.
    bool marketplace_import = false;
  };

  // Fails with the not-found text when the marketplace has no row, and with "Pazaryeri readiness
  // ayarları geçersiz: {}" when Trendyol's account settings do not read; a failed rule is a
  // message, never an error.
  Evaluation evaluate_product_readiness(const ProductReadinessRow& product);

 private:
  using Variants = std::vector<VariantReadinessRow>;

  bool is_marketplace_import_product(std::int64_t product_id);
  Variants active_variants(std::int64_t product_id);
  bool count_above_zero(SQLite::Statement& query);
  void add_required_attribute_messages(const std::string& category_id,
                                       const ProductReadinessRow& product, const Variants& variants,
                                       std::vector<std::string>& messages);
  void add_variant_messages(const Variants& variants, bool trendyol,
                            const MarketplaceProductDefaults& defaults,
                            std::vector<std::string>& messages);

  const ReadinessMarketplace marketplace_;
  SQLite::Statement import_source_;
  SQLite::Statement variants_;
  SQLite::Statement brand_mapping_;
  SQLite::Statement brand_in_catalog_;
  SQLite::Statement images_;
  SQLite::Statement mapped_category_;
  SQLite::Statement category_in_catalog_;
  SQLite::Statement required_attributes_;
  SQLite::Statement value_list_;
  SQLite::Statement value_mapping_;
};

}  // namespace kalvento::core::publishing
