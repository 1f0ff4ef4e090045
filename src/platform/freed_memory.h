#pragma once

namespace kalvento::platform {

// Hands the memory the process has freed back to the system. The allocator keeps freed pages for
// reuse, in one arena per thread that allocated them, so the peak of a large piece of work done
// on any of the command threads would otherwise stay in the process's resident size for good.
void release_freed_memory();

// Releases freed memory when it goes out of scope: declared first in a large piece of work, it
// runs once everything else of the work has been freed, whichever way the work ends.
class FreedMemoryRelease {
 public:
  FreedMemoryRelease() = default;
  ~FreedMemoryRelease() { release_freed_memory(); }
  FreedMemoryRelease(const FreedMemoryRelease&) = delete;
  FreedMemoryRelease& operator=(const FreedMemoryRelease&) = delete;
};

}  // namespace kalvento::platform
