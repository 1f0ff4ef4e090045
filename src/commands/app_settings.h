#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

ordered_json get_bunny_settings(const CommandContext& context, const json& args);
ordered_json save_bunny_settings(const CommandContext& context, const json& args);
ordered_json upload_product_image_to_bunny(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
