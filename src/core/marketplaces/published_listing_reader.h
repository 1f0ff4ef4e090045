#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kalvento::core::marketplaces {

// The listings of a marketplace's approved-products answer, one per product or, for a product
// with variants, one per variant. A missing field leaves its value absent or at its default;
// only an answer without a listing array fails.

struct PublishedMarketplaceProduct {
  std::optional<std::string> marketplace_product_id;
  std::optional<std::string> content_id;
  std::optional<std::string> product_main_id;
  std::string title;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::optional<std::string> category_name;
  std::optional<std::string> category_id;
  std::optional<std::string> barcode;
  std::optional<std::string> stock_code;
  std::int64_t stock_quantity = 0;  // never negative
  std::optional<double> sale_price;
  std::string currency;
  std::optional<double> vat_rate;
  std::optional<std::string> status;
  std::vector<std::string> images;
  std::vector<std::pair<std::string, std::string>> options;  // (name, value), at most 3
};

struct PublishedMarketplaceProductPage {
  std::vector<PublishedMarketplaceProduct> products;
  // The products of the answer, each counted once whatever its number of variants: what the
  // answer's total counts.
  std::size_t item_count = 0;
  std::optional<std::uint64_t> total;
  std::optional<std::string> next_page_token;
};

// The seller's approved listings: all of them, those on sale and those not on sale, as the
// marketplace counts them (the three need not add up).
struct PublishedProductCounts {
  std::uint64_t total = 0;
  std::uint64_t on_sale = 0;
  std::uint64_t not_on_sale = 0;
};

void to_json(nlohmann::ordered_json& out, const PublishedProductCounts& counts);

// One listing of the product, for its variant when it has one.
PublishedMarketplaceProduct parse_published_product(const nlohmann::json& product,
                                                    const nlohmann::json* variant);

PublishedMarketplaceProductPage read_published_product_page(const nlohmann::json& answer);

// Appends the (name, value) pairs of the object's "attributes" (or "productAttributes").
void collect_attribute_options(const nlohmann::json& object,
                               std::vector<std::pair<std::string, std::string>>& options);

// Appends an absolute image URL, or a path on the marketplace's image host; other texts, blanks
// and URLs already listed are dropped.
void push_unique_url(std::vector<std::string>& images, std::string_view text);

// Appends the trimmed pair unless either is blank or the same pair is listed already.
void push_unique_option(std::vector<std::pair<std::string, std::string>>& options,
                        std::string_view name, std::string_view value);

}  // namespace kalvento::core::marketplaces
