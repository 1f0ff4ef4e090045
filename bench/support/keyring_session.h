#pragma once

#include <filesystem>

namespace kalvento::bench {

// For a benchmark that reads secrets from the desktop keyring, as the tests do under scripts/test:
// the first call runs this program again inside a private D-Bus session (dbus-run-session) and
// does not return; inside that session it answers at once.
void run_in_private_bus_session(char** argv);

// Starts an unlocked keyring daemon of its own on the session bus, its files under `home`, which
// becomes HOME and the XDG folders of this process and of the programs it starts.
void start_private_keyring(const std::filesystem::path& home);

}  // namespace kalvento::bench
