#include "commands/health.h"

namespace kalvento::commands {

ordered_json health_check(const CommandContext&, const json&) {
  return ordered_json{{"app", "kalvento-desktop"}, {"status", "ok"}};
}

}  // namespace kalvento::commands
