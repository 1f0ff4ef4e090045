/*
 * Reads resident memory figures from Linux's proc file system and derives peak and growth in MiB
 * from them.
 */
#include "support/process_memory.h"

#include <fstream>
#include <limits>

namespace kalvento::bench {

std::size_t status_kib(const std::string& process, std::string_view field) {
  std::ifstream status("/proc/" + process + "/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      std::size_t kib = 0;
      status >> kib;
      return kib;
    }
    // Drops the rest of an unwanted line, so the next word read is again a key.
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return 0;
}

double peak_rss_mib() { return static_cast<double>(status_kib("self", "VmHWM:")) / 1024; }
double current_rss_mib() { return static_cast<double>(status_kib("self", "VmRSS:")) / 1024; }

double peak_rss_growth_mib(const std::function<void()>& work) {
  // Writing 5 to clear_refs sets the peak resident size back to the current one.
  std::ofstream("/proc/self/clear_refs") << "5";
  // The stream above is a temporary, closed at the end of its statement, so the reset is written
  // before this baseline is read. A start of 100 and a later peak of 130 give 30.
  const double start = current_rss_mib();
  work();
  return peak_rss_mib() - start;
}

}  // namespace kalvento::bench
