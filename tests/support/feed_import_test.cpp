#include "support/feed_import_test.h"

#include <fmt/format.h>

#include <fstream>

namespace kalvento::testing {

using nlohmann::json;

FeedImportTest::FeedImportTest() { ok("create_supplier", request({{"name", "Tedarikçi"}})); }

std::int64_t FeedImportTest::file_source(const std::filesystem::path& feed, const json& mappings,
                                         const std::string& node_path) {
  const std::int64_t id =
      ok("create_xml_source", request({{"supplier_id", 1},
                                       {"name", "Besleme " + std::to_string(++sources_)},
                                       {"source_type", "file"},
                                       {"file_path", feed.string()},
                                       {"product_node_path", node_path},
                                       {"variant_mode", "nested"}}))["id"];
  save_mappings(id, mappings);
  return id;
}

void FeedImportTest::save_mappings(std::int64_t source, const json& mappings) {
  json items = mappings;
  for (auto& item : items) item["is_required"] = false;
  ok("save_field_mappings", request({{"xml_source_id", source}, {"mappings", items}}));
}

std::filesystem::path FeedImportTest::flat_feed(const std::string& name,
                                                const std::vector<std::string>& products) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Urunler>\n";
  for (const std::string& product : products) xml += "  <Urun>" + product + "</Urun>\n";
  return write_feed(name, xml + "</Urunler>\n");
}

std::filesystem::path FeedImportTest::write_feed(const std::string& name, const std::string& xml) {
  const auto path = feeds_dir_.path() / name;
  std::ofstream(path, std::ios::binary) << xml;
  return path;
}

nlohmann::ordered_json FeedImportTest::import(std::int64_t source) {
  return ok("import_xml_source", {{"sourceId", source}});
}

std::string FeedImportTest::jobs_of_source(std::int64_t source) const {
  return row(
      fmt::format("SELECT COUNT(*) FROM jobs j JOIN products p ON p.id = j.related_entity_id "
                  "WHERE p.xml_source_id = {}",
                  source));
}

void FeedImportTest::run_due_jobs() {
  while (step()) {
  }
}

std::vector<json> FeedImportTest::bodies(const std::string& path) const {
  std::vector<json> found;
  for (const auto& request : fake.requests()) {
    if (request.path == path) found.push_back(json::parse(request.body));
  }
  return found;
}

}  // namespace kalvento::testing
