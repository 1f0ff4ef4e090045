#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "platform/keyring.h"

namespace kalvento::core::images {

struct UploadProductImageRequest {
  std::string file_name;
  std::optional<std::string> content_type;
  std::string bytes;  // the file's raw bytes
};

struct UploadProductImageResult {
  std::string image_url;
};

// `bytes` arrives as an array of numbers, each 0 to 255.
void from_json(const nlohmann::json& in, UploadProductImageRequest& request);
void to_json(nlohmann::ordered_json& out, const UploadProductImageResult& result);

// Uploads one image to the profile's Bunny.net storage zone (or the one the BUNNY_* environment
// variables name, when the profile has no usable settings) and answers its public URL.
UploadProductImageResult upload_product_image_to_bunny(platform::Keyring& keyring,
                                                       const database::PoolHandle& profile_db,
                                                       UploadProductImageRequest request);

}  // namespace kalvento::core::images
