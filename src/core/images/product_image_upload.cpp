/*
 * Uploads one product image to the storage API and answers its public URL. The request is decoded
 * from JSON, its size is checked, and the settings come from the profile or, failing that, from
 * environment variables. One object path is then made and used twice: for the PUT and, behind the
 * pull zone URL, for the answer. A reply outside the 2xx range becomes a user error carrying the
 * status and, where it can be shown, the reply's text.
 */
#include "core/images/product_image_upload.h"

#include <fmt/format.h>
#include <unicode/utf8.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "core/images/bunny_settings.h"
#include "core/images/bunny_storage_client.h"
#include "core/images/image_object_name.h"
#include "core/security/credential_store.h"
#include "core/shared/http_status.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::images {
namespace {

constexpr const char* kMissingSettings =
    "Bunny.net ayarı eksik. Ayarlar > Bunny.net Görsel Depolama alanında Storage Zone, Pull Zone "
    "URL ve Access Key değerlerini kaydedin.";
// Takes the status first and the reply's text second; the variant below takes the status alone.
constexpr const char* kFailedWithBody = "Bunny görsel yükleme başarısız: {} - {}";
constexpr const char* kFailedWithoutBody =
    "Bunny görsel yükleme başarısız: {}. Ayarlar > Bunny.net alanında storage zone, pull zone URL "
    "ve access key değerlerini kontrol edin.";

// The largest image accepted. Bigger files are no product images a shop would serve, and their
// contents cross the bridge as JSON several times their size.
constexpr std::size_t kMaxImageBytes = 20 * 1024 * 1024;
constexpr const char* kImageTooLarge = "Görsel dosyası en fazla 20 MB olabilir.";

struct UploadSettings {
  std::string storage_zone;
  std::optional<std::string> storage_region;
  std::string pull_zone_url;
  std::string access_key;
};

// Accepts the image as a binary value or as an array of numbers and gives the same byte string for
// both. An empty array passes here and is refused in `upload_product_image_to_bunny`.
std::string read_bytes(const nlohmann::json& in) {
  const auto field = in.find("bytes");
  if (field == in.end() || field->is_null()) throw std::invalid_argument("missing field `bytes`");
  // The faces decode a file's byte array straight into a byte string (see decode_call_json).
  if (field->is_binary()) {
    const auto& binary = field->get_binary();
    return std::string(binary.begin(), binary.end());
  }
  if (!field->is_array()) {
    throw std::invalid_argument(fmt::format(
        "invalid type: {} for field `bytes`, expected an array of bytes", field->type_name()));
  }
  std::string bytes;
  bytes.reserve(field->size());
  for (const auto& element : *field) {
    // A number past 255 must not wrap around into some other byte. The element itself is never
    // quoted: it is outside input, possibly nested deep.
    const bool is_byte = element.is_number_integer() && element.get<std::int64_t>() >= 0 &&
                         element.get<std::int64_t>() <= 255;
    // Fractions such as 12.0 fail because they are not integers. An unsigned number too large for
    // `std::int64_t` turns negative in `get` and fails the lower bound.
    if (!is_byte) {
      throw std::invalid_argument("invalid value in field `bytes`, expected a byte from 0 to 255");
    }
    // Keeps the bit pattern: 200 is stored as byte 0xC8 even where `char` is signed.
    bytes.push_back(static_cast<char>(element.get<std::int64_t>()));
  }
  return bytes;
}

// The profile's settings, or none when it has no row, no value, or no key behind its reference.
std::optional<UploadSettings> profile_settings(platform::Keyring& keyring,
                                               const database::PoolHandle& profile_db) {
  // Reads the raw row and not `read_bunny_settings`, whose result leaves out the reference needed
  // to fetch the key.
  const auto row = read_bunny_setting_row(profile_db);
  if (!row || !row->value) return std::nullopt;
  // A malformed value throws here and ends the upload. The environment is tried when this function
  // returns none, not when it fails.
  BunnySettingsValue value = parse_bunny_settings_value(*row->value);
  auto access_key = security::resolve_app_secret(keyring, row->secret_reference);
  if (!access_key) return std::nullopt;
  return UploadSettings{std::move(value.storage_zone), std::move(value.storage_region),
                        std::move(value.pull_zone_url), std::move(*access_key)};
}

// Set counts, even when empty.
std::optional<std::string> environment(const char* name) {
  // The text is copied because the pointer from `getenv` may stop being valid once the environment
  // changes.
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The fallback is taken as a whole, never mixed with the profile's values. Zone, pull zone URL and
// key must all be set; the region may be absent, which means the main one.
UploadSettings environment_settings() {
  auto storage_zone = environment("BUNNY_STORAGE_ZONE");
  auto pull_zone_url = environment("BUNNY_PULL_ZONE_URL");
  auto access_key = environment("BUNNY_ACCESS_KEY");
  if (!storage_zone || !pull_zone_url || !access_key) throw UserError(kMissingSettings);
  return UploadSettings{std::move(*storage_zone), environment("BUNNY_STORAGE_REGION"),
                        std::move(*pull_zone_url), std::move(*access_key)};
}

bool is_utf8(std::string_view text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    // `U8_NEXT` moves `i` past the character it reads, so the loop has no step of its own. It sets
    // `c` below zero for an ill-formed sequence.
    U8_NEXT(data, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

[[noreturn]] void throw_upload_failure(const shared::HttpResponse& response) {
  // A body that is not UTF-8 text cannot be shown and counts as empty.
  const std::string_view body =
      is_utf8(response.body) ? shared::trim_whitespace(response.body) : std::string_view();
  const std::string status = shared::http_status_text(response.status);
  if (!body.empty()) throw UserError(fmt::format(kFailedWithBody, status, body));
  throw UserError(fmt::format(kFailedWithoutBody, status));
}

// Uses the system clock because the count must start at the Unix epoch; a steady clock has no
// fixed starting point.
std::int64_t unix_milliseconds_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void from_json(const nlohmann::json& in, UploadProductImageRequest& request) {
  request.file_name = shared::required_field<std::string>(in, "file_name");
  request.content_type = shared::optional_field<std::string>(in, "content_type");
  request.bytes = read_bytes(in);
}

void to_json(nlohmann::ordered_json& out, const UploadProductImageResult& result) {
  out = nlohmann::ordered_json{{"image_url", result.image_url}};
}

UploadProductImageResult upload_product_image_to_bunny(platform::Keyring& keyring,
                                                       const database::PoolHandle& profile_db,
                                                       UploadProductImageRequest request) {
  if (request.bytes.empty()) throw UserError("Görsel dosyası boş olamaz.");
  // Exactly 20,971,520 bytes still pass. Both size checks come before the keyring, the database
  // and the network are touched.
  if (request.bytes.size() > kMaxImageBytes) throw UserError(kImageTooLarge);
  auto from_profile = profile_settings(keyring, profile_db);
  // `environment_settings` runs only when the profile gave none, so missing variables do not
  // disturb a configured profile.
  UploadSettings settings = from_profile ? std::move(*from_profile) : environment_settings();

  // Made once and kept: a second call could fall in a later millisecond and yield a URL that does
  // not match the stored object.
  const std::string object_path =
      product_image_object_path(request.file_name, request.content_type, unix_milliseconds_now());
  // A blank type is sent as "application/octet-stream". The object's extension was already chosen
  // from the file name and the type as given.
  const bool has_content_type =
      request.content_type && !shared::trim_whitespace(*request.content_type).empty();
  // The bytes are moved into the request to spare a copy of up to 20 MB, so `request.bytes` must
  // not be used after this call. An `HttpError` for a missing reply passes through to the caller.
  const shared::HttpResponse response = put_bunny_object(
      {.storage_zone = settings.storage_zone,
       .storage_region = settings.storage_region,
       .access_key = settings.access_key,
       .object_path = object_path,
       .content_type = has_content_type ? *request.content_type : "application/octet-stream",
       .bytes = std::move(request.bytes)});
  // 201 passes, while 302 and 404 are failures.
  if (response.status < 200 || response.status > 299) throw_upload_failure(response);

  // A view is enough, since `settings` outlives it. Dropping the trailing slashes leaves exactly
  // one "/" between the pull zone URL and "products/".
  std::string_view pull_zone_url = settings.pull_zone_url;
  while (pull_zone_url.ends_with('/')) pull_zone_url.remove_suffix(1);
  return UploadProductImageResult{fmt::format("{}/{}", pull_zone_url, object_path)};
}

}  // namespace kalvento::core::images
