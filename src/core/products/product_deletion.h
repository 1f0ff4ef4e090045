#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/profile_scope.h"

namespace kalvento::core::products {

struct DeleteProductsRequest {
  std::vector<std::int64_t> ids;
};

struct DeleteProductsByXmlSourceRequest {
  std::int64_t xml_source_id = 0;
};

struct DeleteProductsResult {
  std::int64_t deleted_count = 0;
};

void from_json(const nlohmann::json& in, DeleteProductsRequest& request);
void from_json(const nlohmann::json& in, DeleteProductsByXmlSourceRequest& request);
void to_json(nlohmann::ordered_json& out, const DeleteProductsResult& result);

// Deletes the chosen products (ids below 1 and repeats dropped) with their cascade.
DeleteProductsResult delete_products(const ProfileScope& profile,
                                     const DeleteProductsRequest& request);

// Deletes every product of one feed source; the source itself stays.
DeleteProductsResult delete_products_by_xml_source(const ProfileScope& profile,
                                                   const DeleteProductsByXmlSourceRequest& request);

// The one cascade over other subsystems' tables: in a single transaction, for each id in the
// given order, the product's order lines are detached and its jobs, publication and readiness
// rows, changes, snapshots, images and variants deleted, then the product. Ids of no product are
// skipped. Any failing statement rolls the whole call back. Answers the products deleted.
std::int64_t delete_product_ids(const database::PoolHandle& pool,
                                const std::vector<std::int64_t>& ids);

}  // namespace kalvento::core::products
