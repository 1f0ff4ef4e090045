#pragma once

namespace kalvento {

// The whole program: flags, configuration, set-up, then the window (default) or browser mode
// (--serve). Answers the process exit status.
int run(int argc, char** argv);

}  // namespace kalvento
