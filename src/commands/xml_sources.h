#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

ordered_json analyze_xml_url(const CommandContext& context, const json& args);
ordered_json analyze_xml_source(const CommandContext& context, const json& args);
ordered_json simulate_xml_source(const CommandContext& context, const json& args);
ordered_json simulate_xml_template(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
