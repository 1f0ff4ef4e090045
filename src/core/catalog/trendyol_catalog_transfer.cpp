/*
 * Copies Trendyol's live brands or categories into the catalog cache and the local dictionary.
 * Each public sync hands a write step to `transfer`, which fetches the payload first and then runs
 * that step inside one transaction. The fetched payload, its marketplace and one timestamp travel
 * together in `LiveCatalog`, so the cache rows and the dictionary rows of a run carry the same
 * time. An exception during the writes leaves neither part changed.
 */
#include "core/catalog/trendyol_catalog_transfer.h"

#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include "core/catalog/category_paths.h"
#include "core/catalog/dictionary_text.h"
#include "core/catalog/local_dictionary_writes.h"
#include "core/catalog/marketplace_catalog_writes.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::catalog {
namespace {

constexpr std::string_view kTrendyolCode = "trendyol";

struct LiveCatalog {
  MarketplaceDto marketplace;
  marketplaces::MarketplaceCatalogPayload payload;
  std::string synced_at;
};

// The checks run from local to remote: marketplace, account and settings are settled before the
// keyring is read and the adapter is called, so an unusable account costs no request.
LiveCatalog fetch_trendyol_live_catalog(const ProfileScope& profile, platform::Keyring& keyring) {
  MarketplaceDto marketplace = get_offered_marketplace(profile.db, kTrendyolCode);
  const auto account = marketplace_accounts::newest_active_account(profile.db, marketplace.id);
  if (!account) throw UserError("Aktif Trendyol hesabı bulunamadı.");
  ensure_live_catalog_settings(account->settings);
  const marketplaces::MarketplaceAccountContext context =
      marketplace_accounts::account_context(keyring, *account);
  auto payload =
      marketplaces::marketplace_adapter_for(account->marketplace_code)->fetch_catalog(context);
  // The time is taken once the fetch has returned, and every write of the run reuses it.
  return {std::move(marketplace), std::move(payload), shared::now_rfc3339()};
}

// One transfer: the owner check, the fetch, then every write in one transaction.
template <typename Write>
LiveCatalog transfer(const ProfileScope& profile, platform::Keyring& keyring, Write write) {
  profile.ensure_catalog_owner();
  LiveCatalog live = fetch_trendyol_live_catalog(profile, keyring);
  // The connection is acquired only now, so neither it nor the write lock is held while the
  // marketplace answers.
  database::PooledConnection connection = profile.db->acquire();
  // IMMEDIATE takes SQLite's write lock at the start, so a competing writer shows up here and not
  // halfway through the writes.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  write(*connection, live);
  // If `write` throws, this is not reached and the transaction's destructor rolls everything back.
  transaction.commit();
  return live;
}

// A text member of the settings object; anything else counts as missing.
std::optional<std::string> text_member(const nlohmann::json& settings, const char* key) {
  if (!settings.is_object()) return std::nullopt;
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Replaces from left to right in one pass and does not search inserted text again. `from` must not
// be empty: the position would then never advance and the loop would not end.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(from, at);
    if (found == std::string_view::npos) return result.append(text.substr(at));
    result.append(text.substr(at, found - at)).append(to);
    at = found + from.size();
  }
}

// Saves every level of the path as a local category under the level before it, as the category
// save does.
void ensure_local_category_path(LocalDictionaryWriter& dictionary,
                                const std::vector<std::string>& levels, const std::string& now) {
  // Both start empty, so the first level becomes a root; each later level gets the id and the path
  // of the one written just before it, which is why levels must come in order from the root.
  std::optional<std::int64_t> parent;
  std::optional<std::string> path;
  for (const std::string& level : levels) {
    path = category_path(path, level);
    parent = dictionary.write_category({parent, level, *path, dictionary_key(*path)}, now,
                                       DictionaryConflict::Reactivate);
  }
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const LocalCatalogSyncResult& result) {
  out = nlohmann::ordered_json{{"marketplace_id", result.marketplace_id},
                               {"marketplace_name", result.marketplace_name},
                               {"category_count", result.category_count},
                               {"brand_count", result.brand_count},
                               {"synced_at", result.synced_at}};
}

void ensure_live_catalog_settings(const std::optional<std::string>& settings) {
  constexpr const char* kNoSettings = "Trendyol katalog ayarları bulunamadı.";
  if (!settings) throw UserError(kNoSettings);
  nlohmann::json parsed;
  try {
    // Valid JSON that is not an object passes this step; `text_member` then finds nothing in it
    // and the live-mode message follows.
    parsed = nlohmann::json::parse(*settings);
  } catch (const nlohmann::json::exception&) {
    throw UserError(kNoSettings);
  }
  const auto mode = text_member(parsed, "catalog_mode");
  const auto base_url = text_member(parsed, "base_url");
  // An empty optional compares unequal to "live", so a missing mode and a wrong one are refused
  // alike.
  if (mode != "live" || !shared::trimmed_non_empty(base_url)) {
    throw UserError(
        "Trendyol kategori/marka güncellemesi için canlı katalog modu ve base URL gerekli.");
  }
}

std::vector<std::string> category_path_levels(std::string_view full_path) {
  // "Giyim >>> Kadın / Elbise" becomes "Giyim > Kadın > Elbise" and gives three levels. A slash
  // always separates, so a level name that contains one is split in two as well.
  const std::string text = replaced(replaced(replaced(full_path, ">>>", ">"), "»", ">"), "/", ">");
  std::vector<std::string> levels;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('>', start);
    // With no further separator the length is npos, which takes the rest of the text as the last
    // level.
    const std::string_view part = shared::trim_whitespace(
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
    if (!part.empty()) levels.emplace_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (levels.empty()) throw UserError("Kategori yolu boş.");
  return levels;
}

LocalCatalogSyncResult sync_trendyol_brands_to_local(const ProfileScope& profile,
                                                     platform::Keyring& keyring) {
  const LiveCatalog live =
      transfer(profile, keyring, [](SQLite::Database& db, const LiveCatalog& catalog) {
        upsert_marketplace_brands(db, catalog.marketplace.id, catalog.payload.brands,
                                  catalog.synced_at);
        LocalDictionaryWriter dictionary(db);
        for (const auto& brand : catalog.payload.brands) {
          // The trimmed name serves as both the stored text and the source of the key, so the two
          // stay in step.
          const std::string name = shared::required_trimmed(brand.name, "Marka adı");
          dictionary.save_brand(name, dictionary_key(name), catalog.synced_at);
        }
      });
  // The count is the payload's size, not the number of rows changed: a brand listed twice counts
  // twice.
  return {live.marketplace.id, live.marketplace.name, 0, live.payload.brands.size(),
          live.synced_at};
}

LocalCatalogSyncResult sync_trendyol_categories_to_local(const ProfileScope& profile,
                                                         platform::Keyring& keyring) {
  const LiveCatalog live =
      transfer(profile, keyring, [](SQLite::Database& db, const LiveCatalog& catalog) {
        upsert_marketplace_categories(db, catalog.marketplace.id, catalog.payload.categories,
                                      catalog.synced_at);
        LocalDictionaryWriter dictionary(db);
        // Categories with common upper levels send those levels through the writer again each
        // time. A path without any level throws here and so undoes the whole transfer, cache rows
        // included.
        for (const auto& category : catalog.payload.categories) {
          ensure_local_category_path(dictionary, category_path_levels(category.full_path),
                                     catalog.synced_at);
        }
      });
  return {live.marketplace.id, live.marketplace.name, live.payload.categories.size(), 0,
          live.synced_at};
}

}  // namespace kalvento::core::catalog
