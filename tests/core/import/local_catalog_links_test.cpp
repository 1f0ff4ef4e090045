/*
 * Checks how feed texts for brands, categories and options are tied to local catalog rows, and
 * what the linker writes while doing so. Tests seed rows with SQL, call the linker, then compare
 * both the returned link and the stored rows. A value can be settled by an approved decision, by a
 * scored candidate or by a key lookup, and failing these a new row is created. One linker serves a
 * whole test, so entries made by earlier calls count in later ones; after SQL changes the
 * candidates or their state behind its back, the test calls forget() first. The last test compares
 * the linker with a plain scoring of every candidate.
 */
#include "core/import/local_catalog_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/catalog/dictionary_text.h"
#include "core/import/catalog_candidates.h"
#include "support/catalog_commands.h"
#include "support/catalog_scoring.h"
#include "support/user_error_text.h"

namespace kalvento::core::import {
namespace {

using Texts = std::vector<std::string>;

class LocalCatalogLinksTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // The linker works on the connection held by this fixture, so rows it writes are visible at once
  // to the candidate queries the tests run on that same connection.
  LocalCatalogLinksTest() : connection_(profile().db->acquire()), links_(*connection_) {}

  // A decision either points to an existing entry through target, with create_new 0, or has no
  // target and create_new 1 to ask for a new entry. The maps in the tests are keyed by the value's
  // match form, such as "x marka" for "X-Marka".
  XmlCatalogMappingRecord decision(std::optional<std::int64_t> target, std::int64_t create_new) {
    return {"", target, std::nullopt, create_new};
  }

  // The candidates as one record's links would read them afresh: the local entries the cached
  // Trendyol catalog knows, else every active one; in the order of their ids.
  std::vector<CatalogCandidateRow> fresh_candidates(MatchRules rules) {
    std::vector<CatalogCandidateRow> rows = rules == MatchRules::Name
                                                ? trendyol_brand_candidates(*connection_)
                                                : trendyol_category_candidates(*connection_);
    // The queries need not return rows by id: the fallback list of brands comes by name. The label
    // is part of the order because one brand can appear several times, once for each marketplace
    // spelling.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::tie(a.id, a.label) < std::tie(b.id, b.label);
    });
    return rows;
  }

  // Links the value and checks the link against scoring every fresh candidate: the active entry
  // the value names under the dictionary's key when it is a candidate, else the best from the
  // threshold, else an entry under the dictionary's key of its name that the feed's key meets.
  void expect_scored_link(const std::string& value, MatchRules rules) {
    const bool brand = rules == MatchRules::Name;
    // Candidates and named ids are read before the linker runs, since linking may insert a row or
    // make one active, and the expectation must describe the state the linker started from.
    const std::vector<CatalogCandidateRow> candidates = fresh_candidates(rules);
    const auto best = kalvento::testing::scored_best(value, candidates, rules);
    // The levels are joined again with " > " so that a value written with other separators
    // compares with stored paths: "Lale/Lale | Lale" becomes "Lale > Lale > Lale".
    std::string path;
    for (const std::string& level : split_category_path(value)) {
      path += (path.empty() ? "" : " > ") + level;
    }
    const std::vector<std::string> named_ids =
        brand ? rows("SELECT id FROM local_brands WHERE is_active = 1 AND normalized_name = '" +
                     catalog::dictionary_key(value) + "'")
              : rows(
                    "SELECT id FROM local_categories WHERE is_active = 1 AND "
                    "normalized_path = '" +
                    catalog::dictionary_key(path) + "'");
    const std::string named_id = named_ids.empty() ? "" : named_ids.front();
    // An active entry with the value's key may still be missing here, as when the marketplace
    // knows other brands but not this one. The search then ends without a match and scoring
    // decides. An empty named_id matches no candidate either.
    const auto named = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
      return std::to_string(c.id) == named_id;
    });
    // The empty decision map leaves only matching and creation to be tested. The linker is kept
    // between calls, so an outdated candidate list inside it would show up as a difference from
    // the fresh one.
    const LocalCatalogLink link = brand ? links_.resolve_local_brand(value, {}, now_)
                                        : links_.resolve_local_category(value, {}, now_);
    if (named != candidates.end()) {
      EXPECT_EQ(link.id, named->id) << value;
      return;
    }
    // Brands link from a score of 60, categories only from 90. A brand that merely contains a
    // candidate's name, at 76, is therefore linked, while the same score would not do for a
    // category.
    if (best && best->score >= (brand ? 60 : 90)) {
      EXPECT_EQ(link.id, best->id) << value;
      EXPECT_EQ(link.name, best->label) << value;
      return;
    }
    // Below the threshold the link may be a new row or one found by key, so the exact spelling is
    // left open: only the match keys must agree.
    EXPECT_EQ(catalog::catalog_match_key(link.name),
              catalog::catalog_match_key(brand ? value : path))
        << value;
    // The id must belong to the row stored under the key of the returned name, which catches a
    // link whose id and name come from different rows.
    const std::string key = catalog::dictionary_key(link.name);
    EXPECT_EQ(std::to_string(link.id),
              brand ? row("SELECT id FROM local_brands WHERE normalized_name = '" + key + "'")
                    : row("SELECT id FROM local_categories WHERE normalized_path = '" + key + "'"))
        << value;
  }

  // Must stay declared before links_: members are built in this order and destroyed in reverse, so
  // the connection exists before the linker refers to it and outlives it.
  database::PooledConnection connection_;
  LocalCatalogLinker links_;
  // A fixed time lets tests compare updated_at exactly. Seeded rows carry 't' instead, so a row
  // the linker has written to can be told from an untouched one.
  const std::string now_ = "2024-03-01T10:00:00+00:00";
};

