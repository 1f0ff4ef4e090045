/*
 * Turns export requests into exporter runs: each body works out the target folder, converts the
 * request into a filter and returns the exporter's result as JSON. The CSV command picks one of
 * three exporters by the profile name in the request, while the XLSX command has a single exporter
 * and does not branch on that name. Both read the same request type.
 */
#include "commands/exports.h"

#include <fmt/format.h>

#include "commands/arguments.h"
#include "core/exports/csv_exporter.h"
#include "core/exports/export_files.h"
#include "core/exports/export_request.h"
#include "core/exports/opencart_exporter.h"
#include "core/exports/woocommerce_exporter.h"
#include "core/exports/xlsx_exporter.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::commands {

namespace exports = core::exports;

namespace {

// An export reads the catalog the running profile reads (its own, or its main catalog profile's,
// as the product pool does) and writes into the profile's own exports folder.

ordered_json export_products_csv(const CommandContext& context, const json& args) {
  const auto folder = exports::export_folder(context.profile.database_path);
  // The request argument may be absent; a request value still comes back, so its fields can be
  // read below without a check.
  const auto request = optional_request_arg<exports::ProductCsvExportRequest>(args);
  const auto filter = exports::export_filter(request);
  const core::database::PoolHandle catalog = context.profile.catalog_db();
  // A missing or blank name falls back to "standard", so "  " gives the plain CSV. The comparisons
  // below are exact, so letter case matters.
  const std::string export_profile =
      core::shared::trimmed_non_empty(request.profile).value_or("standard");
  if (export_profile == "standard") {
    return exports::CsvExporter(catalog, folder).export_products(filter);
  }
  if (export_profile == "opencart") {
    return exports::OpencartExporter(catalog, folder).export_products(filter);
  }
  if (export_profile == "woocommerce") {
    return exports::WoocommerceExporter(catalog, folder).export_products(filter);
  }
  // An unknown name is refused instead of falling back to the standard format, and the message
  // repeats the name after trimming.
  throw UserError(fmt::format("Desteklenmeyen export profili: {}", export_profile));
}

ordered_json export_products_xlsx(const CommandContext& context, const json& args) {
  const auto folder = exports::export_folder(context.profile.database_path);
  const auto request = optional_request_arg<exports::ProductCsvExportRequest>(args);
  return exports::XlsxExporter(context.profile.catalog_db(), folder)
      .export_products(exports::export_filter(request));
}

}  // namespace

std::vector<CommandSpec> exports_commands() {
  constexpr std::string_view kModule = "exports";
  return {
      {"export_products_csv",
       kModule,
       {{"request", ArgKind::OptionalRequest}},
       export_products_csv},
      {"export_products_xlsx",
       kModule,
       {{"request", ArgKind::OptionalRequest}},
       export_products_xlsx},
  };
}

}  // namespace kalvento::commands
