#pragma once

#include <string>
#include <string_view>

#include "core/database/connection.h"

namespace kalvento::core::profiles {

// A code candidate for a profile name: lower-case ASCII letters and digits joined by single "-",
// with Turkish letters folded to their base letters. A name with nothing usable gives "profil-"
// and the current Unix time in seconds. The result is always a plain folder name.
std::string slugify(std::string_view name);

// The slug of `name`, or the first of slug-2, slug-3, … that no registry profile has as its code.
std::string unique_profile_code(const database::PoolHandle& registry, std::string_view name);

}  // namespace kalvento::core::profiles