TEST_F(LocalCatalogLinksTest, BrandsLinkToTheBestCandidateOrAreCreated) {
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (1, 'Işık Tekstil', 'işık tekstil', 't', 't'),
             (2, 'Deniz', 'deniz', 't', 't');)");
  EXPECT_EQ(links_.resolve_local_brand("IŞIK TEKSTİL", {}, now_).name, "Işık Tekstil");
  EXPECT_EQ(links_.resolve_local_brand("Deniz Moda", {}, now_).id, 2) << "contains it: 76";
  // Neither seeded brand reaches 60 for this value, so a row is added after ids 1 and 2. The next
  // call, in capitals, must find that row and not add a fourth.
  const LocalCatalogLink created = links_.resolve_local_brand("Kuzey Moda", {}, now_);
  EXPECT_EQ(created.id, 3);
  EXPECT_EQ(links_.resolve_local_brand("KUZEY MODA", {}, now_).id, 3) << "now a candidate";

  // Once the marketplace's catalog knows a local brand, only such brands are candidates.
  exec(R"(
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name)
      VALUES (1, '77', 'DENIZ', 'deniz');)");
  // The marketplace row was inserted by SQL, not by the linker, so it has to forget its candidates
  // before the new one can count.
  links_.forget();
  const LocalCatalogLink linked = links_.resolve_local_brand("deniz", {}, now_);
  EXPECT_EQ(linked.id, 2);
  EXPECT_EQ(linked.name, "DENIZ") << "the marketplace's form of the name";
  EXPECT_EQ(links_.resolve_local_brand("Işık Tekstil", {}, now_).id, 1)
      << "not a candidate any more: found again by its key";
  // The key lookup keeps the stored name but writes the time of the call to updated_at, which was
  // 't'.
  EXPECT_EQ(rows("SELECT name, updated_at FROM local_brands WHERE id = 1"),
            Texts{"Işık Tekstil|" + now_});
}

