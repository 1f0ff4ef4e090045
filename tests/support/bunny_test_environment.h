#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fakes/fake_http_server.h"
#include "support/memory_keyring.h"

namespace kalvento::testing {

// What the image CDN tests run in: an in-memory keyring to hand to the calls, a fake storage API
// on 127.0.0.1 in place of Bunny.net's, and none of the BUNNY_* variables set. The variables are
// put back when it goes.
class BunnyTestEnvironment {
 public:
  BunnyTestEnvironment();
  ~BunnyTestEnvironment();
  BunnyTestEnvironment(const BunnyTestEnvironment&) = delete;
  BunnyTestEnvironment& operator=(const BunnyTestEnvironment&) = delete;

  FakeHttpServer& cdn() { return cdn_; }
  MemoryKeyring& keyring() { return *keyring_; }

  // The image CDN access key item's password, or none when there is no item.
  std::optional<std::string> stored_access_key();

  // Sets one of the variables this environment restores.
  void set_env(const std::string& name, const std::string& value);

 private:
  FakeHttpServer cdn_;
  std::shared_ptr<MemoryKeyring> keyring_ = std::make_shared<MemoryKeyring>();
  std::map<std::string, std::optional<std::string>> saved_env_;
};

}  // namespace kalvento::testing
