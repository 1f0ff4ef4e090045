#include "core/import/local_catalog_links.h"

#include "core/database/sql_values.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

constexpr std::int64_t kBrandThreshold = 60;
constexpr std::int64_t kCategoryThreshold = 90;

std::int64_t read_id(SQLite::Statement& query, const std::string& key) {
  query.tryReset();
  query.bind(1, key);
  if (!query.executeStep()) database::throw_row_not_found();
  const std::int64_t id = query.getColumn(0).getInt64();
  query.tryReset();
  return id;
}

std::optional<std::string> read_name(SQLite::Statement& query, std::int64_t id) {
  query.tryReset();
  query.bind(1, id);
  std::optional<std::string> name;
  if (query.executeStep()) name = query.getColumn(0).getString();
  query.tryReset();
  return name;
}

}  // namespace

LocalCatalogLinker::LocalCatalogLinker(SQLite::Database& db)
    : db_(db),
      upsert_brand_(db, R"sql(
INSERT INTO local_brands (name, normalized_name, is_active, created_at, updated_at)
VALUES (?1, ?2, 1, ?3, ?3)
ON CONFLICT (normalized_name) DO UPDATE SET name = excluded.name, is_active = 1,
                                            updated_at = excluded.updated_at)sql"),
      brand_id_(db, "SELECT id FROM local_brands WHERE normalized_name = ?1"),
      brand_by_id_(db, "SELECT name FROM local_brands WHERE id = ?1 AND is_active = 1"),
      // The cached Trendyol brands that an active local brand stands for, under the
      // marketplace's name.
      marketplace_brand_candidates_(db, R"sql(
SELECT DISTINCT lb.id, mb.name
FROM marketplace_brands mb
JOIN marketplaces m ON m.id = mb.marketplace_id AND m.code = 'trendyol'
JOIN local_brands lb ON lb.normalized_name = mb.normalized_name AND lb.is_active = 1
WHERE mb.is_active = 1 AND TRIM(COALESCE(mb.name, '')) <> ''
ORDER BY lb.id, mb.name)sql"),
      local_brand_candidates_(db,
                              "SELECT id, name FROM local_brands WHERE is_active = 1 ORDER BY id"),
      category_id_(db, "SELECT id FROM local_categories WHERE normalized_path = ?1"),
      update_category_(db, R"sql(
UPDATE local_categories SET parent_id = ?1, name = ?2, full_path = ?3, is_active = 1,
                            updated_at = ?4
WHERE id = ?5)sql"),
      insert_category_(db, R"sql(
INSERT INTO local_categories (parent_id, name, full_path, normalized_path, is_active, created_at,
                              updated_at)
VALUES (?1, ?2, ?3, ?4, 1, ?5, ?5))sql"),
      category_by_id_(db, "SELECT full_path FROM local_categories WHERE id = ?1 AND is_active = 1"),
      // The cached Trendyol leaf categories whose path (or name, without one) is the full path of
      // an active local category.
      marketplace_category_candidates_(db, R"sql(
SELECT DISTINCT lc.id, c.label
FROM (SELECT CASE WHEN TRIM(COALESCE(mc.full_path, '')) = '' THEN mc.name ELSE mc.full_path END
               AS label
      FROM marketplace_categories mc
      JOIN marketplaces m ON m.id = mc.marketplace_id AND m.code = 'trendyol'
      WHERE mc.is_leaf = 1) c
JOIN local_categories lc ON lc.full_path = c.label AND lc.is_active = 1
WHERE TRIM(COALESCE(c.label, '')) <> ''
ORDER BY lc.id, c.label)sql"),
      local_category_candidates_(
          db, "SELECT id, full_path FROM local_categories WHERE is_active = 1 ORDER BY id"),
      upsert_option_(db, R"sql(
INSERT INTO local_options (name, normalized_name, is_active, created_at, updated_at)
VALUES (?1, ?2, 1, ?3, ?3)
ON CONFLICT (normalized_name) DO UPDATE SET name = excluded.name, is_active = 1,
                                            updated_at = excluded.updated_at)sql"),
      option_id_(db, "SELECT id FROM local_options WHERE normalized_name = ?1"),
      upsert_option_value_(db, R"sql(
INSERT INTO local_option_values (option_id, value, normalized_value, is_active, created_at,
                                 updated_at)
VALUES (?1, ?2, ?3, 1, ?4, ?4)
ON CONFLICT (option_id, normalized_value) DO UPDATE SET value = excluded.value, is_active = 1,
                                                        updated_at = excluded.updated_at)sql") {}

void LocalCatalogLinker::forget() {
  brands_.clear();
  categories_.clear();
  brand_rows_.clear();
  category_rows_.clear();
  option_rows_.clear();
  option_value_rows_.clear();
}

