/*
 * Links the brand and category texts of feed records to entries of the local dictionary and
 * creates the entries that are lacking, option names and values included. A text goes through an
 * approved mapping, then an exact dictionary key, then the best scored candidate, and only then is
 * an entry written. Links, candidate lists and written rows are kept in memory between records.
 * Each write made here raises a shared counter, and brand and category writes also bring their
 * kind's memory up to date, so that later records see the new entry. What is remembered holds
 * until `forget` is called.
 */
#include "core/import/local_catalog_links.h"

#include <algorithm>
#include <span>

#include "core/catalog/dictionary_text.h"
#include "core/import/catalog_candidates.h"
#include "core/import/damaged_text.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// Both limits are inclusive: a brand scoring 60 is linked while one scoring 59 goes on to be
// created. A category needs 90, so a merely similar path gets its own entry sooner than a similar
// brand does.
constexpr std::int64_t kBrandThreshold = 60;
constexpr std::int64_t kCategoryThreshold = 90;

// Answers nothing when the query has no row, which for the statements used here also means an
// inactive entry. The statement is shared between calls, so it is reset before binding and again
// after reading, so that it does not stay open on its row.
std::optional<std::string> read_name(SQLite::Statement& query, std::int64_t id) {
  query.tryReset();
  query.bind(1, id);
  std::optional<std::string> name;
  if (query.executeStep()) name = query.getColumn(0).getString();
  query.tryReset();
  return name;
}

// One candidate list as fixed statement parts: the whole list, or with the filter, the rows of
// one local id.
struct CandidateSql {
  const char* select;
  // Starts with AND because it continues the WHERE of `select`; it has to stand between that and
  // the ORDER BY.
  const char* one_id;
  const char* order;

  std::string all() const { return std::string(select) + order; }
  std::string of_id() const { return std::string(select) + one_id + order; }
};

// Read in the table's own order, which is the order of the ids: through an index on the active
// flag, a dictionary of 200,000 entries would be sorted again for each run.
constexpr CandidateSql kLocalBrands{
    "SELECT id, name FROM local_brands NOT INDEXED WHERE is_active = 1", " AND id = ?1",
    " ORDER BY id"};
constexpr CandidateSql kLocalCategories{
    "SELECT id, full_path FROM local_categories NOT INDEXED WHERE is_active = 1", " AND id = ?1",
    " ORDER BY id"};

// Reads the rows in the order of the statement, which must be ascending by id for the binary
// searches over the candidates. The id is bound only for the statement that has a parameter; the
// list of all candidates is called without one.
std::vector<CatalogCandidateRow> read_candidates(SQLite::Statement& query,
                                                 std::optional<std::int64_t> id = std::nullopt) {
  query.tryReset();
  if (id) query.bind(1, *id);
  std::vector<CatalogCandidateRow> rows;
  while (query.executeStep()) {
    rows.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
  }
  query.tryReset();
  return rows;
}

// Levels "Giyim" and "Şort" give "Giyim > Şort", the same form in which the category tree builds
// its full paths, so keys made from either agree. No levels give an empty text.
std::string joined_path(const std::vector<std::string>& levels) {
  std::string path;
  for (const std::string& level : levels) path += (path.empty() ? "" : " > ") + level;
  return path;
}

// Lists of different length are unequal, and so are the same rows in another order.
bool same_rows(std::span<const CatalogCandidateRow> a, std::span<const CatalogCandidateRow> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.id == y.id && x.label == y.label;
  });
}

}  // namespace

// The statements are prepared here once and reused, so the tables they name must exist by then.
// The two marketplace functions make brands and categories share one logic: one reads all
// candidate rows, the other those of a single local entry.
LocalCatalogLinker::LinkMemory::LinkMemory(SQLite::Database& db, MarketplaceRows marketplace,
                                           MarketplaceRowsOf marketplace_of,
                                           const std::string& marketplace_of_sql,
                                           const std::string& local, const std::string& local_of_id,
                                           MatchRules match_rules, const std::string& every)
    : connection(db),
      marketplace_rows(marketplace),
      marketplace_rows_of(marketplace_of),
      marketplace_candidates_of(db, marketplace_of_sql),
      local_candidates(db, local),
      local_candidates_of(db, local_of_id),
      rules(match_rules),
      every_row(db, every) {}

