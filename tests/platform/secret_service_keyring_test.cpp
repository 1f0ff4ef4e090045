/*
 * Tests two states of the Secret Service that are hard to reach from outside: a locked collection
 * and a service that never replies. OwnCollection talks to the real service over D-Bus to make,
 * fill, lock and unlock a collection of its own, while SilentSecretService owns another bus name
 * and leaves calls unanswered. Both need a session bus and throw std::runtime_error from their
 * constructors when there is none. The keyring under test must report both states as failed
 * access, never as a missing entry.
 */
#include "platform/secret_service_keyring.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/keyring_backends.h"

namespace kalvento::platform {
namespace {

// Only KeyringError is turned into text. The std::runtime_error thrown by the helper classes below
// passes through, so trouble with the test's own setup is not taken for the keyring's answer.
std::string keyring_error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const KeyringError& error) {
    return error.what();
  }
  ADD_FAILURE() << "the keyring call did not fail";
  return {};
}

// A password-protected collection of the test's own in gnome-keyring. It is made, unlocked and
// deleted through gnome-keyring's master-password calls, so nothing ever waits on a prompt, and
// locking it leaves the login keyring, which other tests share, alone.
class OwnCollection {
 public:
  OwnCollection() {
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus_ == nullptr) throw std::runtime_error("no session bus");
    // The "plain" algorithm passes secrets over the bus without encryption, so no key exchange is
    // needed. The reply holds the algorithm's output first and the session's object path second,
    // hence index 1.
    GVariant* opened = call(kServicePath, "org.freedesktop.Secret.Service", "OpenSession",
                            g_variant_new("(sv)", "plain", g_variant_new_string("")));
    session_ = path_in(opened, 1);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    // The process id tells the collections of test processes running side by side apart.
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                          g_variant_new_string(fmt::format("Kalvento test {}", getpid()).c_str()));
    // This needs session_ to be set already, because master_password() names the session the
    // secret belongs to.
    path_ = path_in(call(kServicePath, kMasterPasswordInterface, "CreateWithMasterPassword",
                         g_variant_new("(a{sv}@(oayays))", &properties, master_password())),
                    0);
  }

  // Unlocks first, because the test can leave while the collection is still locked, as it does at
  // GTEST_SKIP. The stored item goes away together with the collection.
  ~OwnCollection() {
    unlock();
    g_variant_unref(call(path_.c_str(), "org.freedesktop.Secret.Collection", "Delete", nullptr));
    g_object_unref(bus_);
  }

  // Stores through libsecret directly in order to name the collection by its path. The schema name
  // and both attributes must be the ones the keyring under test searches by, or it would not find
  // the item.
  void store(const std::string& schema_name, const KeyringItem& item, const char* password) {
    GError* error = nullptr;
    SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
                                                      SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr) throw std::runtime_error("no Secret Service");
    // The schema only borrows the characters of schema_name, which is enough because it is used
    // within this call alone. The entry with the null name ends the attribute list.
    const SecretSchema schema = {schema_name.c_str(),
                                 SECRET_SCHEMA_NONE,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    GHashTable* attributes = secret_attributes_build(&schema, "service", item.service().c_str(),
                                                     "account", item.account().c_str(), nullptr);
    // A length of -1 makes libsecret take the password up to its terminating null.
    SecretValue* value = secret_value_new(password, -1, "text/plain");
    const bool stored = secret_service_store_sync(service, &schema, attributes, path_.c_str(),
                                                  "test item", value, nullptr, &error);
    // These references are released before the result is looked at, so that the throw below does
    // not leak them.
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    g_object_unref(service);
    if (!stored) throw std::runtime_error("cannot store into the test collection");
  }

  // Whether the service lists an item with these attributes, locked or not.
  bool lists(const std::string& schema_name, const KeyringItem& item) {
    GVariantBuilder attributes;
    g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
    // libsecret records the schema's name under this attribute; giving it here keeps items of
    // other schemas out of the count.
    g_variant_builder_add(&attributes, "{ss}", "xdg:schema", schema_name.c_str());
    g_variant_builder_add(&attributes, "{ss}", "service", item.service().c_str());
    g_variant_builder_add(&attributes, "{ss}", "account", item.account().c_str());
    GVariant* reply = call(kServicePath, "org.freedesktop.Secret.Service", "SearchItems",
                           g_variant_new("(a{ss})", &attributes));
    // SearchItems answers with two arrays of object paths, unlocked items first and locked ones
    // second. Counting both makes the answer independent of the lock: one locked match gives 0 + 1
    // > 0.
    GVariant* unlocked = g_variant_get_child_value(reply, 0);
    GVariant* locked = g_variant_get_child_value(reply, 1);
    const bool listed = g_variant_n_children(unlocked) + g_variant_n_children(locked) > 0;
    g_variant_unref(locked);
    g_variant_unref(unlocked);
    g_variant_unref(reply);
    return listed;
  }

  void lock() {
    // The "^ao" format reads a C array of paths up to a null pointer, so the terminator is
    // required.
    const gchar* paths[] = {path_.c_str(), nullptr};
    g_variant_unref(call(kServicePath, "org.freedesktop.Secret.Service", "Lock",
                         g_variant_new("(^ao)", paths)));
  }

  // Takes the same password the collection was made with. Both the test and the destructor call
  // it.
  void unlock() {
    g_variant_unref(call(kServicePath, kMasterPasswordInterface, "UnlockWithMasterPassword",
                         g_variant_new("(o@(oayays))", path_.c_str(), master_password())));
  }

 private:
  static constexpr const char* kServicePath = "/org/freedesktop/secrets";
  static constexpr const char* kMasterPasswordInterface =
      "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

  // Makes one blocking call and hands the reply to the caller, who must unref it. A floating args
  // value is consumed by the call, so it must not be reused; null stands for no arguments. A
  // service that does not answer within 5000 ms ends in an exception, like any other D-Bus error.
  GVariant* call(const char* path, const char* interface, const char* method, GVariant* args) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(bus_, "org.freedesktop.secrets", path, interface, method, args,
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply == nullptr) {
      // Copied first, because the text belongs to the error freed on the next line.
      const std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error(fmt::format("{} failed: {}", method, message));
    }
    return reply;
  }

  // Takes the reply; answers its object path at `index`.
  static std::string path_in(GVariant* reply, gsize index) {
    GVariant* child = g_variant_get_child_value(reply, index);
    // The string must be copied before the unrefs below, since the pointer leads into the child's
    // own memory.
    std::string path = g_variant_get_string(child, nullptr);
    g_variant_unref(child);
    g_variant_unref(reply);
    return path;
  }

  // A Secret Service secret struct in the plain session: (session, parameters, value, type).
  GVariant* master_password() const {
    // The array's size includes the terminating null, which is not part of the password, so 14 - 1
    // = 13 bytes are sent.
    static constexpr char kPassword[] = "kalvento-test";
    // A plain session has no encryption parameters, so the first byte array is empty. The value is
    // built anew for each use because the call that takes it consumes its floating reference.
    return g_variant_new(
        "(o@ay@ays)", session_.c_str(), g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kPassword, sizeof kPassword - 1, 1),
        "text/plain");
  }

  // The process-wide shared session connection, so the destructor only drops its reference and
  // does not close it.
  GDBusConnection* bus_ = nullptr;
  std::string session_;
  std::string path_;
};

