#include "platform/freed_memory.h"

#include <malloc.h>

namespace kalvento::platform {

void release_freed_memory() {
  // Trims every arena, not only the main one: the free pages inside each are given back too.
  malloc_trim(0);
}

}  // namespace kalvento::platform
