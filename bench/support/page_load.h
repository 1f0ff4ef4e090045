#pragma once

#include <cstddef>

#include "support/spawned_app.h"

namespace kalvento::bench {

// The page's first load as a browser makes it: the start page, then side by side, each on its own
// connection, the files it names (its script bundle, its style sheet, its icon) and the frame's
// icon, every answer decoded as the browser decodes it. The time runs from the first request to
// the last byte; a failed request throws.
struct PageLoad {
  double ms = 0;
  std::size_t files = 0;  // the start page included
  std::size_t bytes = 0;  // decoded
};
PageLoad time_page_load(const SpawnedApp& app);

}  // namespace kalvento::bench
