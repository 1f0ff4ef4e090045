#include "commands/xml_sources.h"

#include "commands/arguments.h"
#include "core/import/feed_requests.h"
#include "core/import/template_simulation.h"
#include "core/import/xml_analyzer.h"
#include "core/import/xml_reader.h"
#include "core/import/xml_source_record.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::commands {

namespace import = core::import;
using core::shared::required_trimmed;

namespace {

// An analysis whose feed broke, or was cut, before showing any product element answers why.
ordered_json analysis_answer(const import::XmlAnalysis& analysis) {
  if (auto failure = import::analysis_failure(analysis)) throw UserError(*failure);
  return import::to_json(analysis);
}

import::XmlReader feed_reader(){return import::XmlReader(import::default_feed_reader_settings());
}  // namespace

ordered_json analyze_xml_url(const CommandContext&, const json& args) {
  const auto request = request_arg<import::AnalyzeXmlUrlRequest>(args);
  const std::string url = required_trimmed(request.source_url, "XML URL");
  return analysis_answer(import::XmlAnalyzer::analyze(feed_reader().read_sample_from_url(url)));
}

ordered_json analyze_xml_source(const CommandContext& context, const json& args) {
  const import::XmlSourceRecord source =
      import::get_xml_source_record(context.profile.db, integer_arg(args, "sourceId"));
  return analysis_answer(import::XmlAnalyzer::analyze(feed_reader().read_source_sample(source)));
}

ordered_json simulate_xml_source(const CommandContext& context, const json& args) {
  const auto request = request_arg<import::SimulateXmlSourceRequest>(args);
  const auto& db = context.profile.db;
  const import::XmlSourceRecord source = import::get_xml_source_record(db, request.xml_source_id);
  const auto mappings = import::get_field_mapping_records(db, request.xml_source_id);
  if (mappings.empty()) throw UserError("Simülasyon için önce alan eşleştirmesi yapılmalıdır.");
  return import::to_json(
      import::simulate_import_reader(feed_reader(), source, mappings, request.limit));
}

ordered_json simulate_xml_template(const CommandContext&, const json& args) {
  const auto request = request_arg<import::SimulateXmlTemplateRequest>(args);
  const std::string url = required_trimmed(request.source_url, "XML URL");
  const std::string node_path = required_trimmed(request.product_node_path, "Ürün node path");
  const auto mappings = import::mapping_items_to_records(request.mappings);
  // Never stored: the policy fields keep their column defaults.
  const import::XmlSourceRecord source{
      .source_type = "url", .source_url = url, .product_node_path = node_path};
  return import::to_json(
      import::simulate_import_reader(feed_reader(), source, mappings, request.limit));
}

}  // namespace kalvento::commands

std::vector<CommandSpec> xml_sources_commands() {
  constexpr std::string_view kModule = "xml_sources";
  return {
      {"analyze_xml_source", kModule, {{"sourceId", ArgKind::Integer}}, analyze_xml_source},
      {"analyze_xml_url", kModule, {{"request", ArgKind::Request}}, analyze_xml_url},
      {"simulate_xml_source", kModule, {{"request", ArgKind::Request}}, simulate_xml_source},
      {"simulate_xml_template", kModule, {{"request", ArgKind::Request}}, simulate_xml_template},
  };
}

}  // namespace kalvento::commands
