/*
 * Exposes the Bunny settings and image upload as commands. Each handler unpacks its JSON
 * arguments, calls the matching function in core::images with the running profile's database, and
 * returns the result as JSON; the table at the end ties names and argument kinds to handlers.
 */
#include "commands/app_settings.h"

#include "commands/arguments.h"
#include "core/images/bunny_settings.h"
#include "core/images/product_image_upload.h"
#include "core/shared/json_fields.h"

namespace kalvento::commands {

namespace images = core::images;

namespace {

// Reads from the database alone; unlike the other two handlers it does not pass the keyring on.
ordered_json get_bunny_settings(const CommandContext& context, const json&) {
  return core::shared::optional_json(images::read_bunny_settings(context.profile.db));
}

ordered_json save_bunny_settings(const CommandContext& context, const json& args) {
  // The request is converted before the save is entered, so a record that does not fit throws
  // ArgumentError and nothing is saved.
  return images::save_bunny_settings(context.keyring, context.profile.db,
                                     request_arg<images::SaveBunnySettingsRequest>(args));
}

ordered_json upload_product_image_to_bunny(const CommandContext& context, const json& args) {
  return images::upload_product_image_to_bunny(
      context.keyring, context.profile.db, request_arg<images::UploadProductImageRequest>(args));
}

}  // namespace

// The declared kind only ensures that request is an object. Its fields are checked later, when the
// handler converts it to its record type.
std::vector<CommandSpec> app_settings_commands() {
  constexpr std::string_view kModule = "app_settings";
  return {
      {"get_bunny_settings", kModule, {}, get_bunny_settings},
      {"save_bunny_settings", kModule, {{"request", ArgKind::Request}}, save_bunny_settings},
      {"upload_product_image_to_bunny",
       kModule,
       {{"request", ArgKind::Request}},
       upload_product_image_to_bunny},
  };
}

}  // namespace kalvento::commands
