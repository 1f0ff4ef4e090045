/*
 * Builds the storage address from zone, region and object path and sends the image there in one
 * PUT. The region is checked before the base address is put together, so a bad one stops the
 * upload before a request exists. The reply goes back unjudged; the caller decides which statuses
 * count as success.
 */
#include "core/images/bunny_storage_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/shared/base_url_override.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::images {
namespace {

// True for an empty text too, which lets a blank region through to the main host.
bool is_host_label(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Strips `c` from both ends and keeps it inside: "/a/b/" becomes "a/b", and "//" becomes empty.
std::string_view without_outer(std::string_view text, char c) {
  const auto first = text.find_first_not_of(c);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(c) - first + 1);
}

}  // namespace

std::string bunny_storage_base_url(const std::optional<std::string>& storage_region) {
  const std::string_view region =
      storage_region ? shared::trim_whitespace(*storage_region) : std::string_view();
  if (!is_host_label(region)) {
    throw UserError("Storage region geçersiz: yalnızca harf, rakam ve \"-\" içerebilir.");
  }
  // Comes after the region check, so a bad region is refused even while the override is in use.
  if (auto base = shared::base_url_override(kBunnyStorageBaseUrlOverride)) return *base;
  if (region.empty()) return fmt::format("https://{}", kBunnyStorageHost);
  return fmt::format("https://{}.{}", region, kBunnyStorageHost);
}

shared::HttpResponse put_bunny_object(BunnyStorageObject object) {
  shared::HttpRequest request;
  request.method = shared::HttpMethod::Put;
  request.url = fmt::format("{}/{}/{}", bunny_storage_base_url(object.storage_region),
                            shared::url_path_segment(without_outer(object.storage_zone, '/')),
                            object.object_path);
  request.headers = {{"AccessKey", object.access_key}, {"Content-Type", object.content_type}};
  request.body = std::move(object.bytes);
  request.credentials = shared::Credentials::Carried;
  // A large photo over a slow uplink takes a while; a stalled one must still end the command.
  request.total_timeout = std::chrono::minutes(5);
  return shared::send_http_request(request);
}

}  // namespace kalvento::core::images
