#include "commands/catalog.h"

#include "commands/arguments.h"
#include "core/catalog/local_brands.h"
#include "core/catalog/local_categories.h"
#include "core/catalog/local_option_values.h"
#include "core/catalog/local_options.h"

namespace kalvento::commands {

namespace catalog = core::catalog;

namespace {

// The dictionary always lives in the running profile's own database, also in a profile that
// reads its products from a main catalog.

ordered_json list_local_brands(const CommandContext& context, const json&) {
  return catalog::list_local_brands(context.profile.db);
}

ordered_json search_local_brands(const CommandContext& context, const json& args) {
  return catalog::search_local_brands(context.profile.db, text_arg(args, "query"));
}

ordered_json save_local_brand(const CommandContext& context, const json& args) {
  return catalog::save_local_brand(context.profile,
                                   request_arg<catalog::SaveLocalBrandRequest>(args));
}

ordered_json update_local_brand(const CommandContext& context, const json& args) {
  return catalog::update_local_brand(context.profile,
                                     request_arg<catalog::UpdateLocalBrandRequest>(args));
}

ordered_json delete_local_brand(const CommandContext& context, const json& args) {
  return catalog::delete_local_brand(context.profile,
                                     request_arg<catalog::DeleteLocalBrandRequest>(args));
}

ordered_json list_local_categories(const CommandContext& context, const json&) {
  return catalog::list_local_categories(context.profile.db);
}

ordered_json search_local_categories(const CommandContext& context, const json& args) {
  return catalog::search_local_categories(context.profile.db, text_arg(args, "query"));
}

ordered_json save_local_category(const CommandContext& context, const json& args) {
  return catalog::save_local_category(context.profile,
                                      request_arg<catalog::SaveLocalCategoryRequest>(args));
}

ordered_json update_local_category(const CommandContext& context, const json& args) {
  return catalog::update_local_category(context.profile,
                                        request_arg<catalog::UpdateLocalCategoryRequest>(args));
}

ordered_json delete_local_category(const CommandContext& context, const json& args) {
  return catalog::delete_local_category(context.profile,
                                        request_arg<catalog::DeleteLocalCategoryRequest>(args));
}

ordered_json list_local_options(const CommandContext& context, const json&) {
  return catalog::list_local_options(context.profile.db);
}

ordered_json save_local_option(const CommandContext& context, const json& args) {
  return catalog::save_local_option(context.profile,
                                    request_arg<catalog::SaveLocalOptionRequest>(args));
}

ordered_json list_local_option_values(const CommandContext& context, const json& args) {
  return catalog::list_local_option_values(context.profile.db,
                                           optional_integer_arg(args, "optionId"));
}

ordered_json save_local_option_value(const CommandContext& context, const json& args) {
  return catalog::save_local_option_value(context.profile,
                                          request_arg<catalog::SaveLocalOptionValueRequest>(args));
}

}  // namespace

std::vector<CommandSpec> catalog_commands() {
  constexpr std::string_view kModule = "catalog";
  return {
      {"delete_local_brand", kModule, {{"request", ArgKind::Request}}, delete_local_brand},
      {"delete_local_category", kModule, {{"request", ArgKind::Request}}, delete_local_category},
      {"list_local_brands", kModule, {}, list_local_brands},
      {"list_local_categories", kModule, {}, list_local_categories},
      {"list_local_option_values",
       kModule,
       {{"optionId", ArgKind::OptionalInteger}},
       list_local_option_values},
      {"list_local_options", kModule, {}, list_local_options},
      {"save_local_brand", kModule, {{"request", ArgKind::Request}}, save_local_brand},
      {"save_local_category", kModule, {{"request", ArgKind::Request}}, save_local_category},
      {"save_local_option", kModule, {{"request", ArgKind::Request}}, save_local_option},
      {"save_local_option_value",
       kModule,
       {{"request", ArgKind::Request}},
       save_local_option_value},
      {"search_local_brands", kModule, {{"query", ArgKind::Text}}, search_local_brands},
      {"search_local_categories", kModule, {{"query", ArgKind::Text}}, search_local_categories},
      {"update_local_brand", kModule, {{"request", ArgKind::Request}}, update_local_brand},
      {"update_local_category", kModule, {{"request", ArgKind::Request}}, update_local_category},
  };
}

}  // namespace kalvento::commands
