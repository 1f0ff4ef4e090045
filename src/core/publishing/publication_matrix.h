#pragma once

#include "core/profile_scope.h"
#include "core/publishing/publication_records.h"

namespace kalvento::core::publishing {

// The 200 most recently updated products of the catalog the profile reads (deleted ones left
// out) against every usable marketplace account of the profile (active, of an active
// marketplace, with stored credentials), each product with one cell per account that holds its
// publication on that account's marketplace, or an empty cell.
MarketplacePublicationMatrixDto list_marketplace_publication_matrix(const ProfileScope& profile);

}  // namespace kalvento::core::publishing
