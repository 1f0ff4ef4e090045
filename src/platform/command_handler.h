#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kalvento::platform {

// One command's answer: a JSON value, or the error text the front-end shows.
struct CommandReply {
  bool ok = false;
  nlohmann::ordered_json value;
  std::string error;

  static CommandReply success(nlohmann::ordered_json value) { return {true, std::move(value), {}}; }
  static CommandReply failure(std::string text) { return {false, nullptr, std::move(text)}; }
};

using ReplyFn = std::function<void(CommandReply)>;

// What a face hands every call of the page to: the command's name, its argument object, and where
// the answer goes. The handler never blocks; it calls `reply` later, from any thread, or never for
// a call that ends the program.
using CommandHandler =
    std::function<void(std::string_view name, nlohmann::json args, ReplyFn reply)>;

}  // namespace kalvento::platform
