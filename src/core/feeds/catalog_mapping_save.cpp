/*
 * Turns a JSON request of catalog decisions into stored rows and then into links on the source's
 * products. Inside one transaction a writer object clears the old decisions, inserts the new ones,
 * handles options, reads the approved decisions back as two lookup tables and runs the products
 * through them. That order is required, because the lookup tables are built from the stored rows
 * and not from the request. The writer's methods share one connection, source id and timestamp.
 * The analysis runs after the commit and carries the counts gathered on the way.
 */
#include "core/feeds/catalog_mapping_save.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalog/category_brand_mappings.h"
#include "core/catalog/dictionary_text.h"
#include "core/database/sql_values.h"
#include "core/feeds/catalog_match_analysis.h"
#include "core/import/catalog_mapping_set.h"
#include "core/import/local_catalog_links.h"
#include "core/shared/ascii_case.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"

namespace kalvento::core::feeds {
namespace {

using shared::optional_field;
using shared::required_field;

// Trims as the save methods do, so what counts as blank here is also what they skip.
bool blank(const std::string& text) { return shared::trim_whitespace(text).empty(); }

// Counts request items, not stored rows: two items with the same value count as two.
template <typename Item, typename Text>
std::int64_t count_not_blank(const std::vector<Item>& items, Text text) {
  return std::count_if(items.begin(), items.end(),
                       [&](const Item& item) { return !blank(text(item)); });
}

// The decisions of one kind as the products' texts meet them: a product's text (trimmed, ASCII
// letters folded, as the database's LOWER folds them) meets each decision whose value it equals,
// decision by decision in the order they were written, and once met it reads as the linked name.
class ProductRelinks {
 public:
  // The link points into the table's own list, so an Outcome must not outlive its ProductRelinks
  // or be kept across a later add. It is null exactly when matches is 0.
  struct Outcome {
    const import::LocalCatalogLink* link = nullptr;  // the last decision met
    std::int64_t matches = 0;
  };

  void add(std::string_view source_value, import::LocalCatalogLink link) {
    // The size before the push is the index the new link will get. Indexes are stored because
    // links_ may move its elements as it grows, and they rise within each key's list, which the
    // binary search in apply relies on.
    positions_[comparable(source_value)].push_back(links_.size());
    links_.push_back(std::move(link));
  }

  // Follows a chain of decisions forward. With decision 0 "shoes" to "Footwear" and decision 1
  // "footwear" to "Apparel", the text " Shoes " meets 0, then 1, and ends at "Apparel" with 2
  // matches. Were the two written in the opposite order, it would meet just the "shoes" decision
  // and end at "Footwear" with 1 match.
  Outcome apply(const std::optional<std::string>& text) const {
    Outcome outcome;
    if (!text) return outcome;
    std::string key = comparable(*text);
    std::size_t next = 0;
    for (;;) {
      const auto found = positions_.find(key);
      if (found == positions_.end()) break;
      // Finds the earliest decision for this key that was written after the last one met.
      const auto position = std::lower_bound(found->second.begin(), found->second.end(), next);
      if (position == found->second.end()) break;
      outcome.link = &links_[*position];
      ++outcome.matches;
      // The start moves past the decision just met, so the loop ends even when a link's name
      // equals its own source value or two decisions point at each other.
      next = *position + 1;
      key = comparable(outcome.link->name);
    }
    return outcome;
  }

 private:
  // Both sides of the comparison pass through here. Letters outside ASCII keep their case, so "Ş"
  // and "ş" are different keys.
  static std::string comparable(std::string_view text) {
    return shared::ascii_lowercase(shared::trim_whitespace(text));
  }

  std::vector<import::LocalCatalogLink> links_;
  std::unordered_map<std::string, std::vector<std::size_t>> positions_;
};

// What a save writes through, on its transaction's connection.
class CatalogDecisionWriter {
 public:
  // The marketplace id is looked up once per save, taking the lowest id if several rows carry the
  // code. The database is held by reference, so the writer must not outlive the connection.
  CatalogDecisionWriter(SQLite::Database& db, std::int64_t source_id, std::string now)
      : db_(db),
        source_id_(source_id),
        now_(std::move(now)),
        linker_(db),
        trendyol_id_(database::query_int64(
            db, "SELECT id FROM marketplaces WHERE code = 'trendyol' ORDER BY id LIMIT 1")) {}

  // Has to run before the inserts. Decisions dropped from the request would otherwise remain, be
  // read back as approved and go on relinking products.
  void delete_previous_decisions() {
    database::execute(db_, "DELETE FROM xml_catalog_mappings WHERE xml_source_id = ?1", source_id_);
    database::execute(db_, "DELETE FROM xml_rejected_options WHERE xml_source_id = ?1", source_id_);
  }

