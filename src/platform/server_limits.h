#pragma once

#include <chrono>
#include <cstddef>

namespace kalvento::platform {

// What browser mode lets a connection take. The page is the only rightful client and lives on the
// same machine, so the figures are generous for it and tight only for what it never does:
// sending a head slowly, a body nobody asked for, or reading its answer at a trickle.
struct ServerLimits {
  // A request's head must have arrived whole this long after its connection was accepted; an
  // answer gets the same time before it must be leaving at the minimum rate.
  std::chrono::milliseconds head_deadline{5000};
  // After that, every byte of a body or an answer buys time at this rate.
  std::size_t min_bytes_per_second = 64 * 1024;
  // Room for the largest call: an image of up to 20 MiB travels as a JSON array of byte values,
  // at most four characters each.
  std::size_t max_body_bytes = 96 * 1024 * 1024;
  // The largest request head; the page's are well under 2 KiB.
  std::size_t max_head_bytes = 16 * 1024;
  // Connections accepted and not yet closed, event streams aside. Past it, new connections wait
  // in the system's queue until one closes or one makes way (below).
  std::size_t max_connections = 256;
  // At the bound, a connection that has kept the server waiting this long is closed to admit one
  // from the queue, the longest waiting first: one still without its whole head this long after
  // it was accepted, or one whose client has read nothing since its answer filled the room the
  // client had. Silent connections and unread answers cannot keep the page out: the page sends
  // its head as it connects and reads its answers as they come.
  std::chrono::milliseconds crowded_wait{25};
  // Open event streams, each holding a thread; a new one past the bound ends the oldest.
  std::size_t event_streams = 8;
  // Threads that read requests' bodies and work out their answers. A command's call holds one only
  // until the command has started: its answer goes out when the command ends, from whichever
  // thread ran it, so calls that wait long keep no other request waiting.
  std::size_t request_threads = 32;
};

}  // namespace kalvento::platform
