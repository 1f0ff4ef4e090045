/*
 * Turns each account operation into one HTTP request and its JSON answer into a typed record or a
 * UserError. The public functions build the request with request_to, or with json_post when there
 * is a body, and pass it to exchange along with the key paths to check for duplicates and a reader
 * for the record. exchange sends it, parses the envelope, reads the record and applies the verdict
 * last. A base address with the wrong scheme throws in endpoint, while the request is still being
 * built, so nothing is sent. No state is kept between calls.
 */
#include "core/central_api/central_api_client.h"

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <span>

#include "core/central_api/central_envelope.h"
#include "core/shared/http_client.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::central_api {
namespace {

using shared::Credentials;
using shared::HttpMethod;
using shared::HttpRequest;

constexpr std::chrono::seconds kWholeRequestTimeout{20};

HttpRequest request_to(HttpMethod method, const std::optional<std::string>& base_url,
                       std::string_view path) {
  HttpRequest request;
  request.method = method;
  request.url = endpoint(base_url, path);
  // One ceiling for connecting, sending and reading alike.
  request.connect_timeout = kWholeRequestTimeout;
  request.total_timeout = kWholeRequestTimeout;
  return request;
}

HttpRequest json_post(const std::optional<std::string>& base_url, std::string_view path,
                      const nlohmann::ordered_json& body) {
  HttpRequest request = request_to(HttpMethod::Post, base_url, path);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body.dump();
  // The body holds the password.
  request.credentials = Credentials::Carried;
  return request;
}

// Sends the request, reads the answer as an envelope whose top-level object is also the
// operation's record (so a failure answer must carry the record's required keys too), and only
// then applies the envelope's verdict.
template <typename T>
T exchange(const HttpRequest& request, std::span<const std::string_view> known_keys,
           T (*read_record)(const nlohmann::json&)) {
  shared::HttpResponse response;
  // Only the send sits in this try, so a failed connection gets its own text, while an answer that
  // came back unreadable gets the same text as bad JSON below.
  try {
    response = shared::send_http_request(request);
  } catch (const shared::HttpResponseError& error) {
    throw UserError(fmt::format("Merkez API yanıtı okunamadı: {}", error.what()));
  } catch (const shared::HttpError& error) {
    throw UserError(fmt::format("Merkez API bağlantı hatası: {}", error.what()));
  }
  ApiEnvelope envelope;
  // Declared before the try and filled inside it, so T must be default-constructible and
  // assignable. If reading throws, the half-filled record is dropped with this frame.
  T record;
  try {
    envelope = parse_envelope(response.body, known_keys);
    record = read_record(envelope.record);
  } catch (const std::exception& error) {
    throw UserError(fmt::format("Merkez API yanıtı okunamadı: {}", error.what()));
  }
  // Called outside the try so that the service's own error text reaches the caller without the
  // prefix used for unreadable answers.
  ensure_ok(envelope);
  return record;
}

// Gives get<T>() the plain function signature exchange expects; the from_json overload for T does
// the reading.
template <typename T>
T read_as(const nlohmann::json& record) {
  return record.get<T>();
}

// Reads the release from under "version" instead of from the top level, so an answer without one
// can still be a success.
std::optional<CentralAppVersion> read_version(const nlohmann::json& record) {
  return shared::optional_field<CentralAppVersion>(record, "version");
}

// The keys of each operation's record, for the envelope's duplicate check.
constexpr std::string_view kAuthKeys[] = {"token",      "user",      "user/id",
                                          "user/email", "user/name", "user/status"};
// A path needs its own entry at each level: "user" covers the object and "user/id" the key inside
// it. Keep these lists in step with the from_json readers, or a newly read key is left out of the
// duplicate check.
constexpr std::string_view kAccountKeys[] = {"user",
                                             "user/id",
                                             "user/email",
                                             "user/name",
                                             "user/status",
                                             "membership",
                                             "membership/id",
                                             "membership/account_code",
                                             "membership/status"};
constexpr std::string_view kAppVersionKeys[] = {"version",
                                                "version/id",
                                                "version/version",
                                                "version/platform",
                                                "version/download_url",
                                                "version/sha256",
                                                "version/notes",
                                                "version/is_required",
                                                "version/is_active",
                                                "version/released_at",
                                                "version/created_at"};

}  // namespace

std::string normalize_base_url(const std::optional<std::string>& base_url) {
  if (!base_url) return kDefaultCentralApiBaseUrl;
  // A view into the caller's string, so trimming copies nothing. White space goes first because a
  // trailing blank would hide the slashes from the loop.
  std::string_view text = shared::trim_whitespace(*base_url);
  while (text.ends_with('/')) text.remove_suffix(1);
  // Tested again after the loop: " // " is trimmed to "//", loses both slashes and ends up empty.
  if (text.empty()) return kDefaultCentralApiBaseUrl;
  return std::string(text);
}

std::string endpoint(const std::optional<std::string>& base_url, std::string_view path) {
  const std::string base = normalize_base_url(base_url);
  if (!base.starts_with("https://") && !base.starts_with("http://")) {
    throw UserError("Merkez API adresi http veya https ile başlamalı.");
  }
  // The base has no trailing slash and the paths used here start with one, so exactly one slash
  // joins them.
  return base + std::string(path);
}

AuthData login(const std::optional<std::string>& base_url, const std::string& email,
               const std::string& password, const std::string& device_name) {
  // ordered_json keeps the keys in the order they are set, where nlohmann::json would sort them.
  nlohmann::ordered_json body;
  body["email"] = email;
  body["password"] = password;
  body["device_name"] = device_name;
  return exchange(json_post(base_url, "/auth/login", body), kAuthKeys, read_as<AuthData>);
}

AuthData register_account(const std::optional<std::string>& base_url, const std::string& name,
                          const std::string& email, const std::string& password,
                          const std::string& device_name) {
  nlohmann::ordered_json body;
  body["name"] = name;
  body["email"] = email;
  body["password"] = password;
  body["device_name"] = device_name;
  // Registration answers with the same record as sign-in, hence the shared key list and reader.
  return exchange(json_post(base_url, "/auth/register", body), kAuthKeys, read_as<AuthData>);
}

CentralAccount account(const std::optional<std::string>& base_url, const std::string& token) {
  HttpRequest request = request_to(HttpMethod::Get, base_url, "/account/me");
  request.headers = {{"Authorization", "Bearer " + token}};
  // Here the secret is the bearer token in the header, not a password in the body.
  request.credentials = Credentials::Carried;
  return exchange(request, kAccountKeys, read_as<CentralAccount>);
}

std::optional<CentralAppVersion> app_version(const std::optional<std::string>& base_url,
                                             std::string_view platform) {
  const HttpRequest request =
      request_to(HttpMethod::Get, base_url,
                 fmt::format("/app/version?platform={}", shared::url_path_segment(platform)));
  // The reader's return type sets T, so exchange yields an optional and a missing release passes
  // through as none.
  return exchange(request, kAppVersionKeys, read_version);
}

}  // namespace kalvento::core::central_api
