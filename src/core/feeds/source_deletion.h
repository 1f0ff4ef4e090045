#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/profile_scope.h"

namespace kalvento::core::feeds {

struct DeleteXmlSourceRequest {
  std::int64_t id = 0;
  bool delete_products = false;
};

void from_json(const nlohmann::json& in, DeleteXmlSourceRequest& request);

// Deletes a source with its raw import items, batches, field mappings, catalog decisions,
// rejected options and jobs, in one transaction. Its products are never deleted: when some remain,
// the call is refused if the products were to go too (they must be deleted first), and otherwise
// they move to the manual source. Answers the number of source rows deleted (0 or 1).
std::int64_t delete_xml_source(const ProfileScope& profile, const DeleteXmlSourceRequest& request);

}  // namespace kalvento::core::feeds
