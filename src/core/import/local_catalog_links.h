#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog/local_dictionary_writes.h"
#include "core/import/catalog_candidate_index.h"
#include "core/import/catalog_mapping_set.h"
#include "core/import/catalog_matching.h"
#include "core/import/match_key_entries.h"
#include "core/import/normalized_record.h"

namespace kalvento::core::import {

// A local brand or category a feed value is linked to: its id and its local name (a category's
// full path).
struct LocalCatalogLink {
  std::int64_t id = 0;
  std::string name;
};

// Links feed brands, categories and options to the local catalog dictionary, on the caller's
// connection and inside the caller's transaction: by the source's approved decision, else by the
// entry the value names under the dictionary's key when it is a candidate, else by the best
// automatic match (a brand from a score of 60, a category from 90), else by the entry the value
// stands for, made from the feed's text when there is none. Rows are keyed by the dictionary's key
// (catalog::dictionary_key). The feed's looser key (catalog::catalog_match_key) finds entries but
// never renames one: only the entry under the value's own dictionary key takes the feed's form of
// the text (it differs in letter case alone). Failures throw: the data layer's errors, and
// "Kategori yolu boş." for a category path to create that has no level.
//
// What it read and wrote stays valid while no other connection writes the dictionary (the import
// tells by the file's data version) and its own writes are not rolled back. It remembers
// candidates and links, and does not write a dictionary row again with the values it already
// wrote; forget() starts afresh.
class LocalCatalogLinker {
 public:
  explicit LocalCatalogLinker(SQLite::Database& db);

  void forget();

  // Links the record's brand, then its category, when present, not blank and not damaged: sets
  // `local_brand_id` (decimal digits) and `brand` (the local name), `local_category_id` and
  // `category_path` (the local full path).
  void resolve_local_catalog_links(NormalizedRecord& record, const XmlCatalogMappingSet& approved,
                                   const std::string& now);
  LocalCatalogLink resolve_local_brand(const std::string& value,
                                       const XmlCatalogMappingMap& approved,
                                       const std::string& now);
  LocalCatalogLink resolve_local_category(const std::string& value,
                                          const XmlCatalogMappingMap& approved,
                                          const std::string& now);

  // Adds each nested variant's option names and values (trimmed; a slot lacking either, or with
  // damaged text, is skipped) to the dictionary.
  void ensure_local_options(const std::vector<NormalizedRecord>& variants, const std::string& now);

  // The brand keyed by the trimmed name, given that name and made active; else the brand the
  // feed's key finds, made active as it is; else a new brand of that name. Answers the brand and
  // its name.
  LocalCatalogLink ensure_local_brand_by_name(std::string_view name, const std::string& now);
  // Every level of the path below the one before it: the level keyed by that path, moved under the
  // level before it, given the level's name and made active; else the category the feed's key
  // finds, made active where it stands; else a new one. Answers the last level and its full path
  // ("A > B > C").
  LocalCatalogLink ensure_local_category_tree(std::string_view path, const std::string& now);
  std::int64_t ensure_local_option(const std::string& name, const std::string& now);
  void ensure_local_option_value(std::int64_t option_id, const std::string& value,
                                 const std::string& now);

  // The active entry's name (a category's full path), or none.
  std::optional<std::string> load_local_brand_by_id(std::int64_t id);
  std::optional<std::string> load_local_category_by_id(std::int64_t id);

 private:
  // One kind of link (brands or categories) with what this linker knows of it.
  struct LinkMemory {
    // The candidates: the local entries that the marketplace's catalog knows, under the
    // marketplace's label; every active local entry only when it knows none. Both lists go by
    // local id (then label), each also read for one local entry.
    using MarketplaceRows = std::vector<CatalogCandidateRow> (*)(SQLite::Database&);
    using MarketplaceRowsOf = std::vector<CatalogCandidateRow> (*)(SQLite::Statement&,
                                                                   const CatalogCandidateRow&);

