#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kalvento::bench {

// A figure in KiB of a process's status file, such as "VmHWM:" or "VmRSS:"; 0 when absent. The
// process is named by its id, or "self".
std::size_t status_kib(const std::string& process, std::string_view field);

// This process's resident memory in MiB: the peak so far, and the current.
double peak_rss_mib();
double current_rss_mib();

// How far this process's resident memory rose above where it stood while `work` ran, in MiB:
// the peak is set back to the current size first.
double peak_rss_growth_mib(const std::function<void()>& work);

}  // namespace kalvento::bench
