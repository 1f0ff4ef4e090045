#include "lib/heap_headroom.h"

#include <malloc.h>

namespace kalvento {
namespace {

// glibc keeps 128 KiB by default, raised only after a large block has been freed. A job step's
// statements, answers and HTTP buffers take and free more than that, so a queue run could give
// the pages back after every step and take them again through a page fault each: about 20 faults
// per job and, on a virtual machine, a third of the step's processor time (the job queue bench
// through browser mode: 430 jobs/s instead of 530). A few megabytes kept per heap stay far below
// what the program holds anyway.
constexpr int kHeadroomBytes = 4 * 1024 * 1024;

}  // namespace

void keep_heap_headroom() { mallopt(M_TOP_PAD, kHeadroomBytes); }

}  // namespace kalvento