// The two by-id statements see active entries only, whereas the "every" statements also read
// inactive ones with their flag, so that a switched-off entry can be found and reactivated instead
// of written a second time.
LocalCatalogLinker::LocalCatalogLinker(SQLite::Database& db)
    : dictionary_(db),
      brand_by_id_(db, "SELECT name FROM local_brands WHERE id = ?1 AND is_active = 1"),
      category_by_id_(db, "SELECT full_path FROM local_categories WHERE id = ?1 AND is_active = 1"),
      brands_(db, &trendyol_brand_rows, &trendyol_brand_rows_of, trendyol_brand_rows_of_sql(),
              kLocalBrands.all(), kLocalBrands.of_id(), MatchRules::Name,
              "SELECT id, name, is_active FROM local_brands"),
      categories_(db, &trendyol_category_rows, &trendyol_category_rows_of,
                  trendyol_category_rows_of_sql(), kLocalCategories.all(), kLocalCategories.of_id(),
                  MatchRules::Category, "SELECT id, full_path, is_active FROM local_categories"),
      every_option_(db, "SELECT id, name, is_active FROM local_options"),
      every_option_value_(
          db, "SELECT id, value, is_active FROM local_option_values WHERE option_id = ?1") {}

// Drops the rows remembered as written along with the links and lists. If they outlived a change
// made elsewhere, such as a rollback, an id could be handed out whose row no longer exists.
void LocalCatalogLinker::forget() {
  brands_.clear();
  categories_.clear();
  brand_rows_.clear();
  category_rows_.clear();
  option_rows_.clear();
  option_value_rows_.clear();
  options_.reset();
  option_values_.clear();
}

// Replaces the feed's text in the record by the name of the linked entry and adds the entry's id
// as text beside it. A missing or damaged value leaves its fields as they were, and brand and
// category are handled independently.
void LocalCatalogLinker::resolve_local_catalog_links(NormalizedRecord& record,
                                                     const XmlCatalogMappingSet& approved,
                                                     const std::string& now) {
  // A damaged text names nothing of the dictionary: it would only add a wrong entry.
  if (const auto brand = normalized_value(record, "brand"); brand && !is_damaged_text(*brand)) {
    const LocalCatalogLink link = resolve_local_brand(*brand, approved.brands, now);
    record.insert_or_assign("local_brand_id", std::to_string(link.id));
    record.insert_or_assign("brand", link.name);
  }
  if (const auto category = normalized_value(record, "category_path");
      category && !is_damaged_text(*category)) {
    const LocalCatalogLink link = resolve_local_category(*category, approved.categories, now);
    record.insert_or_assign("local_category_id", std::to_string(link.id));
    record.insert_or_assign("category_path", link.name);
  }
}

