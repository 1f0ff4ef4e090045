/*
 * Keeps the image CDN settings in one `app_settings` row and the access key in the keyring, with
 * the row carrying the key's reference. A save checks its texts, takes the lock, updates the
 * keyring if a key was given, upserts the row and reads it back through the same path as a plain
 * read. The keyring step comes first because the row needs the reference it yields; if the row
 * then fails, the earlier key is put back. The settings travel as JSON text, written by
 * `dump_value` and read by `parse_bunny_settings_value`.
 */
#include "core/images/bunny_settings.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <exception>
#include <mutex>

#include "core/security/credential_store.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::images {
namespace {

using shared::optional_field;
using shared::optional_json;
using shared::required_field;

constexpr const char* kSelectRow = R"sql(
SELECT value, secret_reference FROM app_settings WHERE key = ?1)sql";

// The conflict branch leaves `created_at` out, so a row keeps its first creation time. Parameter 4
// fills both times on insert, which makes them equal in a new row.
constexpr const char* kUpsertRow = R"sql(
INSERT INTO app_settings (key, value, secret_reference, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?4)
ON CONFLICT(key) DO UPDATE SET
  value = excluded.value,
  secret_reference = excluded.secret_reference,
  updated_at = excluded.updated_at)sql";

// Keeps SQL NULL apart from an empty text, since `getString` alone would give an empty string for
// both.
std::optional<std::string> optional_text(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getString();
}

// Uses `ordered_json` because plain `nlohmann::json` would sort the keys and put `pull_zone_url`
// first.
std::string dump_value(const BunnySettingsValue& value) {
  return nlohmann::ordered_json{{"storage_zone", value.storage_zone},
                                {"storage_region", optional_json(value.storage_region)},
                                {"pull_zone_url", value.pull_zone_url}}
      .dump();
}

// Overwrites both columns, so a `secret_reference` of none erases the one stored. A caller that
// wants to keep the key must pass the existing reference in.
void write_row(const database::PoolHandle& profile_db, const std::string& value,
               const std::optional<std::string>& secret_reference) {
  database::PooledConnection db = profile_db->acquire();
  SQLite::Statement upsert(*db, kUpsertRow);
  upsert.bind(1, kBunnySettingsKey);
  upsert.bind(2, value);
  if (secret_reference) {
    upsert.bind(3, *secret_reference);
  } else {
    // `bind` with an index and no value binds SQL NULL, which `optional_text` turns back into
    // none.
    upsert.bind(3);
  }
  upsert.bind(4, shared::now_rfc3339());
  upsert.exec();
}

// The access key the keyring holds now, or none when it holds none that can be read.
std::optional<std::string> current_access_key(platform::Keyring& keyring) {
  try {
    return security::resolve_app_secret(
        keyring, security::keyring_reference(security::kBunnyStorageAccessKeyAccount));
  } catch (const UserError&) {
    // An unreadable old key must not stop a save that brings a new one. Exceptions of other types
    // still pass through.
    return std::nullopt;
  }
}

// One key item serves every profile: a save writes the item and then its own row, and two saves
// must not interleave those steps.
std::mutex save_mutex;

}  // namespace

void to_json(nlohmann::ordered_json& out, const BunnySettingsDto& settings) {
  out = nlohmann::ordered_json{{"storage_zone", settings.storage_zone},
                               {"storage_region", optional_json(settings.storage_region)},
                               {"pull_zone_url", settings.pull_zone_url},
                               {"has_access_key", settings.has_access_key}};
}

// Takes the texts as they were sent; trimming and the blank checks wait until
// `save_bunny_settings`.
void from_json(const nlohmann::json& in, SaveBunnySettingsRequest& request) {
  request.storage_zone = required_field<std::string>(in, "storage_zone");
  request.storage_region = optional_field<std::string>(in, "storage_region");
  request.pull_zone_url = required_field<std::string>(in, "pull_zone_url");
  request.access_key = optional_field<std::string>(in, "access_key");
}