  // One row per item with a value; a decision that links also records the Trendyol mapping of
  // its target.
  void save_xml_catalog_mapping_items(const char* mapping_type,
                                      const std::vector<SaveXmlCatalogMappingItem>& items) {
    // Prepared once and reused for the whole list. The literal 1 marks each row as approved, and
    // ?9 fills both timestamps.
    SQLite::Statement insert(db_, R"sql(
INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, target_id,
                                  target_label, create_new, score, product_count, is_approved,
                                  created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 1, ?9, ?9))sql");
    for (const SaveXmlCatalogMappingItem& item : items) {
      const std::string value(shared::trim_whitespace(item.source_value));
      if (value.empty()) continue;
      // A missing target counts as a create decision even when create_new is false, and create_new
      // wins over a given target. Stored rows therefore hold either create_new 1 with no target
      // and no label, or create_new 0 with a target.
      const bool creates = item.create_new || !item.target_id;
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      insert.reset();
      database::bind_values(insert, source_id_, mapping_type, value,
                            creates ? std::nullopt : item.target_id,
                            creates ? std::nullopt : item.target_label, creates ? 1 : 0, item.score,
                            item.product_count, now_);
      insert.exec();
      // When creates is false a target is present, so the dereference always has a value.
      if (!creates) ensure_marketplace_mapping(mapping_type, *item.target_id, item.score);
    }
  }

