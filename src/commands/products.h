#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

ordered_json update_product(const CommandContext& context, const json& args);
ordered_json create_product_variant(const CommandContext& context, const json& args);
ordered_json update_product_variant(const CommandContext& context, const json& args);
ordered_json get_primary_product_image(const CommandContext& context, const json& args);
ordered_json save_primary_product_image(const CommandContext& context, const json& args);
ordered_json create_manual_product(const CommandContext& context, const json& args);
ordered_json list_products(const CommandContext& context, const json& args);
ordered_json list_product_variants(const CommandContext& context, const json& args);
ordered_json delete_products(const CommandContext& context, const json& args);
ordered_json delete_products_by_xml_source(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
