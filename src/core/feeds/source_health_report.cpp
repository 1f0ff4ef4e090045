#include "core/feeds/source_health_report.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/database/sql_values.h"
#include "core/import/catalog_candidate_index.h"
#include "core/import/catalog_candidates.h"
#include "core/import/catalog_matching.h"
#include "core/import/xml_source_record.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"

namespace kalvento::core::feeds {
namespace {

// The counts, read in a few passes rather than one statement each: one over the source's
// products, one over their variants' price and stock (the variant index that holds both), and one
// over their variants' barcodes. Each starts from the source's products, so that a report costs
// what its source costs, whatever else the catalog holds.
constexpr const char* kProductCountsSql = R"sql(
SELECT COUNT(*),
       COUNT(local_category_id),
       COUNT(local_brand_id),
       COALESCE(SUM(local_category_id IS NOT NULL AND local_brand_id IS NOT NULL), 0),
       COALESCE(SUM(NOT EXISTS (SELECT 1 FROM product_images i WHERE i.product_id = p.id)), 0)
FROM products p WHERE p.xml_source_id = ?1)sql";

constexpr const char* kVariantCountsSql = R"sql(
SELECT COUNT(*),
       COALESCE(SUM(pv.sale_price IS NULL OR pv.sale_price <= 0), 0),
       COALESCE(SUM(pv.stock_quantity < 0), 0)
FROM product_variants pv JOIN products p ON p.id = pv.product_id
WHERE p.xml_source_id = ?1)sql";

constexpr const char* kBarcodeMissingSql = R"sql(
SELECT COUNT(*)
FROM products p CROSS JOIN product_variants pv ON pv.product_id = p.id
WHERE p.xml_source_id = ?1 AND (pv.barcode IS NULL OR TRIM(pv.barcode) = ''))sql";

// One kind of feed text that a Trendyol mapping turns into a marketplace entry. The statements
// are fixed texts: the products' texts, trimmed as every mapping's source is (NULL and blank as
// one empty text), with how many of those products are linked to a local entry, without a mapping
// in force for that text, most products first. Products are grouped by their text before the
// mappings are looked at, so each distinct text is looked up once.
//
// A text whose products are all linked was settled in the catalog step: what it lacks is only the
// marketplace mapping of its local entry, made on the catalog mapping screen, and it says so
// rather than send the seller back to a step where everything is approved.
struct CatalogKind {
  const char* unmatched_sql;
  const char* blank_explanation;
  const char* action_label;
  const char* marketplace_explanation;
  const char* marketplace_action_label;
};

const CatalogKind kCategoryKind{
    R"sql(
WITH feed AS (
  SELECT COALESCE(trim_whitespace(p.category_path), '') AS source_value, COUNT(*) AS product_count,
         COUNT(p.local_category_id) AS linked_count
  FROM products p WHERE p.xml_source_id = ?1
  GROUP BY 1)
SELECT source_value, product_count, linked_count FROM feed
WHERE source_value = ''
   OR NOT EXISTS (SELECT 1 FROM category_mappings cm
                  JOIN marketplaces m ON m.id = cm.marketplace_id AND m.code = 'trendyol'
                  WHERE cm.source_category_path = feed.source_value AND cm.is_active = 1)
ORDER BY product_count DESC, source_value ASC
LIMIT 30)sql",
    "Bu ürünlerde XML kategori değeri boş. Alan şablonunda kategori node'unu veya varsayılan "
    "kategori politikasını kontrol edin.",
    "Kategori eşleştirmede onayla veya değiştir.",
    "Ürünler Kalvento kategorisine bağlı; eksik olan yalnızca Trendyol kategori eşleştirmesi.",
    "Katalog Eşleştirme ekranında Trendyol kategorisini seç."};

