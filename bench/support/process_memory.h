#pragma once

#include <functional>

namespace kalvento::bench {

// This process's resident memory in MiB: the peak so far, and the current.
double peak_rss_mib();
double current_rss_mib();

// How far this process's resident memory rose above where it stood while `work` ran, in MiB:
// the peak is set back to the current size first.
double peak_rss_growth_mib(const std::function<void()>& work);

}  // namespace kalvento::bench