TEST_F(LocalCatalogLinksTest, TrendyolBrandsAreTheActiveLocalOnesTheCachedCatalogNames) {
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at)
      VALUES (1, 'Deniz', 'deniz', 1, 't', 't'), (2, 'Ege', 'ege', 1, 't', 't'),
             (3, 'Pasif', 'pasif', 0, 't', 't'), (4, 'Boş', 'boş', 1, 't', 't'),
             (5, 'Adsız', 'adsız', 1, 't', 't'), (6, 'Lale', 'lale', 1, 't', 't');
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name,
                                    is_active)
      VALUES (1, '1', 'DENIZ', 'deniz', 1), (1, '2', 'Deniz', 'deniz', 1),
             (1, '3', 'DENIZ', 'deniz', 1), (1, '4', 'Pasif', 'pasif', 1),
             (1, '5', 'Ege', 'ege', 0), (1, '6', '   ', 'bos', 1), (1, '7', 'Adsız', NULL, 1),
             (2, '8', 'Ege', 'ege', 1), (1, '9', 'LALE', 'lale', 1);)");
  // Brand 1 gets one row for each distinct active spelling, so the second 'DENIZ' adds nothing.
  // Brand 2 drops out because its row is inactive in marketplace 1 and active only in marketplace
  // 2; brand 3 is itself inactive, 4 has only a blank marketplace name and 5 a NULL key. Capitals
  // sort first, hence DENIZ before Deniz.
  const std::vector<CatalogCandidateRow> expected = {{1, "DENIZ"}, {1, "Deniz"}, {6, "LALE"}};
  auto described = [](const std::vector<CatalogCandidateRow>& rows) {
    std::string text;
    for (const CatalogCandidateRow& row : rows) {
      text += std::to_string(row.id) + "|" + row.label + ";";
    }
    return text;
  };
  EXPECT_EQ(described(trendyol_brand_rows(*connection_)), described(expected));
  // One prepared statement serves both lookups, so the second also shows that nothing bound or
  // read for brand 1 leaks into the result for brand 2.
  SQLite::Statement of_entry(*connection_, trendyol_brand_rows_of_sql());
  EXPECT_EQ(described(trendyol_brand_rows_of(of_entry, {1, "Deniz"})), "1|DENIZ;1|Deniz;");
  EXPECT_EQ(described(trendyol_brand_rows_of(of_entry, {2, "Ege"})), "");

  // With no active marketplace brand left, the list falls back to local names, now including Boş,
  // Ege and Adsız. Pasif stays out because the fallback still asks for active local rows.
  exec("UPDATE marketplace_brands SET is_active = 0");
  EXPECT_EQ(described(trendyol_brand_candidates(*connection_)),
            "5|Adsız;4|Boş;1|Deniz;2|Ege;6|Lale;")
      << "none known: every active local brand";
}

TEST_F(LocalCatalogLinksTest, ApprovedDecisionsComeFirstAndFallBackWhenTheirTargetIsGone) {
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at)
      VALUES (1, 'Ana Marka', 'ana marka', 1, 't', 't'), (2, 'Eski', 'eski', 0, 't', 't');
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (1, 'Ev', 'Ev', 'ev', 't', 't');)");
  // Brand 1 is active, so the first decision holds although "X-Marka" looks nothing like "Ana
  // Marka". Brand 2 is inactive, so the second decision is passed over.
  const XmlCatalogMappingMap brands = {{"x marka", decision(1, 0)}, {"eski marka", decision(2, 0)}};
  EXPECT_EQ(links_.resolve_local_brand("X-Marka", brands, now_).name, "Ana Marka");
  EXPECT_EQ(links_.resolve_local_brand("Eski Marka", brands, now_).name, "Eski Marka")
      << "an inactive target falls back to matching, here to a new brand";

  // The key of a category decision covers the whole path, with the separator reduced to a space
  // and the Turkish letters folded.
  const XmlCatalogMappingMap categories = {{"giyim kadin", decision(std::nullopt, 1)}};
  const LocalCatalogLink created = links_.resolve_local_category("Giyim > Kadın", categories, now_);
  EXPECT_EQ(created.name, "Giyim > Kadın");
  // Creating the leaf also creates its missing parent first: Giyim becomes row 2 and Kadın row 3
  // with parent 2. The unrelated root Ev is left alone.
  EXPECT_EQ(rows("SELECT id, parent_id, name, full_path FROM local_categories ORDER BY id"),
            (Texts{"1|NULL|Ev|Ev", "2|NULL|Giyim|Giyim", "3|2|Kadın|Giyim > Kadın"}));
}

