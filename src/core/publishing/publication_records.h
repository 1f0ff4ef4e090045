#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalvento::core::publishing {

// The publication state the job runner keeps per product and marketplace
// (`product_marketplace_syncs`), as the screens read it.

// One publication row with its marketplace's name.
struct ProductMarketplaceSyncDto {
  std::int64_t id = 0;
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_name;
  std::string marketplace_code;
  std::optional<std::string> external_product_id;
  std::optional<double> marketplace_sale_price;
  std::optional<std::int64_t> marketplace_stock_quantity;
  std::optional<std::string> marketplace_currency;
  std::optional<std::string> marketplace_listing_status;
  std::optional<std::string> marketplace_last_seen_at;
  std::int64_t is_managed = 1;
  std::optional<std::string> management_note;
  std::optional<std::string> management_updated_at;
  std::optional<std::string> last_publish_status;
  std::optional<std::string> last_publish_message;
  std::optional<std::string> last_published_at;
  std::optional<std::string> last_publish_batch_id;
  std::optional<std::string> last_publish_batch_status;
  std::optional<std::string> last_publish_batch_checked_at;
  std::optional<std::string> last_price_stock_status;
  std::optional<std::string> last_price_stock_message;
  std::optional<std::string> last_price_stock_synced_at;
  std::optional<std::string> last_price_stock_batch_id;
  std::optional<std::string> last_price_stock_batch_status;
  std::optional<std::string> last_price_stock_batch_checked_at;
  std::string updated_at;
  bool sale_closed = false;  // the seller closed the sale (price_stock::is_sale_closed)
};

// One publish result of a marketplace with its product.
struct MarketplacePublishSyncDto {
  std::int64_t id = 0;
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  std::string product_name;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::string marketplace_name;
  std::string marketplace_code;
  std::optional<std::string> external_product_id;
  std::optional<std::string> last_publish_status;
  std::optional<std::string> last_publish_message;
  std::optional<std::string> last_published_at;
  std::optional<std::string> last_publish_batch_id;
  std::optional<std::string> last_publish_batch_status;
  std::optional<std::string> last_publish_batch_checked_at;
  std::string updated_at;
};

struct ListMarketplacePublishSyncsRequest {
  std::int64_t marketplace_id = 0;
  std::optional<std::string> status;
  std::optional<std::int64_t> limit;
};

struct UpdateProductMarketplaceManagementRequest {
  std::int64_t sync_id = 0;
  bool is_managed = true;
  std::optional<std::string> note;
};

// One usable marketplace account: a column of the matrix.
struct MarketplacePublicationColumnDto {
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;
  std::string marketplace_name;
  std::int64_t account_id = 0;
  std::string account_name;
};

// The state of one product at one account; a product never sent there has an empty cell.
struct MarketplacePublicationCellDto {
  MarketplacePublicationColumnDto column;
  std::optional<std::int64_t> sync_id;
  std::optional<std::string> external_product_id;
  std::optional<double> marketplace_sale_price;
  std::optional<std::int64_t> marketplace_stock_quantity;
  std::optional<std::string> marketplace_currency;
  std::optional<std::string> marketplace_listing_status;
  std::optional<std::string> marketplace_last_seen_at;
  std::int64_t is_managed = 1;
  bool sale_closed = false;  // the seller closed the sale (price_stock::is_sale_closed)
  std::optional<std::string> last_publish_status;
  std::optional<std::string> last_publish_message;
  std::optional<std::string> last_published_at;
  std::optional<std::string> last_price_stock_status;
  std::optional<std::string> last_price_stock_message;
  std::optional<std::string> last_price_stock_synced_at;
  std::optional<std::string> updated_at;
  // The product's publish job for this marketplace that is pending or running, with or without
  // a publication row.
  std::optional<std::int64_t> publish_job_id;
};

// One product row of the matrix with one cell per column, in column order.
struct MarketplacePublicationProductDto {
  std::int64_t product_id = 0;
  std::string product_name;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::int64_t variant_count = 0;
  std::int64_t total_stock = 0;
  std::optional<double> min_sale_price;
  std::optional<double> max_sale_price;
  std::optional<std::string> currency;
  std::string status;
  std::vector<MarketplacePublicationCellDto> marketplaces;
};

struct MarketplacePublicationMatrixDto {
  std::vector<MarketplacePublicationColumnDto> columns;
  std::vector<MarketplacePublicationProductDto> products;
};

void from_json(const nlohmann::json& in, ListMarketplacePublishSyncsRequest& request);
void from_json(const nlohmann::json& in, UpdateProductMarketplaceManagementRequest& request);
void to_json(nlohmann::ordered_json& out, const ProductMarketplaceSyncDto& sync);
void to_json(nlohmann::ordered_json& out, const MarketplacePublishSyncDto& sync);
void to_json(nlohmann::ordered_json& out, const MarketplacePublicationColumnDto& column);
void to_json(nlohmann::ordered_json& out, const MarketplacePublicationCellDto& cell);
void to_json(nlohmann::ordered_json& out, const MarketplacePublicationProductDto& product);
void to_json(nlohmann::ordered_json& out, const MarketplacePublicationMatrixDto& matrix);

}  // namespace kalvento::core::publishing