const CatalogKind kBrandKind{
    R"sql(
WITH feed AS (
  SELECT COALESCE(trim_whitespace(p.brand), '') AS source_value, COUNT(*) AS product_count,
         COUNT(p.local_brand_id) AS linked_count
  FROM products p WHERE p.xml_source_id = ?1
  GROUP BY 1)
SELECT source_value, product_count, linked_count FROM feed
WHERE source_value = ''
   OR NOT EXISTS (SELECT 1 FROM brand_mappings cm
                  JOIN marketplaces m ON m.id = cm.marketplace_id AND m.code = 'trendyol'
                  WHERE cm.source_brand = feed.source_value AND cm.is_approved = 1)
ORDER BY product_count DESC, source_value ASC
LIMIT 30)sql",
    "Bu ürünlerde XML marka değeri boş. Alan şablonunda marka node'unu veya varsayılan marka "
    "politikasını kontrol edin.",
    "Marka eşleştirmede onayla veya değiştir.",
    "Ürünler Kalvento markasına bağlı; eksik olan yalnızca Trendyol marka eşleştirmesi.",
    "Katalog Eşleştirme ekranında Trendyol markasını seç."};

// The first true test of each (product, variant) row names its issue; a product gives one issue
// per distinct issue among its rows, in the order of the tests, with its first such variant. Only
// the first 20 products with an issue can give the first 20 issues, so those are found first (in
// id order through the source's index, which stops reading there) and only their rows are tested
// and grouped. A product's variants are tested on their own, never the catalog's.
constexpr const char* kProductIssuesSql = R"sql(
WITH flagged AS (
  SELECT p.id FROM products p
  WHERE p.xml_source_id = ?1
    AND (p.local_category_id IS NULL OR p.local_brand_id IS NULL
         OR NOT EXISTS (SELECT 1 FROM product_images i WHERE i.product_id = p.id)
         OR EXISTS (SELECT 1 FROM product_variants v
                    WHERE v.product_id = p.id AND (v.sale_price IS NULL OR v.sale_price <= 0))
         OR EXISTS (SELECT 1 FROM product_variants v
                    WHERE v.product_id = p.id AND (v.barcode IS NULL OR TRIM(v.barcode) = '')))
  ORDER BY p.id
  LIMIT 20)
SELECT product_id, product_name, sku, barcode, category_path, brand, issue_rank,
       MIN(variant_id) AS variant_id
FROM (SELECT p.id AS product_id, p.name AS product_name, pv.id AS variant_id, pv.sku,
             pv.barcode, p.category_path, p.brand,
             CASE
               WHEN p.local_category_id IS NULL THEN 0
               WHEN p.local_brand_id IS NULL THEN 1
               WHEN NOT EXISTS (SELECT 1 FROM product_images i WHERE i.product_id = p.id) THEN 2
               WHEN pv.id IS NOT NULL AND (pv.sale_price IS NULL OR pv.sale_price <= 0) THEN 3
               WHEN pv.id IS NOT NULL AND (pv.barcode IS NULL OR TRIM(pv.barcode) = '') THEN 4
             END AS issue_rank
      FROM flagged f
      JOIN products p ON p.id = f.id
      LEFT JOIN product_variants pv ON pv.product_id = p.id)
WHERE issue_rank IS NOT NULL
GROUP BY product_id, issue_rank
ORDER BY product_id, issue_rank
LIMIT 20)sql";

struct ProductIssueKind {
  const char* issue_type;
  const char* explanation;
  const char* action_label;
};

// By issue_rank.
constexpr std::array<ProductIssueKind, 5> kProductIssueKinds{{
    {"category", "Ürün kategorisi Kalvento kategori eşleştirmesinde onaylı değil.",
     "Kategori eşleştirmeyi aç."},
    {"brand", "Ürün markası Kalvento marka eşleştirmesinde onaylı değil.",
     "Marka eşleştirmeyi aç."},
    {"image", "Ürüne bağlı pazaryeri için kullanılabilir görsel yok.",
     "Ürün görsellerini kontrol et."},
    {"price", "Varyant satış fiyatı boş veya sıfır.",
     "Fiyat alan eşleştirmesini veya ürün fiyatını düzelt."},
    {"barcode", "Varyant barkodu boş; pazaryeri eşleşmesi ve gönderimi riskli.",
     "Barkod alan eşleştirmesini veya varyant barkodunu düzelt."},
}};

