/*
 * Checks an invoice provider account's credentials and settings texts, choosing the checks by
 * provider code. Credentials come before settings, and the first failure ends the run with a
 * UserError, so one call reports one problem. Each text is first read into a JSON object, then its
 * needed keys are looked up one by one.
 */
#include "core/invoices/provider_account_config.h"

#include <fmt/format.h>

#include "core/shared/json_errors.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {
namespace {

constexpr std::string_view kCredentialsLabel = "Credential JSON";
constexpr std::string_view kSettingsLabel = "Ayar JSON";

}  // namespace

nlohmann::json required_json_object(const std::optional<std::string>& text,
                                    std::string_view label) {
  const std::optional<std::string> trimmed = shared::trimmed_non_empty(text);
  if (!trimmed) throw UserError(fmt::format("{} bos olamaz.", label));
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(*trimmed);
  } catch (const nlohmann::json::exception& error) {
    throw UserError(fmt::format("{} gecersiz: {}", label, shared::json_error_text(error)));
  }
  // Valid JSON such as [] or 12 gets this far and is refused here, so that callers look up keys in
  // an object.
  if (!parsed.is_object()) throw UserError(fmt::format("{} nesne olmalı.", label));
  return parsed;
}

std::string require_json_text_field(const nlohmann::json& object, const char* key,
                                    std::string_view label) {
  const auto it = object.find(key);
  // The type is tested first because get_ref throws a JSON exception, not a UserError, on a value
  // that is no string. A number or null under the key therefore fails like a missing key.
  if (it != object.end() && it->is_string()) {
    const std::string_view text = shared::trim_whitespace(it->get_ref<const std::string&>());
    if (!text.empty()) return std::string(text);
  }
  throw UserError(fmt::format("{}.{} bos olamaz.", label, key));
}

void validate_live_provider_credentials(const std::optional<std::string>& credentials,
                                        bool credentials_stored) {
  if (!shared::trimmed_non_empty(credentials)) {
    // Stored credentials are accepted by the flag alone; their content is not read again here.
    if (credentials_stored) return;
    throw UserError(fmt::format("{} bos olamaz.", kCredentialsLabel));
  }
  const nlohmann::json object = required_json_object(credentials, kCredentialsLabel);
  require_json_text_field(object, "api_key", kCredentialsLabel);
  require_json_text_field(object, "api_secret", kCredentialsLabel);
}

void validate_invoice_provider_config(std::string_view provider_code,
                                      const std::optional<std::string>& credentials,
                                      const std::optional<std::string>& settings,
                                      bool credentials_stored) {
  // Returns before either text is looked at, so this provider passes with absent credentials and
  // settings.
  if (provider_code == "mock_provider") return;
  if (provider_code != "logo" && provider_code != "efinans") {
    throw UserError(fmt::format("Fatura sağlayıcı desteklenmiyor: {}", provider_code));
  }
  validate_live_provider_credentials(credentials, credentials_stored);
  const nlohmann::json object = required_json_object(settings, kSettingsLabel);
  require_json_text_field(object, "mode", kSettingsLabel);
  // "logo" is done once `mode` has a text; its value is not compared with anything.
  if (provider_code != "efinans") return;
  for (const char* key : {"base_url", "company_tax_number", "company_title", "invoice_series"}) {
    require_json_text_field(object, key, kSettingsLabel);
  }
}

}  // namespace kalvento::core::invoices