void LocalCatalogLinker::resolve_local_catalog_links(NormalizedRecord& record,
                                                     const XmlCatalogMappingSet& approved,
                                                     const std::string& now) {
  if (const auto brand = normalized_value(record, "brand")) {
    const LocalCatalogLink link = resolve_local_brand(*brand, approved.brands, now);
    record.insert_or_assign("local_brand_id", std::to_string(link.id));
    record.insert_or_assign("brand", link.name);
  }
  if (const auto category = normalized_value(record, "category_path")) {
    const LocalCatalogLink link = resolve_local_category(*category, approved.categories, now);
    record.insert_or_assign("local_category_id", std::to_string(link.id));
    record.insert_or_assign("category_path", link.name);
  }
}

template <typename Resolve>
LocalCatalogLink LocalCatalogLinker::remembered(LinkMemory& memory, const std::string& value,
                                                Resolve resolve) {
  if (const auto known = memory.links.find(value); known != memory.links.end()) {
    return known->second;
  }
  const std::uint64_t writes_before = writes_;
  LocalCatalogLink link = resolve();
  // A link whose finding wrote nothing is what finding it again would answer, until the next
  // write of its kind (which forgets the kind) or the next block.
  if (writes_ == writes_before) memory.links.emplace(value, link);
  return link;
}

LocalCatalogLink LocalCatalogLinker::resolve_local_brand(const std::string& value,
                                                         const XmlCatalogMappingMap& approved,
                                                         const std::string& now) {
  return remembered(brands_, value, [&] { return resolve_brand_uncached(value, approved, now); });
}

LocalCatalogLink LocalCatalogLinker::resolve_local_category(const std::string& value,
                                                            const XmlCatalogMappingMap& approved,
                                                            const std::string& now) {
  return remembered(categories_, value,
                    [&] { return resolve_category_uncached(value, approved, now); });
}

LocalCatalogLink LocalCatalogLinker::resolve_brand_uncached(const std::string& value,
                                                            const XmlCatalogMappingMap& approved,
                                                            const std::string& now) {
  if (const auto decision = approved.find(normalize_catalog_match_value(value));
      decision != approved.end()) {
    if (decision->second.create_new == 1) return ensure_local_brand_by_name(value, now);
    if (decision->second.target_id) {
      if (auto name = load_local_brand_by_id(*decision->second.target_id)) {
        return {*decision->second.target_id, std::move(*name)};
      }
    }
  }
  const auto match = best_catalog_match(
      value, candidates(brands_, marketplace_brand_candidates_, local_brand_candidates_),
      MatchRules::Name);
  if (match && match->score >= kBrandThreshold) return {match->id, match->label};
  return ensure_local_brand_by_name(value, now);
}

LocalCatalogLink LocalCatalogLinker::resolve_category_uncached(const std::string& value,
                                                               const XmlCatalogMappingMap& approved,
                                                               const std::string& now) {
  if (const auto decision = approved.find(normalize_catalog_match_value(value));
      decision != approved.end()) {
    if (decision->second.create_new == 1) return ensure_local_category_tree(value, now);
    if (decision->second.target_id) {
      if (auto path = load_local_category_by_id(*decision->second.target_id)) {
        return {*decision->second.target_id, std::move(*path)};
      }
    }
  }
  const auto match = best_catalog_match(
      value, candidates(categories_, marketplace_category_candidates_, local_category_candidates_),
      MatchRules::Category);
  if (match && match->score >= kCategoryThreshold) return {match->id, match->label};
  return ensure_local_category_tree(value, now);
}

const std::vector<CatalogCandidateRow>& LocalCatalogLinker::candidates(
    LinkMemory& memory, SQLite::Statement& first, SQLite::Statement& fallback) {
  if (memory.candidates) return *memory.candidates;
  auto read = [](SQLite::Statement& query) {
    std::vector<CatalogCandidateRow> rows;
    query.tryReset();
    while (query.executeStep()) {
      rows.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
    }
    query.tryReset();
    return rows;
  };
  // The local entries that the marketplace's catalog knows are the candidates; all local
  // entries only when it knows none of them.
  std::vector<CatalogCandidateRow> rows = read(first);
  if (rows.empty()) rows = read(fallback);
  return memory.candidates.emplace(std::move(rows));
}

void LocalCatalogLinker::ensure_local_options(const std::vector<NormalizedRecord>& variants,
                                              const std::string& now) {
  for (const NormalizedRecord& variant : variants) {
    for (int slot = 1; slot <= 3; ++slot) {
      const auto name = normalized_value(variant, option_name_key(slot));
      if (!name) continue;
      const auto value = normalized_value(variant, option_value_key(slot));
      if (!value) continue;
      ensure_local_option_value(ensure_local_option(*name, now), *value, now);
    }
  }
}