TEST(SecretServiceKeyring, AnItemInALockedKeyringIsUnreachableRatherThanMissing) {
  testing::require_secret_service();
  // A skip or fatal failure inside a helper function returns from that function only, so the test
  // has to check for it and leave by itself.
  if (IsSkipped() || HasFatalFailure()) return;
  const auto options = testing::secret_service_test_options();
  SecretServiceKeyring keyring(options);
  const KeyringItem item("com.kalvento.desktop.test", "locked");
  OwnCollection collection;
  collection.store(options.schema_name, item, "kept");

  collection.lock();
  const std::string locked = "Couldn't access platform secure storage: the keyring is locked";
  for (const auto& action : std::vector<std::function<void()>>{
           [&] { keyring.get_password(item); }, [&] { keyring.delete_password(item); }}) {
    // A failed call is expected to leave the item in place, so the same item serves for reading
    // and then for deleting.
    const std::string answer = keyring_error_of(action);
    // Now and then gnome-keyring reloads a locked collection from its file while other test
    // processes use the service, and from then on its search no longer finds the item at all.
    // Missing is then the service's own answer, not one this keyring made up.
    if (answer != locked && !collection.lists(options.schema_name, item)) {
      GTEST_SKIP() << "gnome-keyring no longer lists the locked item";
    }
    EXPECT_EQ(answer, locked);
  }

  // Reading the password back shows that the refused deletion removed nothing and that the lock
  // alone stood in the way.
  collection.unlock();
  EXPECT_EQ(keyring.get_password(item), "kept");
}

