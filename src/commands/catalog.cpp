#include "commands/catalog.h"

#include "core/catalog/local_brands.h"
#include "core/catalog/local_categories.h"
#include "core/catalog/local_option_values.h"
#include "core/catalog/local_options.h"
#include "lib/arguments.h"

namespace kalvento::commands {

namespace catalog = core::catalog;

// The dictionary always lives in the running profile's own database, also in a profile that
// reads its products from a main catalog.

ordered_json list_local_brands(const CommandContext& context, const json&) {
  return catalog::list_local_brands(context.state.profile_db());
}

ordered_json search_local_brands(const CommandContext& context, const json& args) {
  return catalog::search_local_brands(context.state.profile_db(), text_arg(args, "query"));
}

ordered_json save_local_brand(const CommandContext& context, const json& args) {
  return catalog::save_local_brand(context.state,
                                   request_arg<catalog::SaveLocalBrandRequest>(args));
}

ordered_json update_local_brand(const CommandContext& context, const json& args) {
  return catalog::update_local_brand(context.state,
                                     request_arg<catalog::UpdateLocalBrandRequest>(args));
}

ordered_json delete_local_brand(const CommandContext& context, const json& args) {
  return catalog::delete_local_brand(context.state,
                                     request_arg<catalog::DeleteLocalBrandRequest>(args));
}

ordered_json list_local_categories(const CommandContext& context, const json&) {
  return catalog::list_local_categories(context.state.profile_db());
}

ordered_json search_local_categories(const CommandContext& context, const json& args) {
  return catalog::search_local_categories(context.state.profile_db(), text_arg(args, "query"));
}

ordered_json save_local_category(const CommandContext& context, const json& args) {
  return catalog::save_local_category(context.state,
                                      request_arg<catalog::SaveLocalCategoryRequest>(args));
}

ordered_json update_local_category(const CommandContext& context, const json& args) {
  return catalog::update_local_category(context.state,
                                        request_arg<catalog::UpdateLocalCategoryRequest>(args));
}

ordered_json delete_local_category(const CommandContext& context, const json& args) {
  return catalog::delete_local_category(context.state,
                                        request_arg<catalog::DeleteLocalCategoryRequest>(args));
}

ordered_json list_local_options(const CommandContext& context, const json&) {
  return catalog::list_local_options(context.state.profile_db());
}

ordered_json save_local_option(const CommandContext& context, const json& args) {
  return catalog::save_local_option(context.state,
                                    request_arg<catalog::SaveLocalOptionRequest>(args));
}

ordered_json list_local_option_values(const CommandContext& context, const json& args) {
  return catalog::list_local_option_values(context.state.profile_db(),
                                           optional_integer_arg(args, "optionId"));
}

ordered_json save_local_option_value(const CommandContext& context, const json& args) {
  return catalog::save_local_option_value(context.state,
                                          request_arg<catalog::SaveLocalOptionValueRequest>(args));
}

}  // namespace kalvento::commands