std::string severity(std::int64_t score) {
  if (score >= 90) return "Kesin eşleşme";
  if (score >= 60) return "Emin değilim";
  return "Eşleşmedi";
}

// What a listed text lacks: its products' local link, or only its local entry's Trendyol mapping.
enum class MissingLink { Local, Marketplace };

std::string health_catalog_issue_explanation(const CatalogKind& kind, bool blank_value,
                                             MissingLink missing,
                                             const std::optional<import::CatalogMatch>& best) {
  if (blank_value) return kind.blank_explanation;
  if (missing == MissingLink::Marketplace) return kind.marketplace_explanation;
  if (!best) {
    return "Bu XML değeri için uygun katalog adayı bulunamadı; yeni kayıt açılmalı veya elle "
           "eşleştirilmeli.";
  }
  if (best->score < 60) {
    return fmt::format(
        "XML değeri onaylı eşleşmelerde yok. \"{}\" benzer görünüyor ama skor düşük; elle seçim "
        "gerekir.",
        best->label);
  }
  return fmt::format(
      "XML değeri onaylı eşleşmelerde birebir bulunamadı. En yakın aday \"{}\"; kullanıcı onayı "
      "gerekir.",
      best->label);
}

std::vector<XmlSourceHealthCatalogIssue> load_unmatched_catalog_issues(
    SQLite::Database& db, std::int64_t source_id, import::CatalogCandidateIndex& candidates,
    const CatalogKind& kind) {
  SQLite::Statement query(db, kind.unmatched_sql);
  query.bind(1, source_id);
  std::vector<XmlSourceHealthCatalogIssue> issues;
  while (query.executeStep()) {
    XmlSourceHealthCatalogIssue issue;
    issue.source_value = database::text_column(query, "source_value");
    issue.product_count = database::integer_column(query, "product_count");
    const bool blank_value = shared::trim_whitespace(issue.source_value).empty();
    const MissingLink missing =
        !blank_value && database::integer_column(query, "linked_count") == issue.product_count
            ? MissingLink::Marketplace
            : MissingLink::Local;
    std::optional<import::CatalogMatch> best;
    if (blank_value) {
      issue.source_value = "(boş)";
    } else {
      best = candidates.best_match(issue.source_value);
    }
    if (best) {
      issue.best_candidate = best->label;
      issue.score = best->score;
    }
    issue.severity = severity(issue.score);
    issue.explanation = health_catalog_issue_explanation(kind, blank_value, missing, best);
    const bool marketplace = missing == MissingLink::Marketplace;
    issue.action_label = marketplace ? kind.marketplace_action_label : kind.action_label;
    issue.missing_link = marketplace ? "marketplace" : "local";
    issues.push_back(std::move(issue));
  }
  return issues;
}

std::vector<XmlSourceHealthProductIssue> load_product_issues(SQLite::Database& db,
                                                             std::int64_t source_id) {
  SQLite::Statement query(db, kProductIssuesSql);
  query.bind(1, source_id);
  std::vector<XmlSourceHealthProductIssue> issues;
  while (query.executeStep()) {
    const ProductIssueKind& kind = kProductIssueKinds.at(
        static_cast<std::size_t>(database::integer_column(query, "issue_rank")));
    issues.push_back({database::integer_column(query, "product_id"),
                      database::text_column(query, "product_name"),
                      database::optional_text_column(query, "sku"),
                      database::optional_text_column(query, "barcode"),
                      database::optional_text_column(query, "category_path"),
                      database::optional_text_column(query, "brand"), kind.issue_type,
                      kind.explanation, kind.action_label});
  }
  return issues;
}

}  // namespace

void from_json(const nlohmann::json& in, XmlSourceHealthReportRequest& request) {
  request.xml_source_id = shared::required_field<std::int64_t>(in, "xml_source_id");
}

void to_json(nlohmann::ordered_json& out, const XmlSourceHealthCatalogIssue& issue) {
  out = nlohmann::ordered_json{{"source_value", issue.source_value},
                               {"product_count", issue.product_count},
                               {"best_candidate", shared::optional_json(issue.best_candidate)},
                               {"score", issue.score},
                               {"severity", issue.severity},
                               {"explanation", issue.explanation},
                               {"action_label", issue.action_label},
                               {"missing_link", issue.missing_link}};
}

