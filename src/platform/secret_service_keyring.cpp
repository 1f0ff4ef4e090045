#include "platform/secret_service_keyring.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

namespace kalvento::platform {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;

struct ItemListFree {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Cancels its GCancellable when the time is up. libsecret's blocking calls wait on D-Bus with no
// limit of their own, and an unlock prompt that nobody answers would hold a command forever.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit)
      : cancellable_(g_cancellable_new()),
        watchdog_([cancellable = cancellable_.get(), limit](std::stop_token stop) {
          std::mutex mutex;
          std::condition_variable_any wake;
          std::unique_lock lock(mutex);
          wake.wait_for(lock, stop, limit, [] { return false; });
          if (!stop.stop_requested()) g_cancellable_cancel(cancellable);
        }) {}

  GCancellable* cancellable() const { return cancellable_.get(); }

 private:
  GObjectPtr<GCancellable> cancellable_;
  std::jthread watchdog_;  // declared last: stopped and joined before the cancellable goes
};

KeyringError locked_keyring() { return KeyringError::no_storage_access("the keyring is locked"); }

// Takes ownership of `error`. Not reaching the service, or not hearing from it in time, is an
// access failure; anything the service itself refuses is a platform failure.
KeyringError keyring_error(GError* raw_error) {
  const ErrorPtr error(raw_error);
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return KeyringError::no_storage_access("the Secret Service did not answer in time");
  }
  g_dbus_error_strip_remote_error(error.get());
  const bool unreachable = error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR ||
                           g_error_matches(error.get(), SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
                           g_error_matches(error.get(), SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT);
  return unreachable ? KeyringError::no_storage_access(error->message)
                     : KeyringError::platform_failure(error->message);
}

SecretSchema schema_for(const std::string& name) {
  SecretSchema schema{};
  schema.name = name.c_str();
  schema.flags = SECRET_SCHEMA_NONE;
  schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}

AttributesPtr attributes_for(const SecretSchema& schema, const KeyringItem& item) {
  return AttributesPtr(secret_attributes_build(&schema, "service", item.service().c_str(),
                                               "account", item.account().c_str(), nullptr));
}

// A handle of our own rather than libsecret's shared one, and the Secret Service API rather than
// the password API: the latter may pick libsecret's file backend, which would put secrets in a
// file of its own instead of the desktop keyring.
GObjectPtr<SecretService> open_service(const Deadline& deadline) {
  GError* error = nullptr;
  SecretService* service = secret_service_open_sync(
      SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, deadline.cancellable(), &error);
  if (service == nullptr) throw keyring_error(error);
  return GObjectPtr<SecretService>(service);
}

// Every item with the item's attributes, locked ones included: a locked keyring still lists its
// items, which tells "locked" apart from "absent". Throws no_entry() when there is none.
ItemListPtr find_items(SecretService* service, const SecretSchema& schema, const KeyringItem& item,
                       SecretSearchFlags flags, const Deadline& deadline) {
  GError* error = nullptr;
  const auto attributes = attributes_for(schema, item);
  ItemListPtr items(secret_service_search_sync(service, &schema, attributes.get(),
                                               SecretSearchFlags(SECRET_SEARCH_ALL | flags),
                                               deadline.cancellable(), &error));
  if (error != nullptr) throw keyring_error(error);
  if (!items) throw KeyringError::no_entry();
  return items;
}

}  // namespace

SecretServiceKeyring::SecretServiceKeyring()
    : SecretServiceKeyring(Options{kSecretSchemaName, std::chrono::seconds(5)}) {}

SecretServiceKeyring::SecretServiceKeyring(Options options) : options_(std::move(options)) {}

std::string SecretServiceKeyring::get_password(const KeyringItem& item) {
  const Deadline deadline(options_.deadline);
  const auto service = open_service(deadline);
  const SecretSchema schema = schema_for(options_.schema_name);
  const auto items = find_items(service.get(), schema, item, SECRET_SEARCH_LOAD_SECRETS, deadline);
  for (GList* entry = items.get(); entry != nullptr; entry = entry->next) {
    auto* found = SECRET_ITEM(entry->data);
    if (secret_item_get_locked(found)) continue;
    const SecretValuePtr value(secret_item_get_secret(found));
    if (!value) throw KeyringError::platform_failure("the item's password could not be loaded");
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return password_text(std::string(bytes, length));
  }
  throw locked_keyring();
}

void SecretServiceKeyring::set_password(const KeyringItem& item, std::string_view password) {
  const Deadline deadline(options_.deadline);
  const auto service = open_service(deadline);
  GError* error = nullptr;
  // Storing into a locked collection would ask the user to unlock it, and nobody may be there to
  // answer: refuse instead.
  const GObjectPtr<SecretCollection> collection(
      secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                       SECRET_COLLECTION_NONE, deadline.cancellable(), &error));
  if (error != nullptr) throw keyring_error(error);
  if (!collection) throw KeyringError::no_storage_access("there is no default keyring");
  if (secret_collection_get_locked(collection.get())) throw locked_keyring();

  const SecretSchema schema = schema_for(options_.schema_name);
  const auto attributes = attributes_for(schema, item);
  const SecretValuePtr value(
      secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain"));
  const std::string label = fmt::format("Kalvento Desktop: {}", item.account());
  const gchar* collection_path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get()));
  if (!secret_service_store_sync(service.get(), &schema, attributes.get(), collection_path,
                                 label.c_str(), value.get(), deadline.cancellable(), &error)) {
    throw keyring_error(error);
  }
}

void SecretServiceKeyring::delete_password(const KeyringItem& item) {
  const Deadline deadline(options_.deadline);
  const auto service = open_service(deadline);
  const SecretSchema schema = schema_for(options_.schema_name);
  const auto items = find_items(service.get(), schema, item, SECRET_SEARCH_NONE, deadline);
  for (GList* entry = items.get(); entry != nullptr; entry = entry->next) {
    if (secret_item_get_locked(SECRET_ITEM(entry->data))) throw locked_keyring();
  }
  for (GList* entry = items.get(); entry != nullptr; entry = entry->next) {
    GError* error = nullptr;
    if (!secret_item_delete_sync(SECRET_ITEM(entry->data), deadline.cancellable(), &error)) {
      throw keyring_error(error);
    }
  }
}

}  // namespace kalvento::platform
