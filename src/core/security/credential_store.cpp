/*
 * Keeps secrets in the system keyring and gives callers a reference string to store in their
 * place. Storing trims the value, writes it under a service and account name, and returns the
 * prefix followed by that name; a blank value deletes the item and returns nothing. Resolving
 * recognises the prefix, fetches the item it names, and passes other text through as the secret
 * itself. The keyring errors that reach callers are turned into UserError.
 */
#include "core/security/credential_store.h"

#include <fmt/format.h>

#include "core/shared/trim.h"
#include "platform/random_token.h"
#include "platform/user_error.h"

namespace kalvento::core::security {
namespace {

// The placeholder takes the keyring's own error text. The write message also serves failed
// deletions in delete_referenced_secret.
constexpr const char* kOpenFailed = "Credential keychain entry olusturulamadi: {}";
constexpr const char* kWriteFailed = "Credential keychain'e yazilamadi: {}";
constexpr const char* kReadFailed = "Credential keychain'den okunamadi: {}";

// Opening is wrapped apart from reading and writing, so a rejected name gets its own message.
platform::KeyringItem open_item(std::string_view service, std::string_view account) {
  try {
    return platform::KeyringItem(std::string(service), std::string(account));
  } catch (const platform::KeyringError& error) {
    throw UserError(fmt::format(kOpenFailed, error.what()));
  }
}

// Writes the trimmed value and answers true, or deletes the item when there is nothing to write.
bool store_credentials(platform::Keyring& keyring, const platform::KeyringItem& item,
                       const std::optional<std::string>& value) {
  // Null, empty and blank values all mean "clear"; otherwise the trimmed text is what gets
  // written.
  const auto secret = shared::trimmed_non_empty(value);
  if (!secret) {
    try {
      keyring.delete_password(item);
    } catch (const platform::KeyringError&) {
      // Clearing answers as if the item were gone: a missing item is what the caller asked for.
    }
    return false;
  }
  try {
    keyring.set_password(item, *secret);
  } catch (const platform::KeyringError& error) {
    throw UserError(fmt::format(kWriteFailed, error.what()));
  }
  return true;
}

// An empty answer tells the caller that no reference remains to be kept. The item is opened before
// the value is looked at, so a name the keyring rejects fails even when clearing.
std::optional<std::string> store_secret(platform::Keyring& keyring, std::string_view service,
                                        std::string_view account_name,
                                        const std::optional<std::string>& value) {
  const auto item = open_item(service, account_name);
  if (!store_credentials(keyring, item, value)) return std::nullopt;
  return keyring_reference(account_name);
}

}  // namespace

std::string keyring_reference(std::string_view account_name) {
  return fmt::format("{}{}", kKeyringReferencePrefix, account_name);
}

// The name follows from the profile and the id alone, so storing again replaces the same item.
// Profile "p1" with id 7 gives "invoice-provider-account:p1:7".
std::string invoice_provider_account_name(std::string_view profile_code, std::int64_t account_id) {
  return fmt::format("invoice-provider-account:{}:{}", profile_code, account_id);
}

// The random part differs between calls, so the name cannot be rebuilt later: the caller has to
// keep it or its reference.
std::string new_marketplace_account_name(std::string_view profile_code) {
  return fmt::format("marketplace-account:{}:{}", profile_code, platform::random_token());
}

// The inverse of keyring_reference. Whitespace around the stored text is ignored, but the prefix
// must match exactly; a bare prefix gives an empty name, not nullopt.
std::optional<std::string> referenced_account_name(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  const std::string_view text = shared::trim_whitespace(*stored);
  if (!text.starts_with(kKeyringReferencePrefix)) return std::nullopt;
  return std::string(text.substr(kKeyringReferencePrefix.size()));
}

// Text that is not a reference has no keyring item, so nothing is done. An item already gone
// counts as deleted, which makes a repeated call harmless; other failures are reported.
void delete_referenced_secret(platform::Keyring& keyring, std::string_view service,
                              const std::optional<std::string>& stored) {
  const auto account_name = referenced_account_name(stored);
  if (!account_name) return;
  const auto item = open_item(service, *account_name);
  try {
    keyring.delete_password(item);
  } catch (const platform::KeyringError& error) {
    if (error.is_no_entry()) return;
    throw UserError(fmt::format(kWriteFailed, error.what()));
  }
}

std::optional<std::string> store_app_secret(platform::Keyring& keyring,
                                            std::string_view account_name,
                                            const std::optional<std::string>& value) {
  return store_secret(keyring, kAppSecretsService, account_name, value);
}

// The reference is dropped because central_api_token finds the item by its fixed account name.
void store_central_api_token(platform::Keyring& keyring, const std::optional<std::string>& token) {
  store_app_secret(keyring, kCentralApiTokenAccount, token);
}

std::optional<std::string> central_api_token(platform::Keyring& keyring) {
  const auto item = open_item(kAppSecretsService, kCentralApiTokenAccount);
  try {
    return keyring.get_password(item);
  } catch (const platform::KeyringError& error) {
    // No entry simply means that no token is set.
    if (error.is_no_entry()) return std::nullopt;
    throw UserError(fmt::format(kReadFailed, error.what()));
  }
}

std::optional<std::string> store_invoice_provider_credentials(
    platform::Keyring& keyring, std::string_view profile_code,
    std::int64_t invoice_provider_account_id, const std::optional<std::string>& value) {
  return store_secret(keyring, kInvoiceProviderCredentialsService,
                      invoice_provider_account_name(profile_code, invoice_provider_account_id),
                      value);
}

// Null or blank text gives nothing, and text without the prefix is returned trimmed, with no
// keyring access.
std::optional<std::string> resolve_app_secret(platform::Keyring& keyring,
                                              const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  const auto text = shared::trim_whitespace(*stored);
  if (text.empty()) return std::nullopt;
  // Case matters: "KEYRING:v1:…" is a secret that happens to look like a reference.
  const auto account_name = referenced_account_name(stored);
  if (!account_name) return std::string(text);

  // A reference promises an item, so here a missing entry is an error, unlike in
  // central_api_token.
  const auto item = open_item(kAppSecretsService, *account_name);
  try {
    return keyring.get_password(item);
  } catch (const platform::KeyringError& error) {
    throw UserError(fmt::format(kReadFailed, error.what()));
  }
}

std::optional<std::string> resolve_credentials(platform::Keyring& keyring,
                                               const std::optional<std::string>& stored) {
  // Older marketplace accounts keep the credentials JSON in the column itself, which reads back
  // exactly as a stored secret does.
  return resolve_app_secret(keyring, stored);
}

}  // namespace kalvento::core::security
