#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/event_sink.h"

namespace kalvento::testing {

// An event sink that keeps what it is sent, in order; threads may send at once.
class RecordingEvents final : public platform::EventSink {
 public:
  void emit(const std::string& name, const nlohmann::ordered_json& payload) override {
    std::lock_guard guard(mutex_);
    events_.emplace_back(name, payload);
  }

  std::vector<std::pair<std::string, nlohmann::ordered_json>> events() const {
    std::lock_guard guard(mutex_);
    return events_;
  }

  // The payloads alone.
  std::vector<nlohmann::ordered_json> payloads() const {
    std::vector<nlohmann::ordered_json> list;
    for (const auto& [name, payload] : events()) list.push_back(payload);
    return list;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> events_;
};

}  // namespace kalvento::testing