TEST_F(LocalCatalogLinksTest, CategoryTreesAreWrittenLevelByLevel) {
  // Outer blanks are trimmed and both "/" and "|" separate levels, so three rows result, each
  // pointing to the one before. The link returned is that of the deepest level.
  const LocalCatalogLink leaf = links_.ensure_local_category_tree(" Giyim/Kadın|Elbise ", now_);
  EXPECT_EQ(leaf.name, "Giyim > Kadın > Elbise");
  EXPECT_EQ(rows("SELECT id, parent_id, full_path, normalized_path FROM local_categories"),
            (Texts{"1|NULL|Giyim|giyim", "2|1|Giyim > Kadın|giyim > kadın",
                   "3|2|Giyim > Kadın > Elbise|giyim > kadın > elbise"}));
  // Separators and blanks alone leave no level to write, which is reported to the user instead of
  // storing a row with an empty name.
  EXPECT_EQ(kalvento::testing::user_error_text(
                [&] { links_.ensure_local_category_tree(" / » | ", now_); }),
            "Kategori yolu boş.");

  // A level under its own key (letter case aside) is moved under the level before it and takes
  // the feed's form; one the feed's key finds is made active where it stands, its texts kept.
  exec("UPDATE local_categories SET is_active = 0, parent_id = NULL");
  links_.forget();
  // The capitals reach these rows only through the feed's key, so both become active but keep
  // their text, and Kadın keeps its NULL parent. Elbise is not on the path and stays inactive.
  EXPECT_EQ(links_.ensure_local_category_tree("GİYİM > KADIN", now_).name, "Giyim > Kadın");
  EXPECT_EQ(rows("SELECT id, parent_id, name, full_path, is_active FROM local_categories "
                 "ORDER BY id"),
            (Texts{"1|NULL|Giyim|Giyim|1", "2|NULL|Kadın|Giyim > Kadın|1",
                   "3|NULL|Elbise|Giyim > Kadın > Elbise|0"}));
  // Here "giyim" and "giyim > kadın" are the rows' own keys, so these two take the lower-case text
  // and Kadın returns under row 1. "ELBİSE" is again found only by the feed's key: row 3 turns
  // active with its old path and no parent.
  EXPECT_EQ(links_.ensure_local_category_tree("giyim > kadın > ELBİSE", now_).id, 3);
  EXPECT_EQ(links_.ensure_local_category_tree("giyim > kadın", now_).id, 2);
  EXPECT_EQ(rows("SELECT id, parent_id, name, full_path, is_active FROM local_categories "
                 "ORDER BY id"),
            (Texts{"1|NULL|giyim|giyim|1", "2|1|kadın|giyim > kadın|1",
                   "3|NULL|Elbise|Giyim > Kadın > Elbise|1"}));
}

