#pragma once

#include <filesystem>
#include <memory>

#include "core/profiles/registry.h"

namespace kalvento::core::profiles {

class ClaimLock;

// This process's hold on a profile it runs. While any copy lives, no other process can take the
// profile: the hold is an advisory lock (flock) on a file beside the profile's database, which
// the system drops with the process however it ends, so a killed process leaves nothing locked.
// Within one process the holds on one profile are shared.
class ProfileClaim {
 public:
  // Takes the hold on the profile, whose database folder must exist. Throws UserError naming the
  // profile when another process holds it.
  static ProfileClaim take(const ProfileDto& profile);

  // Whether no hold on the profile was alive in this process when this one was taken: then
  // whatever its database says is still running was left by a process that is gone.
  bool first() const { return first_; }

 private:
  ProfileClaim(std::shared_ptr<ClaimLock> lock, bool first);

  std::shared_ptr<ClaimLock> lock_;
  bool first_ = false;
};

// The file whose lock holds the profile whose database is `database`.
std::filesystem::path claim_file(const std::filesystem::path& database);

}  // namespace kalvento::core::profiles
