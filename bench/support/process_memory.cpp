#include "support/process_memory.h"

#include <fstream>
#include <string>
#include <string_view>

namespace kalvento::bench {
namespace {

double status_mib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  }
  return 0;
}

}  // namespace

double peak_rss_mib() { return status_mib("VmHWM:"); }
double current_rss_mib() { return status_mib("VmRSS:"); }

double peak_rss_growth_mib(const std::function<void()>& work) {
  // Writing 5 to clear_refs sets the peak resident size back to the current one.
  std::ofstream("/proc/self/clear_refs") << "5";
  const double start = current_rss_mib();
  work();
  return peak_rss_mib() - start;
}

}  // namespace kalvento::bench
