/*
 * Serves the commands for suppliers, XML feed sources, their mappings, and the price and stock
 * changes found in them. Most bodies parse the arguments, call one core function and shape its
 * result as JSON, with record lists going through list_json. Analysis and simulation do more here:
 * they resolve a source or a URL, read the feed through feed_reader, and convert the outcome. Both
 * analysis commands finish in analysis_answer, so a failed feed is reported in the same way for a
 * typed URL and a stored source. The table at the end binds names, argument kinds and bodies.
 */
#include "commands/xml_sources.h"

#include "commands/arguments.h"
#include "core/feeds/catalog_mapping_save.h"
#include "core/feeds/catalog_match_analysis.h"
#include "core/feeds/field_mapping_store.h"
#include "core/feeds/source_deletion.h"
#include "core/feeds/source_health_report.h"
#include "core/feeds/source_policies.h"
#include "core/feeds/suppliers.h"
#include "core/feeds/xml_sources.h"
#include "core/import/feed_requests.h"
#include "core/import/import_run.h"
#include "core/import/template_simulation.h"
#include "core/import/xml_analyzer.h"
#include "core/import/xml_reader.h"
#include "core/import/xml_source_record.h"
#include "core/price_stock/change_enqueue.h"
#include "core/price_stock/change_list.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::commands {

namespace feeds = core::feeds;
namespace feed_import = core::import;
namespace price_stock = core::price_stock;
using core::shared::required_trimmed;

namespace {

// A list of records as the front-end reads it.
template <typename T>
ordered_json list_json(const std::vector<T>& rows) {
  // Starting from an explicit array makes an empty vector come out as [] instead of null, which is
  // what a default-constructed JSON value would give.
  ordered_json list = ordered_json::array();
  for (const T& row : rows) list.push_back(row);
  return list;
}

// An analysis whose feed broke, or was cut, before showing any product element answers why.
ordered_json analysis_answer(const feed_import::XmlAnalysis& analysis) {
  // The failure is tested before conversion, so a caller gets either a complete analysis or a
  // UserError, not a result that has to be inspected for failure.
  if (auto failure = feed_import::analysis_failure(analysis)) throw UserError(*failure);
  return feed_import::to_json(analysis);
}

// Builds a new reader for each call with the default settings, so both analyses and both
// simulations read feeds under the same settings.
feed_import::XmlReader feed_reader() {
  return feed_import::XmlReader(feed_import::default_feed_reader_settings());
}

ordered_json list_suppliers(const CommandContext& context, const json&) {
  return list_json(feeds::list_suppliers(context.profile.db));
}

ordered_json create_supplier(const CommandContext& context, const json& args) {
  return feeds::create_supplier(context.profile, request_arg<feeds::CreateSupplierRequest>(args));
}

ordered_json list_xml_sources(const CommandContext& context, const json&) {
  return list_json(feeds::list_xml_sources(context.profile.db));
}

ordered_json create_xml_source(const CommandContext& context, const json& args) {
  return feeds::create_xml_source(context.profile,
                                  request_arg<feeds::CreateXmlSourceRequest>(args));
}

ordered_json update_xml_source_product_node_path(const CommandContext& context, const json& args) {
  return feeds::update_xml_source_product_node_path(
      context.profile, request_arg<feeds::UpdateXmlSourceProductNodePathRequest>(args));
}

ordered_json update_xml_source_missing_policy(const CommandContext& context, const json& args) {
  return feeds::update_xml_source_missing_policy(
      context.profile, request_arg<feeds::UpdateXmlSourceMissingPolicyRequest>(args));
}

ordered_json delete_xml_source(const CommandContext& context, const json& args) {
  // The inner pair makes the JSON library build an object rather than an array: a count of 3 is
  // answered as {"deleted_count": 3}.
  return {
      {"deleted_count", feeds::delete_xml_source(
                            context.profile, request_arg<feeds::DeleteXmlSourceRequest>(args))}};
}

ordered_json list_field_mappings(const CommandContext& context, const json& args) {
  // The key read here must match the name declared in this command's row, "xmlSourceId"; the
  // analysis and import commands use "sourceId" for their integer.
  return list_json(
      feeds::list_field_mappings(context.profile.db, integer_arg(args, "xmlSourceId")));
}

ordered_json save_field_mappings(const CommandContext& context, const json& args) {
  return list_json(feeds::save_field_mappings(context.profile,
                                              request_arg<feeds::SaveFieldMappingsRequest>(args)));
}

ordered_json analyze_xml_url(const CommandContext&, const json& args) {
  const auto request = request_arg<feed_import::AnalyzeXmlUrlRequest>(args);
  // The URL is trimmed and required before the reader is created, so a blank one is refused
  // without any attempt to fetch it. The context is unused because this command works on an
  // address that need not belong to a stored source.
  const std::string url = required_trimmed(request.source_url, "XML URL");
  return analysis_answer(
      feed_import::XmlAnalyzer::analyze(feed_reader().read_sample_from_url(url)));
}

ordered_json analyze_xml_source(const CommandContext& context, const json& args) {
  // The stored record is loaded first because read_source_sample takes the whole record, not just
  // an address as the URL variant does.
  const feed_import::XmlSourceRecord source =
      feed_import::get_xml_source_record(context.profile.db, integer_arg(args, "sourceId"));
  return analysis_answer(
      feed_import::XmlAnalyzer::analyze(feed_reader().read_source_sample(source)));
}

ordered_json simulate_xml_source(const CommandContext& context, const json& args) {
  const auto request = request_arg<feed_import::SimulateXmlSourceRequest>(args);
  const auto& db = context.profile.db;
  const feed_import::XmlSourceRecord source =
      feed_import::get_xml_source_record(db, request.xml_source_id);
  // Mappings are loaded and checked before the feed is read, so a source without any is refused
  // early instead of going through a simulation that has nothing to map. They are looked up with
  // the same source id as the record, which keeps the two consistent.
  const auto mappings = feed_import::get_field_mapping_records(db, request.xml_source_id);
  if (mappings.empty()) throw UserError("Simülasyon için önce alan eşleştirmesi yapılmalıdır.");
  return feed_import::to_json(
      feed_import::simulate_import_reader(feed_reader(), source, mappings, request.limit));
}

// Simulates from the request alone: address, product path and mappings all arrive with it and no
// profile database is used. Filling a temporary source record lets it share simulate_import_reader
// with the stored variant.
ordered_json simulate_xml_template(const CommandContext&, const json& args) {
  const auto request = request_arg<feed_import::SimulateXmlTemplateRequest>(args);
  const std::string url = required_trimmed(request.source_url, "XML URL");
  const std::string node_path = required_trimmed(request.product_node_path, "Ürün node path");
  const auto mappings = feed_import::mapping_items_to_records(request.mappings);
  // Never stored: the policy fields keep their column defaults.
  feed_import::XmlSourceRecord source;
  // These three fields describe where the feed is and which node is a product. The type is fixed
  // to "url" because the request offers an address as the only place to read from.
  source.source_type = "url";
  source.source_url = url;
  source.product_node_path = node_path;
  return feed_import::to_json(
      feed_import::simulate_import_reader(feed_reader(), source, mappings, request.limit));
}

ordered_json import_xml_source(const CommandContext& context, const json& args) {
  // Ownership is checked before the import call, so a refusal ends the command with the import not
  // yet started.
  context.profile.ensure_catalog_owner();
  return feed_import::to_json(
      feed_import::import_xml_source_internal(context.profile, integer_arg(args, "sourceId")));
}

ordered_json analyze_xml_catalog_matches(const CommandContext& context, const json& args) {
  // The id is read from a temporary request, which lives until the end of the full expression and
  // therefore outlasts the core call.
  return feeds::analyze_xml_catalog_matches(
      context.profile.db, request_arg<feeds::AnalyzeXmlCatalogMatchesRequest>(args).xml_source_id);
}

ordered_json save_xml_catalog_mappings(const CommandContext& context, const json& args) {
  return feeds::save_xml_catalog_mappings(context.profile,
                                          request_arg<feeds::SaveXmlCatalogMappingsRequest>(args));
}

ordered_json get_xml_source_health_report(const CommandContext& context, const json& args) {
  return feeds::get_xml_source_health_report(
      context.profile.db, request_arg<feeds::XmlSourceHealthReportRequest>(args).xml_source_id);
}

ordered_json list_xml_price_stock_changes(const CommandContext& context, const json& args) {
  return list_json(price_stock::list_xml_price_stock_changes(
      context.profile.db, request_arg<price_stock::ListXmlPriceStockChangesRequest>(args)));
}

ordered_json list_xml_price_stock_change_history(const CommandContext& context, const json& args) {
  return list_json(price_stock::list_xml_price_stock_change_history(context.profile.db,
                                                                    integer_arg(args, "changeId")));
}

// Takes the whole profile, whereas the two commands that list changes need only its database pool.
ordered_json enqueue_xml_price_stock_changes(const CommandContext& context, const json& args) {
  return price_stock::enqueue_xml_price_stock_changes(
      context.profile, request_arg<price_stock::EnqueueXmlPriceStockChangesRequest>(args));
}

}  // namespace

