#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/profile_scope.h"
#include "platform/keyring.h"

namespace kalvento::core::invoices {

// The invoice provider accounts of a profile: which provider, under which name, with which
// settings, and whether it is active (the newest active one names the provider of new drafts).
// Credentials live in the keyring item of the account; the row keeps only its reference.

struct SaveInvoiceProviderAccountRequest {
  std::optional<std::int64_t> id;  // present: update that account
  std::string provider_code;
  std::string name;
  std::optional<std::string> credentials;  // absent or blank keeps what is stored
  std::optional<std::string> settings;
  bool is_active = false;
};

struct InvoiceProviderAccountDto {
  std::int64_t id = 0;
  std::string provider_code;
  std::string name;
  std::optional<std::string> credentials_encrypted;  // "keychain" when stored: never the value
  std::optional<std::string> settings;
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

void from_json(const nlohmann::json& in, SaveInvoiceProviderAccountRequest& request);
void to_json(nlohmann::ordered_json& out, const InvoiceProviderAccountDto& account);

// Every account, the latest change first.
std::vector<InvoiceProviderAccountDto> list_invoice_provider_accounts(
    const database::PoolHandle& db);

// Creates or updates one account after its checks and answers the refreshed list. New
// credentials go to the keyring item of the profile's account; a keyring failure leaves an
// updated row as it was and removes a new one again. Other accounts stay as they are.
std::vector<InvoiceProviderAccountDto> save_invoice_provider_account(
    const ProfileScope& profile, platform::Keyring& keyring,
    const SaveInvoiceProviderAccountRequest& request);

}  // namespace kalvento::core::invoices