std::optional<AppSettingRow> read_bunny_setting_row(const database::PoolHandle& profile_db) {
  database::PooledConnection db = profile_db->acquire();
  SQLite::Statement select(*db, kSelectRow);
  select.bind(1, kBunnySettingsKey);
  if (!select.executeStep()) return std::nullopt;
  return AppSettingRow{optional_text(select.getColumn(0)), optional_text(select.getColumn(1))};
}

BunnySettingsValue parse_bunny_settings_value(const std::string& value) {
  try {
    const auto record = nlohmann::json::parse(value);
    return BunnySettingsValue{required_field<std::string>(record, "storage_zone"),
                              optional_field<std::string>(record, "storage_region"),
                              required_field<std::string>(record, "pull_zone_url")};
  } catch (const std::exception& error) {
    // Turns malformed JSON and a failed field read alike into one error the user can be shown.
    throw UserError(fmt::format("Bunny ayar JSON gecersiz: {}", error.what()));
  }
}

std::optional<BunnySettingsDto> read_bunny_settings(const database::PoolHandle& profile_db) {
  const auto row = read_bunny_setting_row(profile_db);
  if (!row || !row->value) return std::nullopt;
  BunnySettingsValue value = parse_bunny_settings_value(*row->value);
  // `has_access_key` follows from the reference in the row. The keyring is not asked, which is why
  // this function needs no `Keyring`.
  return BunnySettingsDto{std::move(value.storage_zone), std::move(value.storage_region),
                          std::move(value.pull_zone_url), row->secret_reference.has_value()};
}

BunnySettingsDto save_bunny_settings(platform::Keyring& keyring,
                                     const database::PoolHandle& profile_db,
                                     const SaveBunnySettingsRequest& request) {
  // The required texts are checked before the lock and before the first write, so a refused
  // request leaves both the keyring and the row untouched. A blank region becomes none.
  const auto storage_zone = shared::trimmed_non_empty(request.storage_zone);
  if (!storage_zone) throw UserError("Storage zone boş olamaz.");
  const auto pull_zone_url = shared::trimmed_non_empty(request.pull_zone_url);
  if (!pull_zone_url) throw UserError("Pull zone URL boş olamaz.");
  const auto storage_region = shared::trimmed_non_empty(request.storage_region);
  const auto access_key = shared::trimmed_non_empty(request.access_key);

  // Held until the function returns, so the row read back at the end is not one that another save
  // in this process wrote in between.
  const std::lock_guard lock(save_mutex);
  std::optional<std::string> secret_reference;
  std::optional<std::string> previous_key;
  if (access_key) {
    // Has to run before the store below, which writes to the same account and would replace the
    // key needed for the rollback.
    previous_key = current_access_key(keyring);
    secret_reference =
        security::store_app_secret(keyring, security::kBunnyStorageAccessKeyAccount, access_key);
  } else {
    // Without a new key the old reference is carried over, because the upsert would otherwise
    // clear it. A profile with no row yet is saved with no reference.
    const auto row = read_bunny_setting_row(profile_db);
    if (row) secret_reference = row->secret_reference;
  }

  try {
    // `dump_value` belongs inside the `try`: nlohmann's `dump` throws on text that is not valid
    // UTF-8, and by then the keyring may already hold the new key.
    write_row(profile_db, dump_value({*storage_zone, storage_region, *pull_zone_url}),
              secret_reference);
  } catch (const std::exception&) {
    // Other profiles point at the same item: leave it as it was before this failed save.
    if (access_key) {
      try {
        security::store_app_secret(keyring, security::kBunnyStorageAccessKeyAccount, previous_key);
      } catch (const UserError&) {
        // The row's own failure is the one to report.
      }
    }
    // Rethrows the row's exception, even when the restore above threw and was caught.
    throw;
  }

  auto stored = read_bunny_settings(profile_db);
  if (!stored) throw UserError("Bunny ayarları okunamadı.");
  return std::move(*stored);
}

}  // namespace kalvento::core::images