TEST_F(LocalCatalogLinksTest, OptionValuesKeepTheFormWrittenLast) {
  // Gives each braced list the type NormalizedRecord, which keeps the nested initializer lists
  // below unambiguous.
  auto variant = [](NormalizedRecord fields) { return fields; };
  links_.ensure_local_options(
      {variant({{"option_1_name", "Beden"}, {"option_1_value", "XL"}, {"option_2_name", "Kol"}}),
       variant({{"option_1_name", " beden "}, {"option_1_value", "xl"}}),
       variant({{"option_3_name", "Desen"}, {"option_3_value", "Çizgili"}})},
      now_);
  // " beden " and "xl" meet the entries of the first variant and, coming later, replace their
  // spelling, with the blanks trimmed. The filter on values keeps unrelated options that the
  // database already holds out of the result.
  EXPECT_EQ(rows("SELECT o.name, v.value FROM local_option_values v JOIN local_options o "
                 "ON o.id = v.option_id WHERE v.normalized_value IN ('xl', 'çizgili') "
                 "ORDER BY v.id"),
            (Texts{"beden|xl", "Desen|Çizgili"}));
  // The first variant names option 2 but gives it no value, and such a name alone creates no
  // option.
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_options WHERE normalized_name = 'kol'"), "0");
  links_.ensure_local_options({variant({{"option_1_name", "Beden"}, {"option_1_value", "XL"}})},
                              now_);
  EXPECT_EQ(row("SELECT o.name || '|' || v.value FROM local_option_values v JOIN local_options o "
                "ON o.id = v.option_id WHERE v.normalized_value = 'xl'"),
            "Beden|XL");
}

// The feed's key finds the entry a value stands for, as a candidate and when there is no
// candidate, but takes no entry's name, place or products: only the entry under the value's own
// dictionary key is that value's entry.
TEST_F(LocalCatalogLinksTest, TheFeedsKeyFindsEntriesWithoutRenamingOrMovingThem) {
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at)
      VALUES (1, 'Cinar Tekstil', 'cinar tekstil', 1, 't', 't'),
             (2, 'Ev-Yaşam', 'ev-yaşam', 0, 't', 't'),
             (3, 'Şortlu', 'şortlu', 1, 't', 't'),
             (4, 'Şort', 'şort', 1, 't', 't');
    INSERT INTO local_categories (id, parent_id, name, full_path, normalized_path, created_at,
                                  updated_at)
      VALUES (1, NULL, 'Giyim', 'Giyim', 'giyim', 't', 't'),
             (2, 1, 'Kadın', 'Giyim > Kadın', 'giyim > kadın', 't', 't');)");
  const std::string brands_before = "SELECT id, name, is_active FROM local_brands ORDER BY id";

  const LocalCatalogLink candidate = links_.resolve_local_brand("Çınar Tekstil", {}, now_);
  EXPECT_EQ(candidate.id, 1);
  EXPECT_EQ(candidate.name, "Cinar Tekstil");
  // The decision asks for a new brand, yet row 1 already answers to the same feed key. It is
  // returned as it is, and the row list further down shows that no fifth brand was added.
  const XmlCatalogMappingMap create_new = {{"cinar tekstil", decision(std::nullopt, 1)}};
  EXPECT_EQ(links_.resolve_local_brand("ÇINAR TEKSTİL", create_new, now_).name, "Cinar Tekstil")
      << "an approved new brand the feed's key finds is that brand";
  // Row 2 is inactive and spelled with a hyphen. It is made active and returned under its stored
  // name, so the feed's spelling is not written.
  const LocalCatalogLink revived = links_.ensure_local_brand_by_name(" Ev Yaşam ", now_);
  EXPECT_EQ(revived.id, 2);
  EXPECT_EQ(revived.name, "Ev-Yaşam");
  EXPECT_EQ(rows(brands_before),
            (Texts{"1|Cinar Tekstil|1", "2|Ev-Yaşam|1", "3|Şortlu|1", "4|Şort|1"}));
  // Still 't': linking to row 1 as a candidate, and again through the decision, wrote nothing to
  // it.
  EXPECT_EQ(row("SELECT updated_at FROM local_brands WHERE id = 1"), "t");

  // "Şort" and "Şortlu" score alike; each value keeps to the entry it names.
  EXPECT_EQ(links_.resolve_local_brand("Şortlu", {}, now_).id, 3);
  EXPECT_EQ(links_.resolve_local_brand("ŞORTLU", {}, now_).id, 3);
  EXPECT_EQ(links_.resolve_local_brand("Şort", {}, now_).id, 4);

  // The root "Giyim Kadın" is the path "Giyim > Kadın" to the feed, which stays where it is.
  EXPECT_EQ(links_.resolve_local_category("Giyim Kadın", {}, now_).id, 2);
  // As a single level this would be a new root, but the feed's key leads to row 2. No row is
  // added, and Kadın stays under Giyim.
  const LocalCatalogLink level = links_.ensure_local_category_tree("Giyim Kadın", now_);
  EXPECT_EQ(level.id, 2);
  EXPECT_EQ(level.name, "Giyim > Kadın");
  EXPECT_EQ(rows("SELECT id, parent_id, name, full_path FROM local_categories ORDER BY id"),
            (Texts{"1|NULL|Giyim|Giyim", "2|1|Kadın|Giyim > Kadın"}));

  // A seeded value the feed writes in other letters is that value.
  links_.ensure_local_options({{{"option_1_name", "Renk"}, {"option_1_value", "KIRMIZI"}}}, now_);
  // The query looks for both spellings, so a renamed value or a second row would show up. Unlike
  // "xl" above, "KIRMIZI" does not share the stored value's own key, so the stored text stays.
  EXPECT_EQ(rows("SELECT o.name, v.value, v.normalized_value FROM local_option_values v "
                 "JOIN local_options o ON o.id = v.option_id "
                 "WHERE v.value IN ('Kırmızı', 'KIRMIZI') ORDER BY v.id"),
            (Texts{"Renk|Kırmızı|kırmızı"}));
}

