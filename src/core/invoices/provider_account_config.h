#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::invoices {

// The checks of an invoice provider account's credentials and settings before it is saved. Every
// failure is a UserError; no text quotes a credential.

// "mock_provider" needs nothing; "logo" needs credentials (or stored ones) and settings with a
// `mode`; "efinans" also `base_url`, `company_tax_number`, `company_title` and `invoice_series`.
// Any other code fails with "Fatura sağlayıcı desteklenmiyor: {}".
void validate_invoice_provider_config(std::string_view provider_code,
                                      const std::optional<std::string>& credentials,
                                      const std::optional<std::string>& settings,
                                      bool credentials_stored);

// Present credentials must be a JSON object with the texts `api_key` and `api_secret`; absent or
// blank ones pass only when credentials are stored already ("Credential JSON bos olamaz.").
void validate_live_provider_credentials(const std::optional<std::string>& credentials,
                                        bool credentials_stored);

// The JSON object of the text: "{label} bos olamaz." when absent or blank, "{label} gecersiz: {}"
// when it does not read, "{label} nesne olmalı." when it is no object.
nlohmann::json required_json_object(const std::optional<std::string>& text, std::string_view label);

// The trimmed text under `key`; "{label}.{key} bos olamaz." when it is missing, blank or no text.
std::string require_json_text_field(const nlohmann::json& object, const char* key,
                                    std::string_view label);

}  // namespace kalvento::core::invoices
