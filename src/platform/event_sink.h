#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kalvento::platform {

// Where a command's progress events go: the window's page or browser mode's event stream.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& name, const nlohmann::ordered_json& payload) = 0;
};

}  // namespace kalvento::platform
