/*
 * Serves the commands for products, variants, images and marketplace publication by reading the
 * arguments, calling the core products or publishing code and converting the result to JSON. Most
 * bodies hand over the whole profile; reading the primary image, listing one product's syncs and
 * updating marketplace management pass only the profile's own database pool. None of them uses the
 * keyring or the event sink. Errors are not caught here, so a failed call leaves the body as an
 * exception.
 */
#include "commands/products.h"

#include "commands/arguments.h"
#include "core/products/manual_product.h"
#include "core/products/primary_image.h"
#include "core/products/product_deletion.h"
#include "core/products/product_editing.h"
#include "core/products/product_list.h"
#include "core/products/variant_editing.h"
#include "core/publishing/publication_matrix.h"
#include "core/publishing/publication_views.h"
#include "core/shared/json_fields.h"

namespace kalvento::commands {

namespace {

ordered_json update_product(const CommandContext& context, const json& args) {
  core::products::update_product(context.profile,
                                 request_arg<core::products::UpdateProductRequest>(args));
  // The core call's result is not used, so success is answered as JSON null. A failure shows
  // itself only as an exception, never as a special reply.
  return nullptr;
}

ordered_json create_product_variant(const CommandContext& context, const json& args) {
  // Unlike update_product, this body and the variant update below return the core function's
  // result, so the caller gets a value back and not null.
  return core::products::create_product_variant(
      context.profile, request_arg<core::products::CreateProductVariantRequest>(args));
}

ordered_json update_product_variant(const CommandContext& context, const json& args) {
  return core::products::update_product_variant(
      context.profile, request_arg<core::products::UpdateProductVariantRequest>(args));
}

ordered_json get_primary_product_image(const CommandContext& context, const json& args) {
  // The result may be empty, so it goes through optional_json instead of being converted directly.
  return core::shared::optional_json(core::products::get_primary_product_image(
      context.profile.db, integer_arg(args, "productId")));
}

ordered_json save_primary_product_image(const CommandContext& context, const json& args) {
  core::products::save_primary_product_image(
      context.profile, request_arg<core::products::ProductImageRequest>(args));
  // Null again stands for success; a caller that wants the stored image has to ask for it with
  // get_primary_product_image.
  return nullptr;
}

ordered_json create_manual_product(const CommandContext& context, const json& args) {
  return core::products::create_manual_product(
      context.profile, request_arg<core::products::CreateManualProductRequest>(args));
}

ordered_json list_products(const CommandContext& context, const json& args) {
  // Can be called with no request at all: a request value is still produced, and the list then
  // follows the defaults of its fields.
  return core::products::list_products(
      context.profile, optional_request_arg<core::products::ProductListRequest>(args));
}

ordered_json list_product_variants(const CommandContext& context, const json& args) {
  // Passing the profile and not one pool leaves it to the core function which database to read,
  // which matters for a profile that takes its products from a main catalog.
  return core::products::list_product_variants(context.profile, integer_arg(args, "productId"));
}

ordered_json delete_products(const CommandContext& context, const json& args) {
  // A request is demanded here, where list_products does without one, so what to delete has to be
  // stated by the caller.
  return core::products::delete_products(context.profile,
                                         request_arg<core::products::DeleteProductsRequest>(args));
}

ordered_json delete_products_by_xml_source(const CommandContext& context, const json& args) {
  // Takes a request type of its own, so deletion by XML source stays apart from deletion by the
  // request above.
  return core::products::delete_products_by_xml_source(
      context.profile, request_arg<core::products::DeleteProductsByXmlSourceRequest>(args));
}

ordered_json list_product_marketplace_syncs(const CommandContext& context, const json& args) {
  // Answers for one product from the running profile's own database, while the next body takes a
  // request and the whole profile.
  return core::publishing::list_product_marketplace_syncs(context.profile.db,
                                                          integer_arg(args, "productId"));
}

ordered_json list_marketplace_publish_syncs(const CommandContext& context, const json& args) {
  return core::publishing::list_marketplace_publish_syncs(
      context.profile, request_arg<core::publishing::ListMarketplacePublishSyncsRequest>(args));
}

ordered_json list_marketplace_publication_matrix(const CommandContext& context, const json&) {
  // Has no arguments, so the front-end cannot narrow the matrix through this command; its extent
  // is set by the core function and the profile.
  return core::publishing::list_marketplace_publication_matrix(context.profile);
}

ordered_json update_product_marketplace_management(const CommandContext& context,
                                                   const json& args) {
  // Returns the core function's result, so this update does not answer null by design as
  // update_product does.
  return core::publishing::update_product_marketplace_management(
      context.profile.db,
      request_arg<core::publishing::UpdateProductMarketplaceManagementRequest>(args));
}

}  // namespace

// The rows form two alphabetical runs: product commands up to update_product_variant, then the
// publication commands, whose bodies call the publishing code. A new row belongs in the run that
// matches its body. Only list_products declares its request as optional, in step with the reader
// its body uses.
std::vector<CommandSpec> products_commands() {
  constexpr std::string_view kModule = "products";
  return {
      {"create_manual_product", kModule, {{"request", ArgKind::Request}}, create_manual_product},
      {"create_product_variant", kModule, {{"request", ArgKind::Request}}, create_product_variant},
      {"delete_products", kModule, {{"request", ArgKind::Request}}, delete_products},
      {"delete_products_by_xml_source",
       kModule,
       {{"request", ArgKind::Request}},
       delete_products_by_xml_source},
      {"get_primary_product_image",
       kModule,
       {{"productId", ArgKind::Integer}},
       get_primary_product_image},
      {"list_product_variants", kModule, {{"productId", ArgKind::Integer}}, list_product_variants},
      {"list_products", kModule, {{"request", ArgKind::OptionalRequest}}, list_products},
      {"save_primary_product_image",
       kModule,
       {{"request", ArgKind::Request}},
       save_primary_product_image},
      {"update_product", kModule, {{"request", ArgKind::Request}}, update_product},
      {"update_product_variant", kModule, {{"request", ArgKind::Request}}, update_product_variant},
      {"list_marketplace_publication_matrix", kModule, {}, list_marketplace_publication_matrix},
      {"list_marketplace_publish_syncs",
       kModule,
       {{"request", ArgKind::Request}},
       list_marketplace_publish_syncs},
      {"list_product_marketplace_syncs",
       kModule,
       {{"productId", ArgKind::Integer}},
       list_product_marketplace_syncs},
      {"update_product_marketplace_management",
       kModule,
       {{"request", ArgKind::Request}},
       update_product_marketplace_management},
  };
}

}  // namespace kalvento::commands
