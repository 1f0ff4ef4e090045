#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/shared/http_client.h"

namespace kalvento::core::images {

// The one way out to Bunny.net's storage API.

inline constexpr const char* kBunnyStorageHost = "storage.bunnycdn.com";
// Replaces the storage API's base address, so that tests can put a fake on 127.0.0.1 in its place.
inline constexpr const char* kBunnyStorageBaseUrlOverride = "KALVENTO_BUNNY_STORAGE_BASE_URL";

// "https://storage.bunnycdn.com", or "https://{region}.storage.bunnycdn.com" for a region that is
// not blank. A region that is not a host name label (ASCII letters, digits and "-") would move the
// request, access key and all, to another host, and is refused.
std::string bunny_storage_base_url(const std::optional<std::string>& storage_region);

struct BunnyStorageObject {
  std::string storage_zone;
  std::optional<std::string> storage_region;
  std::string access_key;
  std::string object_path;  // "/"-separated segments made of URL-safe characters only
  std::string content_type;
  std::string bytes;
};

// PUTs the bytes to "{base}/{zone}/{object path}" (the zone without its outer "/", as one
// encoded segment) and answers the storage API's reply, whatever its status. Throws
// shared::HttpError when nothing came back.
shared::HttpResponse put_bunny_object(BunnyStorageObject object);

}  // namespace kalvento::core::images