  // Accepted options leave no decision row of their own; they take effect through the local
  // options and values made here. Just the rejected names are recorded per source.
  void save_options(const std::vector<SaveXmlOptionMappingItem>& options) {
    for (const SaveXmlOptionMappingItem& option : options) {
      const std::string name(shared::trim_whitespace(option.source_name));
      if (name.empty()) continue;
      // Rejection wins over create_new and matched_id, and the option's values are then ignored.
      if (option.rejected) {
        // Two names of one request that fold alike leave one row, named as the later one.
        database::execute(db_, R"sql(
INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name, created_at,
                                  updated_at)
VALUES (?1, ?2, ?3, ?4, ?4)
ON CONFLICT (xml_source_id, normalized_option_name)
DO UPDATE SET option_name = excluded.option_name, updated_at = excluded.updated_at)sql",
                          source_id_, name, catalog::normalize_catalog_match_value(name), now_);
        continue;
      }
      const std::int64_t option_id = local_option_id(option, name);
      for (const SaveXmlOptionValueMappingItem& value : option.values) {
        const std::string text(shared::trim_whitespace(value.source_value));
        // A value is skipped when it is already matched and no new one is asked for. With
        // matched_id 7 and create_new false nothing happens; with create_new true, or without an
        // id, the text is ensured under the option.
        if (text.empty() || (!value.create_new && value.matched_id)) continue;
        linker_.ensure_local_option_value(option_id, text, now_);
      }
    }
  }

  // The links the approved decisions give, in the order the decisions were written: a create
  // decision makes (or finds) its local entry, a chosen one takes the active entry's name (else
  // the label it was saved with, else the feed's value); a decision with neither links nothing.
  ProductRelinks category_relinks() {
    // Reads the stored rows, so it must follow the insert of the categories. The name put in each
    // link matters twice: it becomes the product's category_path, and it is the text that later
    // decisions are compared with.
    ProductRelinks relinks;
    for (const import::XmlCatalogMappingRecord& row :
         import::load_approved_catalog_rows(db_, source_id_, "category")) {
      if (row.create_new == 1) {
        relinks.add(row.source_value, linker_.ensure_local_category_tree(row.source_value, now_));
      } else if (row.target_id) {
        relinks.add(row.source_value,
                    {*row.target_id, linker_.load_local_category_by_id(*row.target_id)
                                         .value_or(row.target_label.value_or(row.source_value))});
      }
    }
    return relinks;
  }

  // Kept apart from the categories, so a brand decision cannot meet a category text that happens
  // to read the same.
  ProductRelinks brand_relinks() {
    ProductRelinks relinks;
    for (const import::XmlCatalogMappingRecord& row :
         import::load_approved_catalog_rows(db_, source_id_, "brand")) {
      if (row.create_new == 1) {
        relinks.add(row.source_value, linker_.ensure_local_brand_by_name(row.source_value, now_));
      } else if (row.target_id) {
        relinks.add(row.source_value,
                    {*row.target_id, linker_.load_local_brand_by_id(*row.target_id)
                                         .value_or(row.target_label.value_or(row.source_value))});
      }
    }
    return relinks;
  }

  // Gives the source's products the links of the decisions their category and brand texts meet,
  // in one pass over the products rather than one per decision. Counts one product row per
  // decision met, as one UPDATE per decision would have changed.
  void relink_products(const ProductRelinks& categories, const ProductRelinks& brands,
                       XmlCatalogApplySummary& summary) {
    // The pointers refer to links owned by the two lookup tables, which the caller keeps alive
    // during the call; null means that this side is left unchanged.
    struct Change {
      std::int64_t product_id;
      const import::LocalCatalogLink* category;
      const import::LocalCatalogLink* brand;
    };
    // Changes are collected first and the SELECT is closed before any UPDATE, because SQLite
    // leaves it undefined whether a running query sees rows modified underneath it.
    std::vector<Change> changes;
    {
      SQLite::Statement products(
          db_, "SELECT id, category_path, brand FROM products WHERE xml_source_id = ?1");
      products.bind(1, source_id_);
      while (products.executeStep()) {
        const auto category = categories.apply(database::optional_text(products.getColumn(1)));
        const auto brand = brands.apply(database::optional_text(products.getColumn(2)));
        // A product that meets two category decisions and one brand decision adds 2 and 1 here,
        // yet gets a single UPDATE below.
        summary.category_products_updated += category.matches;
        summary.brand_products_updated += brand.matches;
        // Products that meet no decision are not written, so their updated_at stays as it was.
        if (category.link || brand.link) {
          changes.push_back({products.getColumn(0).getInt64(), category.link, brand.link});
        }
      }
    }
    // COALESCE keeps the current column when NULL is bound, so a product with just a brand link
    // retains its category id and path.
    SQLite::Statement update(db_, R"sql(
UPDATE products
SET local_category_id = COALESCE(?2, local_category_id), category_path = COALESCE(?3, category_path),
    local_brand_id = COALESCE(?4, local_brand_id), brand = COALESCE(?5, brand), updated_at = ?6
WHERE id = ?1)sql");
    const auto id_of = [](const import::LocalCatalogLink* link) {
      return link ? std::optional(link->id) : std::nullopt;
    };
    const auto name_of = [](const import::LocalCatalogLink* link) {
      return link ? std::optional(link->name) : std::nullopt;
    };
    for (const Change& change : changes) {
      update.reset();
      database::bind_values(update, change.product_id, id_of(change.category),
                            name_of(change.category), id_of(change.brand), name_of(change.brand),
                            now_);
      update.exec();
    }
  }

 private:
  // A new option under the feed's name, or the chosen one (renamed to its label when one is
  // given); an id without a label is taken as it is.
  std::int64_t local_option_id(const SaveXmlOptionMappingItem& option, const std::string& name) {
    if (option.create_new || !option.matched_id) return linker_.ensure_local_option(name, now_);
    // With a non-blank label the option is resolved by that label, and the id returned is the
    // linker's answer, not matched_id. A blank label is treated like a missing one.
    if (option.matched_label) {
      const std::string label(shared::trim_whitespace(*option.matched_label));
      if (!label.empty()) return linker_.ensure_local_option(label, now_);
    }
    return *option.matched_id;
  }

  // The Trendyol category or brand that the chosen local entry stands for, when the cached
  // catalog knows one, becomes the marketplace mapping of the entry's own name.
  void ensure_marketplace_mapping(const char* mapping_type, std::int64_t target_id,
                                  std::int64_t score) {
    // Without a Trendyol marketplace row there is nothing to map to, and the decision itself is
    // still saved.
    if (!trendyol_id_) return;
    if (std::string_view(mapping_type) == "category") {
      // Paths must be equal character for character. The comparison in ORDER BY yields 1 for a
      // leaf, so leaf categories come first and the lowest id breaks ties.
      SQLite::Statement query(db_, R"sql(
SELECT lc.full_path, mc.marketplace_category_id
FROM local_categories lc
JOIN marketplace_categories mc ON mc.marketplace_id = ?1 AND mc.full_path = lc.full_path
WHERE lc.id = ?2 AND lc.is_active = 1
ORDER BY mc.is_leaf = 1 DESC, mc.marketplace_category_id
LIMIT 1)sql");
      database::bind_values(query, *trendyol_id_, target_id);
      if (!query.executeStep()) return;
      catalog::write_category_mapping(db_, *trendyol_id_, query.getColumn(0).getString(),
                                      query.getColumn(1).getString(), now_);
    } else if (std::string_view(mapping_type) == "brand") {
      const std::optional<std::string> name = linker_.load_local_brand_by_id(target_id);
      // No name or no cached match just skips the mapping; it does not fail the save.
      if (!name) return;
      // A local brand meets the cached brands under its name's matching key.
      SQLite::Statement query(db_, R"sql(
SELECT marketplace_brand_id FROM marketplace_brands
WHERE marketplace_id = ?1 AND is_active = 1 AND normalized_name = ?2
ORDER BY name = ?3 DESC, marketplace_brand_id
LIMIT 1)sql");
      // Several cached brands can share one key, so the one spelled exactly like the local name is
      // preferred, then the lowest id.
      database::bind_values(query, *trendyol_id_, catalog::catalog_match_key(*name), *name);
      if (!query.executeStep()) return;
      // Scores are read as percentages: 85 gives 0.85, 130 is held at 1.0 and -5 at 0.0. The
      // decision row keeps the score unclamped.
      const double confidence = std::clamp(static_cast<double>(score) / 100.0, 0.0, 1.0);
      catalog::write_brand_mapping(db_, *trendyol_id_, *name, query.getColumn(0).getString(),
                                   confidence, now_);
    }
  }

  SQLite::Database& db_;
  const std::int64_t source_id_;
  const std::string now_;
  import::LocalCatalogLinker linker_;
  const std::optional<std::int64_t> trendyol_id_;
};

}  // namespace

