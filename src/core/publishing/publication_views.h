#pragma once

#include <cstdint>
#include <vector>

#include "core/database/connection.h"
#include "core/profile_scope.h"
#include "core/publishing/publication_records.h"

namespace kalvento::core::publishing {

// The product's publications in the profile's own database, the latest change first, at most 50;
// a row whose marketplace row is missing is not listed.
std::vector<ProductMarketplaceSyncDto> list_product_marketplace_syncs(
    const database::PoolHandle& profile_db, std::int64_t product_id);

// One marketplace's publish results, the latest change first: rows never published are left out,
// and so are rows whose product the catalog the profile reads no longer holds. The status filter
// is compared without letter case ("all" or blank: every status); the limit is 100 when absent,
// else 1 to 500.
std::vector<MarketplacePublishSyncDto> list_marketplace_publish_syncs(
    const ProfileScope& profile, const ListMarketplacePublishSyncsRequest& request);

// Takes one publication out of the program's management (price and stock are then left alone)
// or back in, with the trimmed note or the default note of that direction, and answers the row
// as the product's list shows it. "Pazaryeri yayın kaydı bulunamadı." for an unknown row.
ProductMarketplaceSyncDto update_product_marketplace_management(
    const database::PoolHandle& profile_db,
    const UpdateProductMarketplaceManagementRequest& request);

}  // namespace kalvento::core::publishing
