/*
 * Turns catalog commands into calls on core::catalog. Every handler has the same shape: it takes
 * the command context and the JSON arguments, unpacks what it needs, and returns the function's
 * result as ordered JSON. Lists and searches receive only the profile's database, saves, updates
 * and deletes receive the whole profile, and the sync commands receive the keyring as well. The
 * table in catalog_commands declares which keys each handler reads, and the two must agree,
 * because the readers throw on a required key that is absent.
 */
#include "commands/catalog.h"

#include "commands/arguments.h"
#include "core/catalog/attribute_mappings.h"
#include "core/catalog/category_brand_mappings.h"
#include "core/catalog/local_brands.h"
#include "core/catalog/local_categories.h"
#include "core/catalog/local_option_values.h"
#include "core/catalog/local_options.h"
#include "core/catalog/marketplace_catalog_cache.h"
#include "core/catalog/marketplace_catalog_sync.h"
#include "core/catalog/source_values.h"
#include "core/catalog/trendyol_catalog_transfer.h"

namespace kalvento::commands {

namespace catalog = core::catalog;

namespace {

// The dictionary always lives in the running profile's own database, also in a profile that
// reads its products from a main catalog.

ordered_json list_local_brands(const CommandContext& context, const json&) {
  return catalog::list_local_brands(context.profile.db);
}

// Only the type of query is checked, so an empty text is accepted and passed on as it is.
ordered_json search_local_brands(const CommandContext& context, const json& args) {
  return catalog::search_local_brands(context.profile.db, text_arg(args, "query"));
}

// request_arg runs before the save is entered. A record that cannot be converted therefore throws
// ArgumentError while the dictionary is still untouched.
ordered_json save_local_brand(const CommandContext& context, const json& args) {
  return catalog::save_local_brand(context.profile,
                                   request_arg<catalog::SaveLocalBrandRequest>(args));
}

// Updating has its own record type, separate from the one for saving, so the two commands can
// demand different fields.
ordered_json update_local_brand(const CommandContext& context, const json& args) {
  return catalog::update_local_brand(context.profile,
                                     request_arg<catalog::UpdateLocalBrandRequest>(args));
}

// Even a delete takes a record: a bare id in place of the request object is refused by
// check_argument as an invalid type.
ordered_json delete_local_brand(const CommandContext& context, const json& args) {
  return catalog::delete_local_brand(context.profile,
                                     request_arg<catalog::DeleteLocalBrandRequest>(args));
}

// Takes no filter; narrowing by text is left to search_local_categories.
ordered_json list_local_categories(const CommandContext& context, const json&) {
  return catalog::list_local_categories(context.profile.db);
}

// The query must be a JSON text: "12" is accepted, the number 12 is refused before the handler
// runs.
ordered_json search_local_categories(const CommandContext& context, const json& args) {
  return catalog::search_local_categories(context.profile.db, text_arg(args, "query"));
}

// Passes the whole profile where the list and search above pass only its database; keep that
// difference when adding a command that writes.
ordered_json save_local_category(const CommandContext& context, const json& args) {
  return catalog::save_local_category(context.profile,
                                      request_arg<catalog::SaveLocalCategoryRequest>(args));
}

// The conversion error names the key request and carries the JSON reader's message, so a caller
// learns which field did not fit.
ordered_json update_local_category(const CommandContext& context, const json& args) {
  return catalog::update_local_category(context.profile,
                                        request_arg<catalog::UpdateLocalCategoryRequest>(args));
}

// The record type is specific to categories; the brand delete has its own, and the two are not
// interchangeable.
ordered_json delete_local_category(const CommandContext& context, const json& args) {
  return catalog::delete_local_category(context.profile,
                                        request_arg<catalog::DeleteLocalCategoryRequest>(args));
}

// Lists the options themselves; their values come from list_local_option_values.
ordered_json list_local_options(const CommandContext& context, const json&) {
  return catalog::list_local_options(context.profile.db);
}

// Options have a save command here but no update or delete command, unlike brands and categories.
ordered_json save_local_option(const CommandContext& context, const json& args) {
  return catalog::save_local_option(context.profile,
                                    request_arg<catalog::SaveLocalOptionRequest>(args));
}

// A missing or null optionId arrives as nullopt and an optionId of 7 as 7. The reader must stay
// the optional one, because the row allows the key to be absent and integer_arg would throw.
ordered_json list_local_option_values(const CommandContext& context, const json& args) {
  return catalog::list_local_option_values(context.profile.db,
                                           optional_integer_arg(args, "optionId"));
}

// The request holds the whole value record, so no separate optionId key is read as in the list
// above.
ordered_json save_local_option_value(const CommandContext& context, const json& args) {
  return catalog::save_local_option_value(context.profile,
                                          request_arg<catalog::SaveLocalOptionValueRequest>(args));
}

// The marketplace catalog cache, its sync and the mappings live in the running profile's own
// database too; the source lists read the profile's own products.

ordered_json list_marketplaces(const CommandContext& context, const json&) {
  return catalog::list_marketplaces(context.profile.db);
}

// marketplaceId must be a JSON integer: 2 is read, while 2.0 is a floating point number and is
// refused even though it is whole.
ordered_json list_marketplace_categories(const CommandContext& context, const json& args) {
  return catalog::list_marketplace_categories(context.profile.db,
                                              integer_arg(args, "marketplaceId"));
}

// integer_arg throws on a missing key instead of falling back to a default, so a call cannot
// silently read another marketplace's brands.
ordered_json list_marketplace_brands(const CommandContext& context, const json& args) {
  return catalog::list_marketplace_brands(context.profile.db, integer_arg(args, "marketplaceId"));
}

// The marketplace id is an integer but the category id is a text, so a category numbered 411 has
// to be sent as "411".
ordered_json list_marketplace_category_attributes(const CommandContext& context, const json& args) {
  return catalog::list_marketplace_category_attributes(context.profile.db,
                                                       integer_arg(args, "marketplaceId"),
                                                       text_arg(args, "marketplaceCategoryId"));
}

// Looked up by marketplace and attribute only. No category is passed, unlike in
// list_attribute_value_mappings.
ordered_json list_marketplace_attribute_values(const CommandContext& context, const json& args) {
  return catalog::list_marketplace_attribute_values(context.profile.db,
                                                    integer_arg(args, "marketplaceId"),
                                                    text_arg(args, "marketplaceAttributeId"));
}

// The profile goes first and the keyring second, the reverse of the Bunny functions in
// app_settings.
ordered_json sync_marketplace_catalog(const CommandContext& context, const json& args) {
  return catalog::sync_marketplace_catalog(context.profile, context.keyring,
                                           integer_arg(args, "marketplaceId"));
}

// The marketplace is fixed by the function called, so there is no id to read and the row declares
// no keys.
ordered_json sync_trendyol_brands_to_local(const CommandContext& context, const json&) {
  return catalog::sync_trendyol_brands_to_local(context.profile, context.keyring);
}

// Separate from the brand transfer, so either one can be run without the other.
ordered_json sync_trendyol_categories_to_local(const CommandContext& context, const json&) {
  return catalog::sync_trendyol_categories_to_local(context.profile, context.keyring);
}

// Mappings are read for one marketplace at a time; seeing those of two marketplaces takes two
// calls.
ordered_json list_category_mappings(const CommandContext& context, const json& args) {
  return catalog::list_category_mappings(context.profile.db, integer_arg(args, "marketplaceId"));
}

// The marketplace is not a key of its own here: whatever the save needs has to be inside the
// request record.
ordered_json save_category_mapping(const CommandContext& context, const json& args) {
  return catalog::save_category_mapping(context.profile,
                                        request_arg<catalog::SaveCategoryMappingRequest>(args));
}

// Takes the same single key as the category mappings, so a screen can ask for both lists side by
// side with the same arguments, as the start-up benchmark does.
ordered_json list_brand_mappings(const CommandContext& context, const json& args) {
  return catalog::list_brand_mappings(context.profile.db, integer_arg(args, "marketplaceId"));
}

// As with the other saves, the record is converted in full before the catalog function is entered.
ordered_json save_brand_mapping(const CommandContext& context, const json& args) {
  return catalog::save_brand_mapping(context.profile,
                                     request_arg<catalog::SaveBrandMappingRequest>(args));
}

// No marketplace is passed, so these values do not depend on which one the caller has chosen.
ordered_json list_source_categories(const CommandContext& context, const json&) {
  return catalog::list_source_categories(context.profile.db);
}

// Independent of the marketplace like the source categories, which lets both be asked for before
// one is chosen.
ordered_json list_source_brands(const CommandContext& context, const json&) {
  return catalog::list_source_brands(context.profile.db);
}

// Narrowed by marketplace and category together; both keys are required, and leaving out either is
// reported as a missing argument.
ordered_json list_attribute_mappings(const CommandContext& context, const json& args) {
  return catalog::list_attribute_mappings(context.profile.db, integer_arg(args, "marketplaceId"),
                                          text_arg(args, "marketplaceCategoryId"));
}

// The list above takes two separate keys, but the save takes a single request object, so the
// arguments of one do not fit the other.
ordered_json save_attribute_mapping(const CommandContext& context, const json& args) {
  return catalog::save_attribute_mapping(context.profile,
                                         request_arg<catalog::SaveAttributeMappingRequest>(args));
}

// Three keys narrow the list: the marketplace as an integer, then category and attribute as texts.
// The two texts have the same type, so swapping them would pass every check here; keep their order
// in step with the catalog function.
ordered_json list_attribute_value_mappings(const CommandContext& context, const json& args) {
  return catalog::list_attribute_value_mappings(
      context.profile.db, integer_arg(args, "marketplaceId"),
      text_arg(args, "marketplaceCategoryId"), text_arg(args, "marketplaceAttributeId"));
}

// Saves how values are mapped, apart from save_attribute_mapping, which has its own record type
// for the attribute itself.
ordered_json save_attribute_value_mapping(const CommandContext& context, const json& args) {
  return catalog::save_attribute_value_mapping(
      context.profile, request_arg<catalog::SaveAttributeValueMappingRequest>(args));
}

}  // namespace

// Each row gives a command's name, module, argument keys with their kinds, and handler. A new
// handler can be reached through this table only once it has a row, and the row's kinds must fit
// the readers the handler uses: Integer with integer_arg, Text with text_arg, Request with
// request_arg. An empty key list means that nothing is declared to be checked.
std::vector<CommandSpec> catalog_commands() {
  // The view refers to a string literal, which lives as long as the program, so it stays valid
  // after this function has returned. The same holds for the argument keys, which are kept as
  // plain pointers.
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
      {"list_attribute_mappings",
       kModule,
       {{"marketplaceId", ArgKind::Integer}, {"marketplaceCategoryId", ArgKind::Text}},
       list_attribute_mappings},
      {"list_attribute_value_mappings",
       kModule,
       {{"marketplaceId", ArgKind::Integer},
        {"marketplaceCategoryId", ArgKind::Text},
        {"marketplaceAttributeId", ArgKind::Text}},
       list_attribute_value_mappings},
      {"list_brand_mappings", kModule, {{"marketplaceId", ArgKind::Integer}}, list_brand_mappings},
      {"list_category_mappings",
       kModule,
       {{"marketplaceId", ArgKind::Integer}},
       list_category_mappings},
      {"list_marketplace_attribute_values",
       kModule,
       {{"marketplaceId", ArgKind::Integer}, {"marketplaceAttributeId", ArgKind::Text}},
       list_marketplace_attribute_values},
      {"list_marketplace_brands",
       kModule,
       {{"marketplaceId", ArgKind::Integer}},
       list_marketplace_brands},
      {"list_marketplace_categories",
       kModule,
       {{"marketplaceId", ArgKind::Integer}},
       list_marketplace_categories},
      {"list_marketplace_category_attributes",
       kModule,
       {{"marketplaceId", ArgKind::Integer}, {"marketplaceCategoryId", ArgKind::Text}},
       list_marketplace_category_attributes},
      {"list_marketplaces", kModule, {}, list_marketplaces},
      {"list_source_brands", kModule, {}, list_source_brands},
      {"list_source_categories", kModule, {}, list_source_categories},
      {"save_attribute_mapping", kModule, {{"request", ArgKind::Request}}, save_attribute_mapping},
      {"save_attribute_value_mapping",
       kModule,
       {{"request", ArgKind::Request}},
       save_attribute_value_mapping},
      {"save_brand_mapping", kModule, {{"request", ArgKind::Request}}, save_brand_mapping},
      {"save_category_mapping", kModule, {{"request", ArgKind::Request}}, save_category_mapping},
      {"sync_marketplace_catalog",
       kModule,
       {{"marketplaceId", ArgKind::Integer}},
       sync_marketplace_catalog},
      {"sync_trendyol_brands_to_local", kModule, {}, sync_trendyol_brands_to_local},
      {"sync_trendyol_categories_to_local", kModule, {}, sync_trendyol_categories_to_local},
  };
}

}  // namespace kalvento::commands
