/*
 * Evaluates a window of catalog products for one marketplace and returns counters with one page of
 * items. The window is read first, newest change first, and each product then goes through the
 * shared rules object. Its messages feed the gap counters, then the filter, then the paging. The
 * counters therefore describe the whole window, while the filter and the page limits shape only
 * the filtered count and the items.
 */
#include "core/publishing/readiness_list.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "core/database/sql_values.h"
#include "core/publishing/readiness_rules.h"
#include "core/shared/timestamps.h"
#include "core/shared/unicode_case.h"

namespace kalvento::core::publishing {
namespace {

using database::optional_text;

// These two bound how many products are evaluated; the item limits below bound how many of them
// are returned.
constexpr std::int64_t kDefaultLimit = 500;
constexpr std::int64_t kMaxLimit = 2000;
constexpr std::int64_t kDefaultItemLimit = 100;
constexpr std::int64_t kMaxItemLimit = 500;

struct ProductReadinessListRow {
  ProductReadinessRow product;
  std::int64_t variant_count = 0;
  std::int64_t image_count = 0;
};

// The window of products is chosen first and only its rows are counted, so the list's cost
// follows the window and not the catalog.
std::vector<ProductReadinessListRow> read_products(SQLite::Database& catalog,
                                                   std::optional<std::int64_t> xml_source_id,
                                                   std::int64_t limit) {
  // A NULL source id switches the source condition off. The left join with COALESCE keeps products
  // without a source and drops those imported from a marketplace. The order is repeated outside
  // because a query over the inner result has no guaranteed order of its own. Images count by
  // distinct trimmed address, so the same address with and without a trailing space counts once.
  SQLite::Statement query(catalog, R"(
    WITH listed AS (
      SELECT p.id, p.name, p.description, p.brand, p.category_path, p.status, p.updated_at
      FROM products p LEFT JOIN xml_sources xs ON xs.id = p.xml_source_id
      WHERE (?1 IS NULL OR p.xml_source_id = ?1) AND COALESCE(xs.source_type, '') != 'marketplace'
      ORDER BY p.updated_at DESC, p.id DESC LIMIT ?2)
    SELECT l.id, l.name, l.description, l.brand, l.category_path, l.status,
           (SELECT COUNT(*) FROM product_variants pv
            WHERE pv.product_id = l.id AND pv.status = 'active'),
           (SELECT COUNT(DISTINCT TRIM(pi.image_url)) FROM product_images pi
            WHERE pi.product_id = l.id AND TRIM(pi.image_url) != '')
    FROM listed l ORDER BY l.updated_at DESC, l.id DESC)");
  database::bind_values(query, xml_source_id, limit);
  std::vector<ProductReadinessListRow> rows;
  while (query.executeStep()) {
    rows.push_back({{query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                     optional_text(query.getColumn(2)), optional_text(query.getColumn(3)),
                     optional_text(query.getColumn(4)), query.getColumn(5).getString()},
                    query.getColumn(6).getInt64(),
                    query.getColumn(7).getInt64()});
  }
  return rows;
}

// True when at least one message contains at least one of the texts. The search is case-sensitive,
// which is why callers pass both spellings where the first letter may vary.
bool any_message_contains(const std::vector<std::string>& messages,
                          std::initializer_list<std::string_view> texts) {
  return std::ranges::any_of(messages, [&](const std::string& message) {
    return std::ranges::any_of(
        texts, [&](std::string_view text) { return message.find(text) != std::string::npos; });
  });
}

// Each gap counter counts a product once when one of its messages names that kind of gap.
void count_gaps(const std::vector<std::string>& messages, ProductReadinessListResult& result) {
  // Adding a bool adds 0 or 1, so three messages about categories still raise the counter once. A
  // product can raise several counters. The texts must match the wording of the rules' messages,
  // so changing a message there can change these counts.
  result.missing_category_mapping_count +=
      any_message_contains(messages, {"kategori eşleşmesi", "Kaynak kategori"});
  result.missing_brand_mapping_count +=
      any_message_contains(messages, {"marka eşleşmesi", "Kaynak marka"});
  result.missing_attribute_mapping_count +=
      any_message_contains(messages, {"attribute", "Attribute"});
  result.missing_image_count += any_message_contains(messages, {"görsel"});
  result.invalid_variant_count += any_message_contains(messages, {"Varyant", "varyant"});
}

}  // namespace

bool product_readiness_matches_filter(std::string_view filter, std::string_view readiness_status,
                                      const std::vector<std::string>& messages) {
  if (filter == "ready") return readiness_status == kReady;
  // Everything that is not ready counts as blocked, whatever the status text is.
  if (filter == "blocked") return readiness_status != kReady;
  // Each entry has five slots; shorter keyword lists leave the rest as empty views. Keywords are
  // in lower case because messages are lowered before the search.
  static constexpr std::array<std::pair<std::string_view, std::array<std::string_view, 5>>, 5>
      kKeywords = {{
          {"category", {"kategori"}},
          {"brand", {"marka"}},
          {"attribute", {"attribute", "özellik", "ozellik", "seçenek", "secenek"}},
          {"image", {"görsel", "gorsel", "image"}},
          {"variant", {"varyant", "sku", "barkod", "stok", "fiyat"}},
      }};
  const auto kind = std::ranges::find(kKeywords, filter, &decltype(kKeywords)::value_type::first);
  // A filter outside the table, "all" among them, lets every product through.
  if (kind == kKeywords.end()) return true;
  return std::ranges::any_of(messages, [&](const std::string& message) {
    const std::string lowered = shared::default_lowercase(message);
    return std::ranges::any_of(kind->second, [&](std::string_view keyword) {
      // An empty text is found in any string, so without this test the unused slots would make
      // every message match.
      return !keyword.empty() && lowered.find(keyword) != std::string::npos;
    });
  });
}

ProductReadinessListResult list_product_readiness(const ProfileScope& profile,
                                                  const ListProductReadinessRequest& request) {
  ProductReadinessListResult result;
  result.marketplace_id = request.marketplace_id;
  // A negative offset is treated as 0.
  result.offset = std::max<std::int64_t>(request.offset.value_or(0), 0);
  result.item_limit = request.item_limit
                          ? std::clamp<std::int64_t>(*request.item_limit, 1, kMaxItemLimit)
                          : kDefaultItemLimit;
  const std::int64_t limit =
      request.limit ? std::clamp<std::int64_t>(*request.limit, 1, kMaxLimit) : kDefaultLimit;
  const std::string filter = request.filter.value_or("all");

  const database::PoolHandle catalog_db = profile.catalog_db();
  // Read once for the whole list; an unknown marketplace fails at the first evaluation, so an
  // empty window answers without looking at it.
  ReadinessMarketplace marketplace = read_readiness_marketplace(profile.db, request.marketplace_id);
  database::PooledConnection catalog = catalog_db->acquire();
  // Every product is evaluated on one snapshot of the catalog, so the counters agree.
  SQLite::Transaction reads(*catalog);
  // The limit applies before the filter: with a limit of 500 and the filter "blocked", only
  // blocked products among the 500 newest are found, not 500 blocked ones.
  const std::vector<ProductReadinessListRow> rows =
      read_products(*catalog, request.xml_source_id, limit);
  result.checked_at = shared::now_rfc3339();

  // Takes over the marketplace data and serves the whole loop, on the same connection that holds
  // the read transaction.
  ProductReadinessRules rules(*catalog, std::move(marketplace));
  for (const auto& row : rows) {
    ProductReadinessResult evaluated = rules.evaluate_product_readiness(row.product).result;
    const std::vector<std::string>& messages = evaluated.missing_fields;
    // No messages means ready here, so each evaluated product lands in exactly one of the two
    // counters.
    ++(messages.empty() ? result.ready_count : result.blocked_count);
    // Runs before the filter, so changing the filter does not change the gap counts.
    count_gaps(messages, result);
    if (!product_readiness_matches_filter(filter, evaluated.status, messages)) continue;
    // The position is the product's place among the matches, from 0. With offset 20 and item limit
    // 10, positions 20 to 29 become items; later matches are skipped but still counted, so the
    // caller learns the full number of matches.
    const std::int64_t position = result.filtered_count++;
    if (position < result.offset ||
        static_cast<std::int64_t>(result.items.size()) >= result.item_limit) {
      continue;
    }
    // The status and messages are moved out last, after the counters and the filter have used
    // them; the messages reference must not be read beyond this point.
    result.items.push_back({row.product.id, row.product.name, row.product.brand,
                            row.product.category_path, row.product.status, row.variant_count,
                            row.image_count, std::move(evaluated.status),
                            std::move(evaluated.missing_fields)});
  }
  result.checked_count = result.ready_count + result.blocked_count;
  return result;
}

}  // namespace kalvento::core::publishing
