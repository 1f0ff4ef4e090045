#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyring.h"

namespace kalvento::core::security {

// Secrets live in the keyring the command hands down; databases keep only a
// reference to their item: "keyring:v1:" followed by the item's account name. Every failure is a
// UserError with the Turkish wrapper and the keyring's own text; no text ever holds a secret.

// The keyring services of the program.
inline constexpr const char* kAppSecretsService = "com.kalvento.desktop.app-secrets";
inline constexpr const char* kInvoiceProviderCredentialsService =
    "com.kalvento.desktop.invoice-provider-credentials";

inline constexpr std::string_view kKeyringReferencePrefix = "keyring:v1:";

// Account names of the application secrets.
inline constexpr const char* kBunnyStorageAccessKeyAccount = "bunny-storage-access-key";
inline constexpr const char* kCentralApiTokenAccount = "central-api-token";

// "keyring:v1:" followed by the account name.
std::string keyring_reference(std::string_view account_name);

// "invoice-provider-account:{profile code}:{account id}". Invoice provider account ids are only
// unique within one profile database, so the profile's code keeps two profiles' accounts with the
// same id from overwriting each other's credentials.
std::string invoice_provider_account_name(std::string_view profile_code, std::int64_t account_id);

// "marketplace-account:{profile code}:{128 random bits in hexadecimal}": the name of a new item for
// one marketplace account's credentials, unique across every profile of the user.
std::string new_marketplace_account_name(std::string_view profile_code);

// The item name of a stored "keyring:v1:" reference (trimmed, exact case); none for any other
// value, such as credentials kept in the column by earlier versions.
std::optional<std::string> referenced_account_name(const std::optional<std::string>& stored);

// Deletes the item that a stored reference names in `service`; a value that is no reference, or
// a missing item, is nothing to delete. An unreachable keyring fails with the write error text.
void delete_referenced_secret(platform::Keyring& keyring, std::string_view service,
                              const std::optional<std::string>& stored);

// Writes the trimmed value as the password of the application secret `account_name` and returns
// its reference; a value that is absent or blank deletes the item instead (a failed delete is
// ignored) and returns none.
std::optional<std::string> store_app_secret(platform::Keyring& keyring,
                                            std::string_view account_name,
                                            const std::optional<std::string>& value);

// store_app_secret for "central-api-token", without the reference; none signs out.
void store_central_api_token(platform::Keyring& keyring, const std::optional<std::string>& token);

// The stored central API token; none when the keyring holds no item for it (signed out). A keyring
// that cannot be read fails as resolve_app_secret does.
std::optional<std::string> central_api_token(platform::Keyring& keyring);

// As store_app_secret, for the credentials JSON of one invoice provider account of a profile, in
// the invoice provider credentials service.
std::optional<std::string> store_invoice_provider_credentials(
    platform::Keyring& keyring, std::string_view profile_code,
    std::int64_t invoice_provider_account_id, const std::optional<std::string>& value);

// A reference is read from the application secrets service and its password returned as stored;
// any other text is the secret itself and is returned trimmed; absent or blank gives none.
std::optional<std::string> resolve_app_secret(platform::Keyring& keyring,
                                              const std::optional<std::string>& stored);

// A marketplace account's `credentials_encrypted`: a reference, resolved as resolve_app_secret
// does, or the credentials JSON kept in the column itself, returned trimmed.
std::optional<std::string> resolve_credentials(platform::Keyring& keyring,
                                               const std::optional<std::string>& stored);

}  // namespace kalvento::core::security
