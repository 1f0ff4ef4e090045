#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/profile_scope.h"

namespace kalvento::core::feeds {

// The company whose products a feed brings in.
struct SupplierDto {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> code;  // "manual" marks the supplier of hand-made products
  std::optional<std::string> website;
  std::int64_t is_active = 1;
  std::string created_at;
  std::string updated_at;
};

void to_json(nlohmann::ordered_json& out, const SupplierDto& supplier);

struct CreateSupplierRequest {
  std::string name;
  std::optional<std::string> code;
  std::optional<std::string> website;
};

void from_json(const nlohmann::json& in, CreateSupplierRequest& request);

// Every supplier, newest first (by `created_at`, then id).
std::vector<SupplierDto> list_suppliers(const database::PoolHandle& db);

// The supplier with this id; the data layer's row-not-found error when there is none.
SupplierDto get_supplier(const database::PoolHandle& db, std::int64_t id);

// Stores the trimmed name ("Tedarikci adi bos olamaz." when nothing is left of it) with the
// trimmed code and website (blank ones as none); names and codes may repeat.
SupplierDto create_supplier(const ProfileScope& profile, const CreateSupplierRequest& request);

}  // namespace kalvento::core::feeds
