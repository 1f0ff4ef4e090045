#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "lib/command_pool.h"
#include "platform/command_handler.h"
#include "platform/event_sink.h"
#include "platform/keyring.h"

namespace kalvento {

struct CommandSpec;
struct CommandContext;

using platform::CommandReply;
using platform::ReplyFn;

// Matches a command name against the table and runs its body on the command pool. Dispatch never
// blocks, and a body waiting on the network holds no other body back: the reply function is
// called later, from a pool thread (or at once for a name that is not a command). `restart_app`
// runs the restart handler at once, on the calling thread, and is never answered.
class Dispatcher {
 public:
  Dispatcher(std::shared_ptr<core::AppState> state, platform::EventSink& events,
             platform::Keyring& keyring, std::function<void()> restart);
  ~Dispatcher();

  void dispatch(std::string_view name, nlohmann::json args, ReplyFn reply);

  // dispatch() as the faces take it.
  platform::CommandHandler handler();

  // Runs a command to its end on the calling thread; for tools and tests. `restart_app` runs the
  // restart handler as in dispatch() and answers null, as only a test's handler returns.
  CommandReply call(std::string_view name, nlohmann::json args);

  // Lets running bodies finish and stops the pool.
  void shut_down();

 private:
  CommandReply run(const CommandSpec& spec, const nlohmann::json& args);

  // `restart_app` has no body: it runs the restart handler at once. False for every other command.
  bool hands_over_restart(const CommandSpec& spec);

  std::shared_ptr<core::AppState> state_;
  platform::EventSink& events_;
  platform::Keyring& keyring_;
  std::function<void()> restart_;
  CommandPool pool_;
};

// Reads the command's argument keys in table order and runs its body; the first key that is
// missing or unreadable ends the call before the body runs. Every failure but a UserError is
// also written to standard error with the command's name.
CommandReply run_command(const CommandSpec& spec, const CommandContext& context,
                         const nlohmann::json& args);

// The not-found text for a name that is not a command.
std::string unknown_command_text(std::string_view name);

}  // namespace kalvento