std::vector<CommandSpec> xml_sources_commands() {
  constexpr std::string_view kModule = "xml_sources";
  // Shared by the rows that take one request object; each row copies it, so the local vector may
  // go away on return. Rows with an integer argument spell out their own list because the name
  // differs between them.
  const std::vector<ArgSpec> request = {{"request", ArgKind::Request}};
  // An integer row's argument name has to equal the key its body passes to integer_arg, for
  // example "changeId" for the change history. Renaming one side alone would leave the body
  // looking for a key the row does not declare.
  return {
      {"analyze_xml_catalog_matches", kModule, request, analyze_xml_catalog_matches},
      {"analyze_xml_source", kModule, {{"sourceId", ArgKind::Integer}}, analyze_xml_source},
      {"analyze_xml_url", kModule, request, analyze_xml_url},
      {"create_supplier", kModule, request, create_supplier},
      {"create_xml_source", kModule, request, create_xml_source},
      {"delete_xml_source", kModule, request, delete_xml_source},
      {"enqueue_xml_price_stock_changes", kModule, request, enqueue_xml_price_stock_changes},
      {"get_xml_source_health_report", kModule, request, get_xml_source_health_report},
      {"import_xml_source", kModule, {{"sourceId", ArgKind::Integer}}, import_xml_source},
      {"list_field_mappings", kModule, {{"xmlSourceId", ArgKind::Integer}}, list_field_mappings},
      {"list_suppliers", kModule, {}, list_suppliers},
      {"list_xml_price_stock_change_history",
       kModule,
       {{"changeId", ArgKind::Integer}},
       list_xml_price_stock_change_history},
      {"list_xml_price_stock_changes", kModule, request, list_xml_price_stock_changes},
      {"list_xml_sources", kModule, {}, list_xml_sources},
      {"save_field_mappings", kModule, request, save_field_mappings},
      {"save_xml_catalog_mappings", kModule, request, save_xml_catalog_mappings},
      {"simulate_xml_source", kModule, request, simulate_xml_source},
      {"simulate_xml_template", kModule, request, simulate_xml_template},
      {"update_xml_source_missing_policy", kModule, request, update_xml_source_missing_policy},
      {"update_xml_source_product_node_path", kModule, request,
       update_xml_source_product_node_path},
  };
}

}  // namespace kalvento::commands