// Of several entries the feed's key finds, a value stands for an active one before a passive one,
// and for the oldest of those alike; a passive one it takes is made active, its text kept.
TEST_F(LocalCatalogLinksTest, TheFeedsKeyPrefersAnActiveEntryThenTheOldest) {
  // All four names differ only in their separators and letter case and so share one feed key,
  // while their dictionary keys differ and let them exist side by side.
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at)
      VALUES (1, 'Ev-Yaşam', 'ev-yaşam', 0, 't', 't'), (2, 'Ev_Yaşam', 'ev_yaşam', 0, 't', 't'),
             (3, 'Ev/Yaşam', 'ev/yaşam', 1, 't', 't'), (4, 'EV--YAŞAM', 'ev--yaşam', 1, 't', 't');)");
  // Rows 3 and 4 are active, and 3 wins by its lower id. Rows 1 and 2 are older but lose for being
  // inactive.
  const LocalCatalogLink active = links_.ensure_local_brand_by_name("Ev Yaşam", now_);
  EXPECT_EQ(active.id, 3);
  EXPECT_EQ(active.name, "Ev/Yaşam");

  exec("UPDATE local_brands SET is_active = 0");
  links_.forget();
  // With no active row left the lowest id wins, so row 1 is made active. The repeated call below
  // then finds it as the only active one, and rows 2 to 4 remain inactive.
  const LocalCatalogLink oldest = links_.ensure_local_brand_by_name("EV YAŞAM", now_);
  EXPECT_EQ(oldest.id, 1);
  EXPECT_EQ(oldest.name, "Ev-Yaşam");
  EXPECT_EQ(links_.ensure_local_brand_by_name("ev yaşam", now_).id, 1) << "active now";
  EXPECT_EQ(rows("SELECT id, name, is_active FROM local_brands ORDER BY id"),
            (Texts{"1|Ev-Yaşam|1", "2|Ev_Yaşam|0", "3|Ev/Yaşam|0", "4|EV--YAŞAM|0"}));
}

