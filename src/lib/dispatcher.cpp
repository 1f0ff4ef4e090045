#include "lib/dispatcher.h"

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>

#include <cstdio>

#include "core/database/connection.h"
#include "core/database/failure_text.h"
#include "lib/command_table.h"
#include "platform/call_json.h"
#include "platform/user_error.h"

namespace kalvento {
namespace {

// Bodies may block on the database, so the pool is wider than the machine; a body waiting on the
// network is not counted (CommandPool). Parallel work inside a command runs on threads of its own
// (shared::fan_out), never on this pool.
constexpr std::size_t kCommandThreads = 16;

// A failure that is not a text meant for the user: a fault of the caller or of the program. The
// user still sees its text; the log keeps it with the command's name.
CommandReply unexpected_failure(std::string_view command, std::string text) {
  fmt::print(stderr, "Kalvento Desktop: {} failed: {}\n", command, text);
  std::fflush(stderr);
  return CommandReply::failure(std::move(text));
}

}  // namespace

std::string unknown_command_text(std::string_view name) {
  return fmt::format("command {} not found", name);
}

Dispatcher::Dispatcher(std::shared_ptr<core::AppState> state, platform::EventSink& events,
                       platform::Keyring& keyring, std::function<void()> restart)
    : state_(std::move(state)),
      events_(events),
      keyring_(keyring),
      restart_(std::move(restart)),
      pool_(kCommandThreads) {}

Dispatcher::~Dispatcher() { shut_down(); }

void Dispatcher::shut_down() { pool_.stop(); }

void Dispatcher::dispatch(std::string_view name, nlohmann::json args, ReplyFn reply) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) {
    reply(unexpected_failure(name, unknown_command_text(name)));
    return;
  }
  if (hands_over_restart(*spec)) return;
  pool_.post([this, spec, args = std::move(args), reply = std::move(reply)]() mutable {
    CommandReply answer = run(*spec, args);
    // The arguments are gone before the face hears the answer, so a face that hands a large
    // call's memory back to the system on the answer finds it free.
    args = nullptr;
    reply(std::move(answer));
  });
}

platform::CommandHandler Dispatcher::handler() {
  return [this](std::string_view name, nlohmann::json args, ReplyFn reply) {
    dispatch(name, std::move(args), std::move(reply));
  };
}

CommandReply Dispatcher::call(std::string_view name, nlohmann::json args) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) return unexpected_failure(name, unknown_command_text(name));
  if (hands_over_restart(*spec)) return CommandReply::success(nullptr);
  return run(*spec, args);
}

bool Dispatcher::hands_over_restart(const CommandSpec& spec) {
  if (spec.name != "restart_app") return false;
  restart_();
  return true;
}

CommandReply Dispatcher::run(const CommandSpec& spec, const nlohmann::json& args) {
  const core::ProfileScope profile = state_->profile_scope();
  const CommandContext context{*state_, profile, events_, keyring_};
  return run_command(spec, context, args);
}

CommandReply run_command(const CommandSpec& spec, const CommandContext& context,
                         const nlohmann::json& raw_args) {
  // A command called with no argument object reads every key as missing.
  static const nlohmann::json kNoArguments = nlohmann::json::object();
  const nlohmann::json& args = raw_args.is_object() ? raw_args : kNoArguments;
  try {
    for (const ArgSpec& arg : spec.args) check_argument(args, arg);
    return CommandReply::success(spec.body(context, args));
  } catch (const UserError& error) {
    return CommandReply::failure(error.what());
  } catch (const MissingArgument& missing) {
    return unexpected_failure(
        spec.name, fmt::format("command {} missing required key {}", spec.name, missing.key()));
  } catch (const SQLite::Exception& error) {
    if (core::database::is_busy_failure(error)) {
      return CommandReply::failure(core::database::failure_text(error));
    }
    return unexpected_failure(spec.name, error.what());
  } catch (const core::database::PoolTimeout& timeout) {
    return CommandReply::failure(core::database::failure_text(timeout));
  } catch (const ArgumentError& invalid) {
    return unexpected_failure(
        spec.name, platform::invalid_argument_text(spec.name, invalid.key(), invalid.what()));
  } catch (const std::exception& error) {
    return unexpected_failure(spec.name, error.what());
  } catch (...) {
    return unexpected_failure(spec.name, fmt::format("{} failed with an unknown error", spec.name));
  }
}

}  // namespace kalvento