// The JSON library finds these overloads through the argument's namespace, so they have to stay in
// the same namespace as the structs.
void from_json(const nlohmann::json& in, SaveXmlCatalogMappingItem& item) {
  item.source_value = required_field<std::string>(in, "source_value");
  item.target_id = optional_field<std::int64_t>(in, "target_id");
  item.target_label = optional_field<std::string>(in, "target_label");
  item.create_new = required_field<bool>(in, "create_new");
  item.score = required_field<std::int64_t>(in, "score");
  item.product_count = required_field<std::int64_t>(in, "product_count");
}

void from_json(const nlohmann::json& in, SaveXmlOptionValueMappingItem& item) {
  item.source_value = required_field<std::string>(in, "source_value");
  item.matched_id = optional_field<std::int64_t>(in, "matched_id");
  item.create_new = required_field<bool>(in, "create_new");
}

void from_json(const nlohmann::json& in, SaveXmlOptionMappingItem& item) {
  item.source_name = required_field<std::string>(in, "source_name");
  item.matched_id = optional_field<std::int64_t>(in, "matched_id");
  item.matched_label = optional_field<std::string>(in, "matched_label");
  item.create_new = required_field<bool>(in, "create_new");
  // A request that leaves the field out is read as not rejected.
  item.rejected = optional_field<bool>(in, "rejected").value_or(false);
  item.values = required_field<std::vector<SaveXmlOptionValueMappingItem>>(in, "values");
}

void from_json(const nlohmann::json& in, SaveXmlCatalogMappingsRequest& request) {
  request.xml_source_id = required_field<std::int64_t>(in, "xml_source_id");
  request.categories = required_field<std::vector<SaveXmlCatalogMappingItem>>(in, "categories");
  request.brands = required_field<std::vector<SaveXmlCatalogMappingItem>>(in, "brands");
  request.options = required_field<std::vector<SaveXmlOptionMappingItem>>(in, "options");
}

XmlCatalogPreparation save_xml_catalog_mappings(const ProfileScope& profile,
                                                const SaveXmlCatalogMappingsRequest& request) {
  // Comes before the connection and the transaction, so a refused profile causes no write and
  // takes no lock.
  profile.ensure_catalog_owner();
  // Taken once, so rows written by the same save carry the same timestamp.
  const std::string now = shared::now_rfc3339();
  XmlCatalogApplySummary summary;
  const auto value_of = [](const SaveXmlCatalogMappingItem& item) { return item.source_value; };
  summary.categories_saved = count_not_blank(request.categories, value_of);
  summary.brands_saved = count_not_blank(request.brands, value_of);
  summary.options_saved = count_not_blank(
      request.options, [](const SaveXmlOptionMappingItem& item) { return item.source_name; });
  {
    // The block ends the transaction and gives the connection back before the analysis, which
    // works from the pool itself.
    database::PooledConnection connection = profile.db->acquire();
    // IMMEDIATE takes the write lock at the start, so the save cannot read first and then fail to
    // upgrade because another writer got in between.
    SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
    CatalogDecisionWriter writer(*connection, request.xml_source_id, now);
    writer.delete_previous_decisions();
    writer.save_xml_catalog_mapping_items("category", request.categories);
    writer.save_xml_catalog_mapping_items("brand", request.brands);
    writer.save_options(request.options);
    const ProductRelinks categories = writer.category_relinks();
    const ProductRelinks brands = writer.brand_relinks();
    writer.relink_products(categories, brands, summary);
    // An exception before this point destroys the transaction uncommitted, which rolls back the
    // deletes as well as the inserts.
    transaction.commit();
  }
  // A sum of decisions met, not of distinct products: one product relinked by category and by
  // brand counts at least twice.
  summary.total_products_updated =
      summary.category_products_updated + summary.brand_products_updated;
  XmlCatalogPreparation preparation =
      analyze_xml_catalog_matches(profile.db, request.xml_source_id);
  preparation.apply_summary = summary;
  return preparation;
}

}  // namespace kalvento::core::feeds
