/*
 * Registers a generated feed through the program's own commands: supplier, then source, then
 * mappings. Ids are fixed at 1 instead of read from the answers, so the data directory must hold
 * no supplier or source beforehand.
 */
#include "support/feed_source.h"

#include "support/feed_generator.h"

namespace kalvento::bench {

void add_feed_source(InProcessApp& app, const std::filesystem::path& feed) {
  app.call("create_supplier", {{"request", {{"name", "Büyük Tedarikçi"}}}});
  app.call("create_xml_source", {{"request",
                                  {{"supplier_id", 1},
                                   {"name", "Büyük besleme"},
                                   {"source_type", "file"},
                                   {"file_path", feed.string()},
                                   {"product_node_path", "/Urunler/Urun"},
                                   {"variant_mode", "nested"}}}});
  // Comes last because the mappings refer to the source; a failed call before it throws.
  app.call("save_field_mappings",
           {{"request", {{"xml_source_id", 1}, {"mappings", feed_mappings()}}}});
}

}  // namespace kalvento::bench