// Looks the value up exactly as written and runs `resolve` only when it is unknown. The approved
// mappings are not part of the key, so the same set must be passed for as long as links are
// remembered.
template <typename Resolve>
LocalCatalogLink LocalCatalogLinker::remembered(LinkMemory& memory, const std::string& value,
                                                Resolve resolve) {
  if (const auto known = memory.links.find(value); known != memory.links.end()) {
    return known->second;
  }
  // With the counter at 4, a value that creates its brand leaves it at 5 and the link is not kept.
  // When the value comes again its entry exists, nothing is written, the counter stays at 5 and
  // the link is stored.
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

// Each step is tried only when the one before it gave no link, so an approved decision outranks
// both the dictionary and the scores.
LocalCatalogLink LocalCatalogLinker::resolve_brand_uncached(const std::string& value,
                                                            const XmlCatalogMappingMap& approved,
                                                            const std::string& now) {
  if (const auto decision = approved.find(catalog::normalize_catalog_match_value(value));
      decision != approved.end()) {
    // A decision to create skips the candidates altogether, so a similar brand cannot take the
    // value.
    if (decision->second.create_new == 1) return ensure_local_brand_by_name(value, now);
    if (decision->second.target_id) {
      // A target that is gone or inactive gives no name; the value then goes on as if no decision
      // had been made.
      if (auto name = load_local_brand_by_id(*decision->second.target_id)) {
        return {*decision->second.target_id, std::move(*name)};
      }
    }
  }
  const std::string key = catalog::dictionary_key(value);
  // The dictionary may hold the key while the entry is no candidate, for example when it is
  // inactive. The value then falls through to scoring, and to the write if no score is high
  // enough.
  if (auto named = candidate_of(brands_, dictionary_.find_brand(key), key)) {
    return std::move(*named);
  }
  const auto match = best_match(brands_, value);
  if (match && match->score >= kBrandThreshold) return {match->id, match->label};
  return ensure_local_brand_by_name(value, now);
}

LocalCatalogLink LocalCatalogLinker::resolve_category_uncached(const std::string& value,
                                                               const XmlCatalogMappingMap& approved,
                                                               const std::string& now) {
  if (const auto decision = approved.find(catalog::normalize_catalog_match_value(value));
      decision != approved.end()) {
    if (decision->second.create_new == 1) return ensure_local_category_tree(value, now);
    if (decision->second.target_id) {
      if (auto path = load_local_category_by_id(*decision->second.target_id)) {
        return {*decision->second.target_id, std::move(*path)};
      }
    }
  }
  // The key is made from the path split and joined again, as the tree stores it, so the feed's own
  // way of writing the separators does not hide an existing category. The scoring below still gets
  // the value as the feed wrote it.
  const std::string path = joined_path(split_category_path(value));
  const std::string key = catalog::dictionary_key(path);
  if (auto named = candidate_of(categories_, dictionary_.find_category(key), key)) {
    return std::move(*named);
  }
  const auto match = best_match(categories_, value);
  if (match && match->score >= kCategoryThreshold) return {match->id, match->label};
  // Creates or finds every level of the path, not just the last, and links the record to the
  // deepest one.
  return ensure_local_category_tree(value, now);
}

// Built on first need and kept until a write makes it stale. The marketplace's rows are preferred,
// and the local entries serve only when there are none; `marketplace_known` records which of the
// two the index holds and is set anew with each build.
CatalogCandidateIndex& LocalCatalogLinker::candidates(LinkMemory& memory) {
  if (!memory.candidates) {
    std::vector<CatalogCandidateRow> rows = memory.marketplace_rows(memory.connection);
    memory.marketplace_known = !rows.empty();
    if (!memory.marketplace_known) rows = read_candidates(memory.local_candidates);
    memory.candidates.emplace(std::move(rows), memory.rules);
  }
  return *memory.candidates;
}

std::optional<CatalogMatch> LocalCatalogLinker::best_match(LinkMemory& memory,
                                                           const std::string& value) {
  return candidates(memory).best_match(value);
}

// The value names the entry under the dictionary's key, so it scores as high as any candidate can:
// of the candidates scoring alike it is the one taken, so that an entry the feed's key merely
// meets ("Şort" for "Şortlu") never takes the links of the entry named.
std::optional<LocalCatalogLink> LocalCatalogLinker::candidate_of(LinkMemory& memory,
                                                                 std::optional<std::int64_t> id,
                                                                 const std::string& key) {
  if (!id) return std::nullopt;
  const std::vector<CatalogCandidateRow>& rows = candidates(memory).rows();
  // Relies on the rows being sorted by id. The range can hold several rows, since one entry may
  // appear under more than one label; the comparison looks at ids alone.
  const auto [first, last] = std::equal_range(
      rows.begin(), rows.end(), CatalogCandidateRow{*id, ""},
      [](const CatalogCandidateRow& a, const CatalogCandidateRow& b) { return a.id < b.id; });
  if (first == last) return std::nullopt;
  // Of the marketplace's labels of the entry, the one written as the value, else the last, as
  // the best match takes the later of equal scores.
  const auto named = std::find_if(first, last, [&](const CatalogCandidateRow& row) {
    return catalog::dictionary_key(row.label) == key;
  });
  const CatalogCandidateRow& row = named != last ? *named : *std::prev(last);
  return LocalCatalogLink{row.id, row.label};
}

// Finds an entry by the match key of the text where the exact dictionary key found none. An
// inactive entry is switched on again rather than duplicated. Brands and categories pass their
// memory so that their candidates follow; options have none and pass null.
std::optional<std::int64_t> LocalCatalogLinker::matched_entry(MatchKeyEntries& entries,
                                                              catalog::DictionaryTable table,
                                                              const std::string& text,
                                                              const std::string& now,
                                                              LinkMemory* memory) {
  const auto entry = entries.find(text);
  if (!entry) return std::nullopt;
  if (!entry->active) {
    dictionary_.reactivate(table, entry->id, now);
    // Tells `remembered` that this resolution changed the dictionary. Noting the entry as active
    // in the next step keeps a later record from reactivating it again.
    ++writes_;
    entries.note(entry->id, text, true);
    if (memory) written(*memory, entry->id);
  }
  return entry->id;
}

// Reads the whole table once, inactive entries included, and only when some text was not found by
// its dictionary key.
MatchKeyEntries& LocalCatalogLinker::entries(LinkMemory& memory) {
  if (!memory.entries) memory.entries.emplace().read(memory.every_row);
  return *memory.entries;
}

// Call it after the row has been written, since it reads the entry back to compare it with the
// index. It keeps the index if nothing changed, appends the rows of a new last entry, or drops the
// index to be rebuilt on the next use.
void LocalCatalogLinker::written(LinkMemory& memory, std::int64_t id) {
  // Cleared even when no index exists, because links found through an approved mapping are
  // remembered without one.
  memory.links.clear();
  if (!memory.candidates) return;
  // Empty when the entry is not active; the marketplace is then not asked about it either.
  const std::vector<CatalogCandidateRow> local = read_candidates(memory.local_candidates_of, id);
  // An entry the marketplace's catalog now knows makes its entries the candidates.
  const std::vector<CatalogCandidateRow> marketplace_rows =
      local.empty() ? local
                    : memory.marketplace_rows_of(memory.marketplace_candidates_of, local.front());
  if (!memory.marketplace_known && !marketplace_rows.empty()) {
    memory.candidates.reset();
    return;
  }
  const std::vector<CatalogCandidateRow>& rows =
      memory.marketplace_known ? marketplace_rows : local;
  const std::vector<CatalogCandidateRow>& known = memory.candidates->rows();
  const auto [first, last] = std::equal_range(
      known.begin(), known.end(), CatalogCandidateRow{id, ""},
      [](const CatalogCandidateRow& a, const CatalogCandidateRow& b) { return a.id < b.id; });
  // An entry known to the dictionary but not to the marketplace has no rows on either side, so a
  // write to it does not cost a rebuild.
  if (same_rows({first, last}, rows)) return;
  // A new entry has the highest id, so its rows come last; any other change is read again in
  // full when next needed.
  if (known.empty() || known.back().id < id) {
    for (const CatalogCandidateRow& row : rows) memory.candidates->append(row);
    return;
  }
  memory.candidates.reset();
}

void LocalCatalogLinker::ensure_local_options(const std::vector<NormalizedRecord>& variants,
                                              const std::string& now) {
  for (const NormalizedRecord& variant : variants) {
    // Slots are independent: one without a usable name or value is passed over and the next is
    // still read. The name is checked together with its value before either is written, so no
    // option is created for a slot that has no value.
    for (int slot = 1; slot <= 3; ++slot) {
      const auto name = normalized_value(variant, option_name_key(slot));
      if (!name || is_damaged_text(*name)) continue;
      const auto value = normalized_value(variant, option_value_key(slot));
      if (!value || is_damaged_text(*value)) continue;
      // The option comes first because its id is part of the value's key.
      ensure_local_option_value(ensure_local_option(*name, now), *value, now);
    }
  }
}

// Returns the id together with the name to be put into the record: the stored name for an entry
// found by its match key, otherwise the trimmed text.
LocalCatalogLink LocalCatalogLinker::ensure_local_brand_by_name(std::string_view name,
                                                                const std::string& now) {
  const std::string trimmed(shared::trim_whitespace(name));
  std::string key = catalog::dictionary_key(trimmed);
  // The spelling must agree as well as the key. Another spelling under the same key is not
  // answered from memory and goes through the write again.
  if (const auto written = brand_rows_.find(key);
      written != brand_rows_.end() && written->second.second == trimmed) {
    return {written->second.first, trimmed};
  }
  if (!dictionary_.find_brand(key)) {
    if (const auto matched = matched_entry(entries(brands_), catalog::DictionaryTable::Brands,
                                           trimmed, now, &brands_)) {
      // Read after `matched_entry`, which has reactivated the entry if needed; the query would not
      // find it while inactive.
      return {*matched, read_name(brand_by_id_, *matched).value_or(trimmed)};
    }
  }
  const std::int64_t id =
      dictionary_.write_brand(trimmed, key, now, catalog::DictionaryConflict::Reactivate);
  ++writes_;
  written(brands_, id);
  // Only a list already read needs the new row; one read later finds it in the table.
  if (brands_.entries) brands_.entries->note(id, trimmed, true);
  brand_rows_.insert_or_assign(std::move(key), std::pair{id, trimmed});
  return {id, trimmed};
}

// Works from the root down, so each level's parent exists before the level is written. For "Giyim
// > Şort" the first pass handles "Giyim" without a parent and the second "Giyim > Şort" under the
// id just returned. A path without levels throws, which is why the last parent can be
// dereferenced.
LocalCatalogLink LocalCatalogLinker::ensure_local_category_tree(std::string_view path,
                                                                const std::string& now) {
  const std::vector<std::string> levels = split_category_path(path);
  if (levels.empty()) throw UserError("Kategori yolu boş.");
  std::optional<LocalCatalogLink> parent;
  for (const std::string& level : levels) {
    // A level lies below the path of the level before it as stored, which a level found by the
    // feed's key keeps.
    const std::string full_path = parent ? parent->name + " > " + level : level;
    parent = ensure_category_level(parent ? std::optional(parent->id) : std::nullopt, level,
                                   full_path, now);
  }
  return *parent;
}

LocalCatalogLink LocalCatalogLinker::ensure_category_level(std::optional<std::int64_t> parent_id,
                                                           const std::string& name,
                                                           const std::string& full_path,
                                                           const std::string& now) {
  std::string key = catalog::dictionary_key(full_path);
  if (const auto written = category_rows_.find(key); written != category_rows_.end()) {
    const CategoryLevel& row = written->second;
    // The row's own id is put into the comparison, so only parent, name and full path decide. If
    // the level now hangs under another parent or is spelled differently, it is written again.
    if (row == CategoryLevel{row.id, parent_id, name, full_path}) return {row.id, full_path};
  }
  // A level is matched by its full path, never by its name alone, so equal names under different
  // parents stay separate.
  if (!dictionary_.find_category(key)) {
    if (const auto matched =
            matched_entry(entries(categories_), catalog::DictionaryTable::Categories, full_path,
                          now, &categories_)) {
      return {*matched, read_name(category_by_id_, *matched).value_or(full_path)};
    }
  }
  // Found first, so that writing a level again spends no number of the table's sequence.
  const std::int64_t id = dictionary_.write_category(
      {parent_id, name, full_path, key}, now, catalog::DictionaryConflict::FindThenReactivate);
  ++writes_;
  written(categories_, id);
  if (categories_.entries) categories_.entries->note(id, full_path, true);
  // The key is moved only here, after its last use in the write.
  category_rows_.insert_or_assign(std::move(key), CategoryLevel{id, parent_id, name, full_path});
  return {id, full_path};
}

// Works as for brands, but options are never scored against candidates, so there is no link memory
// to refresh and the id alone is returned.
std::int64_t LocalCatalogLinker::ensure_local_option(const std::string& name,
                                                     const std::string& now) {
  std::string key = catalog::dictionary_key(name);
  if (const auto written = option_rows_.find(key);
      written != option_rows_.end() && written->second.second == name) {
    return written->second.first;
  }
  if (!dictionary_.find_option(key)) {
    // Read once, on the first name the dictionary's key does not find; `forget` drops it.
    if (!options_) options_.emplace().read(every_option_);
    if (const auto matched =
            matched_entry(*options_, catalog::DictionaryTable::Options, name, now, nullptr)) {
      return *matched;
    }
  }
  const std::int64_t id = dictionary_.write_option(name, key, now);
  ++writes_;
  if (options_) options_->note(id, name, true);
  option_rows_.insert_or_assign(std::move(key), std::pair{id, name});
  return id;
}

// Keeps one list per option, read the first time that option is asked for, so values of options
// the feed does not use are never loaded.
MatchKeyEntries& LocalCatalogLinker::option_values_of(std::int64_t option_id) {
  const auto [values, inserted] = option_values_.try_emplace(option_id);
  if (inserted) {
    every_option_value_.tryReset();
    every_option_value_.bind(1, option_id);
    values->second.read(every_option_value_);
  }
  return values->second;
}

void LocalCatalogLinker::ensure_local_option_value(std::int64_t option_id, const std::string& value,
                                                   const std::string& now) {
  // The option id belongs to the key, so the same value under two options makes two separate
  // entries.
  std::pair<std::int64_t, std::string> key{option_id, catalog::dictionary_key(value)};
  if (const auto written = option_value_rows_.find(key);
      written != option_value_rows_.end() && written->second == value) {
    return;
  }
  // The option's list is loaded only when the dictionary lacks the key. A match found there ends
  // the call without a write, apart from a reactivation; a key already held goes on to the write,
  // which also records the spelling in memory.
  if (!dictionary_.holds_option_value(option_id, key.second) &&
      matched_entry(option_values_of(option_id), catalog::DictionaryTable::OptionValues, value, now,
                    nullptr)) {
    return;
  }
  dictionary_.write_option_value(option_id, value, key.second, now);
  ++writes_;
  option_value_rows_.insert_or_assign(std::move(key), value);
  // The list is dropped rather than extended, so the next unmatched value of this option reads it
  // again with the new row.
  option_values_.erase(option_id);
}

std::optional<std::string> LocalCatalogLinker::load_local_brand_by_id(std::int64_t id) {
  return read_name(brand_by_id_, id);
}

std::optional<std::string> LocalCatalogLinker::load_local_category_by_id(std::int64_t id) {
  return read_name(category_by_id_, id);
}

}  // namespace kalvento::core::import