// Many local brands and categories, some inactive; feed values linked one after another, the
// entries that earlier ones created (or made active again) among the candidates of later ones.
TEST_F(LocalCatalogLinksTest, LinksAreWhatScoringEveryFreshCandidateGives) {
  const std::vector<std::string> words = {"Yıldız", "Deniz",   "Moda",  "Tekstil", "Ev",
                                          "Kuzey",  "Işık",    "Çınar", "Lale",    "Güneş",
                                          "Ege",    "Marmara", "Toros", "Nazar",   "Boğaziçi"};
  SQLite::Statement brand(*connection_, R"sql(
INSERT OR IGNORE INTO local_brands (name, normalized_name, is_active, created_at, updated_at)
VALUES (?1, ?2, ?3, 't', 't'))sql");
  SQLite::Statement category(*connection_, R"sql(
INSERT OR IGNORE INTO local_categories (name, full_path, normalized_path, is_active, created_at,
                                        updated_at)
VALUES (?1, ?2, ?3, ?4, 't', 't'))sql");
  // One counter drives both tables through the 225 word pairs: each seventh pair is inactive and
  // each third path ends in " Giyim". Pair 63, Ev with Moda, is both, so "Ev > Moda Giyim" exists
  // but is inactive and plain "Ev > Moda" was not seeded.
  int n = 0;
  for (const std::string& first : words) {
    for (const std::string& second : words) {
      // A word paired with itself gives a one-word brand such as "Ege", so single names compete
      // with the two-word names that contain them.
      const std::string name = first == second ? first : first + " " + second;
      const int active = ++n % 7 == 0 ? 0 : 1;
      // A statement that has been run must be reset before SQLite accepts new bindings, so both
      // are reset on each round.
      brand.reset();
      brand.bind(1, name);
      brand.bind(2, catalog::dictionary_key(name));
      brand.bind(3, active);
      brand.exec();
      const std::string path = first + " > " + second + (n % 3 == 0 ? " Giyim" : "");
      category.reset();
      category.bind(1, second);
      category.bind(2, path);
      category.bind(3, catalog::dictionary_key(path));
      category.bind(4, active);
      category.exec();
    }
  }
  // The order matters: whatever "Yeni Marka" links to or creates is already in place when "yeni"
  // and "Marka" are scored. Pairs such as "Deniz Moda" and "DENİZ MODA" test the same name in
  // different letters.
  const std::vector<std::string> brand_values = {"Deniz Moda",
                                                 "DENİZ MODA",
                                                 "Moda",
                                                 "Kuzey Yıldızı",
                                                 "KUZEY YILDIZI",
                                                 "Yıldız Ev Tekstil",
                                                 "Ege Toros",
                                                 "Lale Lale",
                                                 "Yeni Marka",
                                                 "yeni",
                                                 "Marka",
                                                 "Nazar Boncuk",
                                                 "Ç",
                                                 "Ege"};
  for (const std::string& value : brand_values) expect_scored_link(value, MatchRules::Name);

  // Once the cached Trendyol catalog knows some local brands, they are the candidates; a new
  // local brand that it knows joins them.
  exec(R"(
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name)
      VALUES (1, '1', 'DENIZ MODA', 'deniz moda'), (1, '2', 'Ege Toros', 'ege toros'),
             (1, '3', 'Çınar Ağaç', 'cinar agac'), (1, '4', 'ÇINAR AĞAÇ', 'cinar agac');)");
  links_.forget();
  // "Çınar Ağaç" is known to the marketplace in two spellings but was not seeded locally. It comes
  // before "çınar" so that a brand created for it would be among the candidates of the later
  // value.
  for (const std::string& value : {"deniz", "Ege", "Çınar Ağaç", "çınar", "Lale Moda", "Moda"}) {
    expect_scored_link(value, MatchRules::Name);
  }

  // Besides seeded paths such as "Toros > Ege", the list has single levels, mixed separators and
  // unseeded paths, so that scoring, key lookup and creation are all compared with the fresh
  // candidates.
  const std::vector<std::string> category_values = {
      "Ev > Moda",     "EV > MODA GİYİM",  "Giyim > Kadın > Elbise",
      "Giyim > Kadın", "Kadın > Elbise",   "Elbise",
      "Toros > Ege",   "Lale/Lale | Lale", "Deniz > Işık Giyim",
      "Yıldız",        "Yeni > Kategori",  "Kategori"};
  for (const std::string& value : category_values) expect_scored_link(value, MatchRules::Category);
}

}  // namespace
}  // namespace kalvento::core::import
