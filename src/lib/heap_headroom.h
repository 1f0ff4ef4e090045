#pragma once

namespace kalvento {

// Sets, for the whole process, how much freed memory each heap of the allocator keeps at its top
// before handing it back to the system. Called once at the start of the program.
void keep_heap_headroom();

}  // namespace kalvento
