/*
 * Builds progress payloads and thins them out before they reach the event sink. Each report
 * becomes an ImportProgress, then is sent, held or dropped under one mutex that guards the phase,
 * the last send time and the single held event. No timer runs here: a held event leaves only when
 * a later report pushes it out.
 */
#include "core/shared/import_progress.h"

#include <algorithm>
#include <utility>

namespace kalvento::core::shared {

void to_json(nlohmann::ordered_json& out, const ImportProgress& progress) {
  out = nlohmann::ordered_json{{"phase", progress.phase},
                               {"message", progress.message},
                               {"current", progress.current},
                               {"total", progress.total},
                               {"percent", progress.percent}};
}

ImportProgress import_progress(std::string phase, std::string message, std::uint64_t current,
                               std::uint64_t total) {
  // Keeps the division defined: 0 of 0 gives 0 percent, 5 of 0 gives 100. The payload carries the
  // raised total too.
  const std::uint64_t raised = std::max<std::uint64_t>(total, 1);
  const double percent =
      std::min(100.0, static_cast<double>(current) / static_cast<double>(raised) * 100.0);
  return {std::move(phase), std::move(message), current, raised, percent};
}

ImportProgressEmitter::ImportProgressEmitter(platform::EventSink& events, std::string event_name,
                                             Clock clock)
    : events_(events), event_name_(std::move(event_name)), clock_(std::move(clock)) {}

void ImportProgressEmitter::emit_import_progress(std::string phase, std::string message,
                                                 std::uint64_t current, std::uint64_t total,
                                                 Delivery delivery) {
  ImportProgress progress = import_progress(std::move(phase), std::move(message), current, total);
  // Held through the sends as well, so events from several threads leave in order. The sink must
  // not report back into this emitter on the same thread, as the mutex is not recursive.
  std::lock_guard guard(mutex_);
  if (stopped_) return;
  const auto now = clock_();
  // The empty `phase_` of a new emitter equals no string, so the first report counts as a new
  // phase.
  const bool new_phase = phase_ != progress.phase;
  phase_ = progress.phase;
  if (new_phase || delivery == Delivery::Now) {
    if (held_) {
      // Moved out first because send_locked clears `held_`, which would destroy the event it was
      // still reading by reference.
      const ImportProgress held = std::move(*held_);
      send_locked(held, now);
    }
    send_locked(progress, now);
    return;
  }
  // After a send at 0 ms, reports at 40 and 80 ms are held in turn; one at 120 ms goes out and the
  // held one is discarded.
  if (!last_sent_ || now - *last_sent_ >= kInterval) {
    send_locked(progress, now);
    return;
  }
  held_ = std::move(progress);
}

void ImportProgressEmitter::stop() {
  std::lock_guard guard(mutex_);
  stopped_ = true;
  held_.reset();
}

void ImportProgressEmitter::send_locked(const ImportProgress& progress,
                                        std::chrono::steady_clock::time_point at) {
  held_.reset();
  // Set before the attempt, so a failed emit also starts a new interval.
  last_sent_ = at;
  try {
    events_.emit(event_name_, progress);
  } catch (const std::exception&) {
    // A page that cannot be told about the progress does not stop the import.
  }
}

}  // namespace kalvento::core::shared