void to_json(nlohmann::ordered_json& out, const XmlSourceHealthProductIssue& issue) {
  using shared::optional_json;
  out = nlohmann::ordered_json{{"product_id", issue.product_id},
                               {"product_name", issue.product_name},
                               {"sku", optional_json(issue.sku)},
                               {"barcode", optional_json(issue.barcode)},
                               {"category_path", optional_json(issue.category_path)},
                               {"brand", optional_json(issue.brand)},
                               {"issue_type", issue.issue_type},
                               {"explanation", issue.explanation},
                               {"action_label", issue.action_label}};
}

void to_json(nlohmann::ordered_json& out, const XmlSourceHealthReport& report) {
  out = nlohmann::ordered_json{{"xml_source_id", report.xml_source_id},
                               {"product_count", report.product_count},
                               {"variant_count", report.variant_count},
                               {"category_ready_count", report.category_ready_count},
                               {"category_missing_count", report.category_missing_count},
                               {"brand_ready_count", report.brand_ready_count},
                               {"brand_missing_count", report.brand_missing_count},
                               {"catalog_ready_count", report.catalog_ready_count},
                               {"catalog_pending_count", report.catalog_pending_count},
                               {"image_missing_count", report.image_missing_count},
                               {"price_missing_count", report.price_missing_count},
                               {"stock_missing_count", report.stock_missing_count},
                               {"barcode_missing_count", report.barcode_missing_count},
                               {"unmatched_categories", report.unmatched_categories},
                               {"unmatched_brands", report.unmatched_brands},
                               {"sample_product_issues", report.sample_product_issues}};
}

XmlSourceHealthReport get_xml_source_health_report(const database::PoolHandle& db,
                                                   std::int64_t source_id) {
  import::get_xml_source_record(db, source_id);
  database::PooledConnection connection = db->acquire();
  XmlSourceHealthReport report;
  report.xml_source_id = source_id;
  {
    SQLite::Statement products(*connection, kProductCountsSql);
    products.bind(1, source_id);
    products.executeStep();
    report.product_count = products.getColumn(0).getInt64();
    report.category_ready_count = products.getColumn(1).getInt64();
    report.brand_ready_count = products.getColumn(2).getInt64();
    report.catalog_ready_count = products.getColumn(3).getInt64();
    report.image_missing_count = products.getColumn(4).getInt64();
  }
  {
    SQLite::Statement variants(*connection, kVariantCountsSql);
    variants.bind(1, source_id);
    variants.executeStep();
    report.variant_count = variants.getColumn(0).getInt64();
    report.price_missing_count = variants.getColumn(1).getInt64();
    report.stock_missing_count = variants.getColumn(2).getInt64();
  }
  report.barcode_missing_count =
      database::query_int64(*connection, kBarcodeMissingSql, source_id).value_or(0);
  const auto missing = [&](std::int64_t ready) {
    return std::max<std::int64_t>(report.product_count - ready, 0);
  };
  report.category_missing_count = missing(report.category_ready_count);
  report.brand_missing_count = missing(report.brand_ready_count);
  report.catalog_pending_count = missing(report.catalog_ready_count);

  import::CatalogCandidateIndex categories(import::active_local_category_candidates(*connection),
                                           import::MatchRules::Category);
  import::CatalogCandidateIndex brands(import::active_local_brand_candidates(*connection),
                                       import::MatchRules::Name);
  report.unmatched_categories =
      load_unmatched_catalog_issues(*connection, source_id, categories, kCategoryKind);
  report.unmatched_brands =
      load_unmatched_catalog_issues(*connection, source_id, brands, kBrandKind);
  // Each product issue is one of these five; without any, the products need not be read again.
  if (report.category_missing_count + report.brand_missing_count + report.image_missing_count +
          report.price_missing_count + report.barcode_missing_count >
      0) {
    report.sample_product_issues = load_product_issues(*connection, source_id);
  }
  return report;
}

}  // namespace kalvento::core::feeds
