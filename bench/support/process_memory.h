#pragma once

namespace kalvento::bench {

// This process's resident memory in MiB: the peak so far, and the current.
double peak_rss_mib();
double current_rss_mib();

}  // namespace kalvento::bench
