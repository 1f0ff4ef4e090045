/*
 * Takes feeds from a file on disk to the fake marketplace. A test writes a feed, makes a source of
 * it with file_source() and calls import(). publish() then lists the imported products, and
 * run_due_jobs() works off the queue. variants_of() shows what the import stored, sent_for() what
 * the marketplace received.
 */
#include "support/feed_import_test.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <utility>

namespace kalvento::testing {

using nlohmann::json;

// file_source() names supplier 1, so the supplier has to exist before the first source is made.
FeedImportTest::FeedImportTest() { ok("create_supplier", request({{"name", "Tedarikçi"}})); }

std::int64_t FeedImportTest::file_source(const std::filesystem::path& feed, const json& mappings,
                                         const std::string& node_path) {
  // The counter gives each source its own name: "Besleme 1", then "Besleme 2".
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
  // Set on a copy, and overrides whatever the test gave, so tests can leave the key out.
  for (auto& item : items) item["is_required"] = false;
  ok("save_field_mappings", request({{"xml_source_id", source}, {"mappings", items}}));
}

// The product "<Ad>A</Ad>" becomes "<Urun><Ad>A</Ad></Urun>" under <Urunler>, which fits
// file_source()'s default node path. The text goes in as it is, so special characters must already
// be escaped.
std::filesystem::path FeedImportTest::flat_feed(const std::string& name,
                                                const std::vector<std::string>& products) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Urunler>\n";
  for (const std::string& product : products) xml += "  <Urun>" + product + "</Urun>\n";
  return write_feed(name, xml + "</Urunler>\n");
}

std::filesystem::path FeedImportTest::write_feed(const std::string& name, const std::string& xml) {
  const auto path = feeds_dir_.path() / name;
  // Writing to a name again replaces the file's content. The path stays the same, so an existing
  // source reads the changed feed on its next import.
  std::ofstream(path, std::ios::binary) << xml;
  return path;
}

nlohmann::ordered_json FeedImportTest::import(std::int64_t source) {
  // Unlike the other commands here, this one takes its argument directly, without the request
  // wrapper.
  return ok("import_xml_source", {{"sourceId", source}});
}

std::string FeedImportTest::jobs_of_source(std::int64_t source) const {
  return row(
      fmt::format("SELECT COUNT(*) FROM jobs j JOIN products p ON p.id = j.related_entity_id "
                  "WHERE p.xml_source_id = {}",
                  source));
}

void FeedImportTest::run_due_jobs() {
  // Ends at the first step that answers no result.
  while (step()) {
  }
}

// Call it after import(): it lists only the products the source has at that moment.
void FeedImportTest::publish(std::int64_t source) {
  // The account is shared by all sources, so only the first call creates it.
  if (!live_) live_account(kGenericShop);
  live_ = true;
  exec(fmt::format(R"(
    UPDATE xml_sources SET missing_grace_days = 0 WHERE id = {0};
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           created_at, updated_at)
      SELECT id, {1}, 'opencart', 't', 't' FROM products WHERE xml_source_id = {0};)",
                   source, kGenericShop));
  for (const std::string& product :
       rows(fmt::format("SELECT id FROM products WHERE xml_source_id = {}", source))) {
    readiness(std::stoll(product), kGenericShop);
  }
}

std::vector<std::string> FeedImportTest::variants_of(std::int64_t source,
                                                     const std::string& columns) const {
  // Both tables have an id, so columns need their "v." or "p." prefix.
  return rows(
      fmt::format("SELECT {} FROM product_variants v JOIN products p ON p.id = v.product_id "
                  "WHERE p.xml_source_id = {} ORDER BY v.id",
                  columns, source));
}

std::vector<std::vector<std::string>> FeedImportTest::sent_for(std::int64_t source) const {
  const std::vector<std::string> products =
      rows(fmt::format("SELECT id FROM products WHERE xml_source_id = {}", source));
  std::vector<std::vector<std::string>> sent;
  for (const json& body : bodies("/products/price-stock")) {
    // The body holds the id as a number and db rows are text, so it is converted before the
    // comparison.
    const std::string product = std::to_string(body["product_id"].get<std::int64_t>());
    if (std::find(products.begin(), products.end(), product) == products.end()) continue;
    std::vector<std::string> variants;
    for (const json& variant : body["variants"]) {
      // A variant A-1 at 99.5 with 4 in stock becomes "A-1|99.5|4".
      variants.push_back(fmt::format("{}|{}|{}", variant["sku"].get<std::string>(),
                                     variant["sale_price"].get<double>(),
                                     variant["stock_quantity"].get<std::int64_t>()));
    }
    sent.push_back(std::move(variants));
  }
  return sent;
}

std::vector<json> FeedImportTest::bodies(const std::string& path) const {
  std::vector<json> found;
  for (const auto& request : fake.requests()) {
    // Parsed only when the path matches, so requests to other paths may carry bodies that aren't
    // JSON.
    if (request.path == path) found.push_back(json::parse(request.body));
  }
  return found;
}

}  // namespace kalvento::testing