    SQLite::Database& connection;
    MarketplaceRows marketplace_rows;
    MarketplaceRowsOf marketplace_rows_of;
    SQLite::Statement marketplace_candidates_of;
    SQLite::Statement local_candidates;
    SQLite::Statement local_candidates_of;
    MatchRules rules;
    // Every row of the kind, active or not, with its text and whether it is active.
    SQLite::Statement every_row;

    std::optional<CatalogCandidateIndex> candidates;
    bool marketplace_known = false;  // the candidates are the marketplace's
    std::map<std::string, LocalCatalogLink, std::less<>> links;  // by the trimmed feed text
    std::optional<MatchKeyEntries> entries;                      // read when first needed

    LinkMemory(SQLite::Database& db, MarketplaceRows marketplace, MarketplaceRowsOf marketplace_of,
               const std::string& marketplace_of_sql, const std::string& local,
               const std::string& local_of_id, MatchRules rules, const std::string& every);

    void clear() {
      candidates.reset();
      links.clear();
      entries.reset();
    }
  };

  struct CategoryLevel {
    std::int64_t id = 0;
    std::optional<std::int64_t> parent_id;
    std::string name;
    std::string full_path;

    bool operator==(const CategoryLevel&) const = default;
  };

  template <typename Resolve>
  LocalCatalogLink remembered(LinkMemory& memory, const std::string& value, Resolve resolve);
  CatalogCandidateIndex& candidates(LinkMemory& memory);
  // The candidate that stands for the active entry `id` (which the value names under the
  // dictionary's key), or none when it is no candidate.
  std::optional<LocalCatalogLink> candidate_of(LinkMemory& memory, std::optional<std::int64_t> id,
                                               const std::string& key);
  // Every brand or category by the feed's key, read when first needed.
  MatchKeyEntries& entries(LinkMemory& memory);
  // The entry the feed's key finds for the text, made active as it is (and the candidates of
  // `memory`, when given, brought up to date); none when there is none.
  std::optional<std::int64_t> matched_entry(MatchKeyEntries& entries,
                                            catalog::DictionaryTable table, const std::string& text,
                                            const std::string& now, LinkMemory* memory);
  LocalCatalogLink resolve_brand_uncached(const std::string& value,
                                          const XmlCatalogMappingMap& approved,
                                          const std::string& now);
  LocalCatalogLink resolve_category_uncached(const std::string& value,
                                             const XmlCatalogMappingMap& approved,
                                             const std::string& now);
  std::optional<CatalogMatch> best_match(LinkMemory& memory, const std::string& value);
  // After a write of the local entry `id`: the links of its kind are forgotten and its candidates
  // brought up to date.
  void written(LinkMemory& memory, std::int64_t id);
  LocalCatalogLink ensure_category_level(std::optional<std::int64_t> parent_id,
                                         const std::string& name, const std::string& full_path,
                                         const std::string& now);
  MatchKeyEntries& option_values_of(std::int64_t option_id);

  catalog::LocalDictionaryWriter dictionary_;
  SQLite::Statement brand_by_id_;
  SQLite::Statement category_by_id_;

  // Counts the dictionary writes, so that only links found without writing are remembered.
  std::uint64_t writes_ = 0;
  LinkMemory brands_;
  LinkMemory categories_;
  // Rows written since forget(), by key, with the values written.
  std::map<std::string, std::pair<std::int64_t, std::string>, std::less<>> brand_rows_;
  std::map<std::string, CategoryLevel, std::less<>> category_rows_;
  std::map<std::string, std::pair<std::int64_t, std::string>, std::less<>> option_rows_;
  std::map<std::pair<std::int64_t, std::string>, std::string> option_value_rows_;
  // Options and option values by the feed's key, read when first needed.
  SQLite::Statement every_option_;
  SQLite::Statement every_option_value_;
  std::optional<MatchKeyEntries> options_;
  std::map<std::int64_t, MatchKeyEntries> option_values_;  // by option id
};

}  // namespace kalvento::core::import