// A Secret Service that takes every call and never answers: its object is registered on a main
// context that nobody runs.
class SilentSecretService {
 public:
  // The "p" is needed: an element of a well-known bus name must not begin with a digit, as a bare
  // process id would.
  SilentSecretService() : name_(fmt::format("org.kalvento.Test.Silent.p{}", getpid())) {
    context_ = g_main_context_new();
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) throw std::runtime_error("no session bus");
    // A private connection rather than the shared one from g_bus_get_sync, so that it can be
    // closed in the destructor without cutting off other users in this process.
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to the session bus");
    // Owning the name makes the bus route calls addressed to it to this connection.
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name_.c_str(), 0u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply == nullptr) throw std::runtime_error("cannot own the bus name");
    g_variant_unref(reply);

    // OpenSession has to be declared, because GDBus itself answers a call to an undeclared method
    // with an error, and the caller would then not be left waiting.
    node_ = g_dbus_node_info_new_for_xml(R"(<node>
        <interface name="org.freedesktop.Secret.Service">
          <method name="OpenSession">
            <arg type="s" direction="in"/><arg type="v" direction="in"/>
            <arg type="v" direction="out"/><arg type="o" direction="out"/>
          </method>
        </interface></node>)",
                                         &error);
    // Even if the handler did run, it would not complete the invocation, so no reply would be
    // sent.
    static const GDBusInterfaceVTable kNeverAnswers = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
           GDBusMethodInvocation*, gpointer) {},
        nullptr,
        nullptr,
        {}};
    // GDBus delivers calls for an object in the context that is the thread's default at
    // registration. Pushing context_ just around the registration ties the object to it and leaves
    // the thread's other work alone.
    g_main_context_push_thread_default(context_);
    registration_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/secrets",
                                                      node_->interfaces[0], &kNeverAnswers, nullptr,
                                                      nullptr, &error);
    g_main_context_pop_thread_default(context_);
    if (registration_ == 0) throw std::runtime_error("cannot register the silent service");
  }

  // The object is unregistered while the connection is still open. Closing the connection then
  // gives the bus name back.
  ~SilentSecretService() {
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_dbus_node_info_unref(node_);
    g_main_context_unref(context_);
  }

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  GMainContext* context_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  // Zero is what GDBus returns for a failed registration, so it never stands for a registered
  // object.
  guint registration_ = 0;
};

TEST(SecretServiceKeyring, AServiceThatNeverAnswersRunsIntoTheDeadline) {
  testing::require_secret_service();
  if (IsSkipped() || HasFatalFailure()) return;
  const SilentSecretService silent;
  // libsecret reads this variable to choose the bus name it talks to, so it is set before the
  // keyring is created and used.
  const testing::ScopedEnv redirect("SECRET_SERVICE_BUS_NAME", silent.name());
  auto options = testing::secret_service_test_options();
  // Short, because the test has to wait the deadline out; three calls that each wait the full 300
  // ms take about 0.9 s.
  options.deadline = std::chrono::milliseconds(300);
  SecretServiceKeyring keyring(options);
  const KeyringItem item("com.kalvento.desktop.test", "silent");
  const std::string no_answer =
      "Couldn't access platform secure storage: the Secret Service did not answer in time";
  EXPECT_EQ(keyring_error_of([&] { keyring.get_password(item); }), no_answer);
  EXPECT_EQ(keyring_error_of([&] { keyring.set_password(item, "new"); }), no_answer);
  EXPECT_EQ(keyring_error_of([&] { keyring.delete_password(item); }), no_answer);
}

}  // namespace
}  // namespace kalvento::platform