LocalCatalogLink LocalCatalogLinker::ensure_local_brand_by_name(std::string_view name,
                                                                const std::string& now) {
  const std::string trimmed(shared::trim_whitespace(name));
  std::string key = normalize_catalog_match_value(trimmed);
  if (const auto written = brand_rows_.find(key);
      written != brand_rows_.end() && written->second.second == trimmed) {
    return {written->second.first, trimmed};
  }
  upsert_brand_.tryReset();
  upsert_brand_.bind(1, trimmed);
  upsert_brand_.bind(2, key);
  upsert_brand_.bind(3, now);
  upsert_brand_.exec();
  ++writes_;
  brands_.clear();
  const std::int64_t id = read_id(brand_id_, key);
  brand_rows_.insert_or_assign(std::move(key), std::pair{id, trimmed});
  return {id, trimmed};
}

LocalCatalogLink LocalCatalogLinker::ensure_local_category_tree(std::string_view path,
                                                                const std::string& now) {
  const std::vector<std::string> levels = split_category_path(path);
  if (levels.empty()) throw UserError("Kategori yolu boş.");
  std::optional<std::int64_t> parent_id;
  std::string full_path;
  for (const std::string& level : levels) {
    full_path = full_path.empty() ? level : full_path + " > " + level;
    parent_id = ensure_category_level(parent_id, level, full_path, now);
  }
  return {*parent_id, full_path};
}

std::int64_t LocalCatalogLinker::ensure_category_level(std::optional<std::int64_t> parent_id,
                                                       const std::string& name,
                                                       const std::string& full_path,
                                                       const std::string& now) {
  std::string key = normalize_catalog_match_value(full_path);
  if (const auto written = category_rows_.find(key); written != category_rows_.end()) {
    const CategoryLevel& row = written->second;
    if (row == CategoryLevel{row.id, parent_id, name, full_path}) return row.id;
  }
  std::int64_t id = 0;
  category_id_.tryReset();
  category_id_.bind(1, key);
  if (category_id_.executeStep()) {
    id = category_id_.getColumn(0).getInt64();
    category_id_.tryReset();
    update_category_.tryReset();
    database::bind_optional(update_category_, 1, parent_id);
    update_category_.bind(2, name);
    update_category_.bind(3, full_path);
    update_category_.bind(4, now);
    update_category_.bind(5, id);
    update_category_.exec();
  } else {
    category_id_.tryReset();
    insert_category_.tryReset();
    database::bind_optional(insert_category_, 1, parent_id);
    insert_category_.bind(2, name);
    insert_category_.bind(3, full_path);
    insert_category_.bind(4, key);
    insert_category_.bind(5, now);
    insert_category_.exec();
    id = db_.getLastInsertRowid();
  }
  ++writes_;
  categories_.clear();
  category_rows_.insert_or_assign(std::move(key), CategoryLevel{id, parent_id, name, full_path});
  return id;
}

std::int64_t LocalCatalogLinker::ensure_local_option(const std::string& name,
                                                     const std::string& now) {
  std::string key = normalize_catalog_match_value(name);
  if (const auto written = option_rows_.find(key);
      written != option_rows_.end() && written->second.second == name) {
    return written->second.first;
  }
  upsert_option_.tryReset();
  upsert_option_.bind(1, name);
  upsert_option_.bind(2, key);
  upsert_option_.bind(3, now);
  upsert_option_.exec();
  ++writes_;
  const std::int64_t id = read_id(option_id_, key);
  option_rows_.insert_or_assign(std::move(key), std::pair{id, name});
  return id;
}

void LocalCatalogLinker::ensure_local_option_value(std::int64_t option_id, const std::string& value,
                                                   const std::string& now) {
  std::pair<std::int64_t, std::string> key{option_id, normalize_catalog_match_value(value)};
  if (const auto written = option_value_rows_.find(key);
      written != option_value_rows_.end() && written->second == value) {
    return;
  }
  upsert_option_value_.tryReset();
  upsert_option_value_.bind(1, option_id);
  upsert_option_value_.bind(2, value);
  upsert_option_value_.bind(3, key.second);
  upsert_option_value_.bind(4, now);
  upsert_option_value_.exec();
  ++writes_;
  option_value_rows_.insert_or_assign(std::move(key), value);
}

std::optional<std::string> LocalCatalogLinker::load_local_brand_by_id(std::int64_t id) {
  return read_name(brand_by_id_, id);
}

std::optional<std::string> LocalCatalogLinker::load_local_category_by_id(std::int64_t id) {
  return read_name(category_by_id_, id);
}

}  // namespace kalvento::core::import
