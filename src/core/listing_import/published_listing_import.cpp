/*
 * Imports the published listings of one marketplace account into the local catalog. Control runs
 * from the account and its listing source to the counts, which size the page plan; the numbered
 * pages are read in parallel, any further pages one by one, and only then are the listings
 * processed in order on one database connection. Each listing ends as ignored, matched, created or
 * left for manual review, and adds one item and its counts to the result. Work committed before a
 * failure stays, and an error stops the progress reports before it reaches the caller.
 */
#include "core/listing_import/published_listing_import.h"

#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "core/database/checkpoint_interval.h"
#include "core/listing_import/listing_products.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplace_accounts/variant_links.h"
#include "core/shared/fan_out.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::listing_import {
namespace {

using Delivery = shared::ImportProgressEmitter::Delivery;
using marketplace_accounts::account_context;
using marketplace_accounts::build_import_item;
using marketplace_accounts::ensure_marketplace_variant_links_table;
using marketplace_accounts::external_product_id;
using marketplace_accounts::find_local_variant_match;
using marketplace_accounts::find_variant_link;
using marketplace_accounts::is_ignored_marketplace_product;
using marketplace_accounts::kManualMatchMessage;
using marketplace_accounts::LinkedLocalVariant;
using marketplace_accounts::load_marketplace_account_context;
using marketplace_accounts::MarketplaceAccountContextRow;
using marketplace_accounts::PublishedProductImportItemDto;
using marketplace_accounts::record_marketplace_product_sync;
using marketplace_accounts::variant_link_key;
using marketplaces::PublishedMarketplaceProduct;
using marketplaces::PublishedMarketplaceProductPage;
using shared::required_field;

constexpr std::uint64_t kMaxPageLimit = 500;
// Pages read in parallel cannot wait for a token from the page before, so their number is capped;
// what lies beyond is read one by one.
constexpr std::uint64_t kMaxNumberedPages = 200;
// Each listing is its own transaction: the log is copied back less often meanwhile.
constexpr int kProcessingCheckpointPages = 10'000;

// The upper bounds are inclusive: 500 listings are read by one task, 501 by two, 2,001 by four and
// 40,001 by ten.
std::uint64_t parallel_tasks_for(std::uint64_t total) {
  if (total <= 500) return 1;
  if (total <= 2'000) return 2;
  if (total <= 7'500) return 4;
  if (total <= 20'000) return 6;
  if (total <= 40'000) return 8;
  return 10;
}

// The numbered pages, read at once by the plan's tasks and answered in page order.
std::vector<PublishedMarketplaceProductPage> fetch_numbered_pages(
    const marketplaces::PublishedListingSource& source,
    const marketplaces::MarketplaceAccountContext& context, std::uint64_t total,
    const PublishedPagePlan& plan, shared::ImportProgressEmitter& progress) {
  // Guards the shared count, and the progress report made from it.
  std::mutex counting;
  std::uint64_t fetched = 0;
  const auto read_page = [&](std::size_t number) {
    PublishedMarketplaceProductPage page;
    try {
      // The read runs before the lock is taken; under the lock the pages would be fetched one at a
      // time.
      page = source.fetch_page(context, number, PublishedPagePlan::kPageSize, std::nullopt);
    } catch (...) {
      // The pages still being read report nothing more.
      progress.stop();
      throw;
    }
    // Adding and reporting under one lock keeps the reported numbers from going backwards when two
    // pages finish together.
    std::lock_guard guard(counting);
    fetched += page.products.size();
    // The text shows at least 1 as the total, so an empty account reads "0 / 1", while the numeric
    // argument keeps the real total.
    progress.emit_import_progress(
        "fetch",
        fmt::format("Trendyol ürünleri {} paralel kanaldan okunuyor. {} / {} kayıt alındı.",
                    plan.parallel_tasks, fetched, std::max<std::uint64_t>(total, 1)),
        fetched, total);
    return page;
  };
  try {
    return shared::fan_out<PublishedMarketplaceProductPage>(plan.numbered_pages,
                                                            plan.parallel_tasks, read_page);
  } catch (const UserError&) {
    // This clause has to stay ahead of the wider one below, so that an error already worded for
    // the user passes on without a second wrapping.
    throw;
  } catch (const std::exception& failure) {
    // A failure inside a page read has already stopped the reports; this also covers one raised by
    // the fan-out itself.
    progress.stop();
    throw UserError(fmt::format("Paralel Trendyol okuma görevi hata verdi: {}", failure.what()));
  }
}

// With creation on, no listing is left for manual review, so the text names the created counts
// instead; without it nothing is created and the review count takes their place.
std::string summary(const ImportPublishedProductsResult& result, bool create_missing) {
  if (create_missing) {
    return fmt::format(
        "{} Trendyol kaydı okundu; {} kayıt eşleşti, {} yeni ürün kartı ve {} yeni varyant/kayıt "
        "açıldı, {} kayıt yönetim dışı bırakıldı.",
        result.fetched_products, result.auto_matched_variants, result.created_products,
        result.created_variants, result.ignored_products);
  }
  return fmt::format(
      "{} Trendyol kaydı analiz edildi; {} kayıt eşleşti, {} kayıt manuel kontrol bekliyor, {} "
      "kayıt yönetim dışı bırakıldı.",
      result.fetched_products, result.auto_matched_variants, result.manual_review_products,
      result.ignored_products);
}

// Each listing in order: left alone, matched, created or left for a match by hand.
void process_listings(SQLite::Database& db, const MarketplaceAccountContextRow& account,
                      const std::vector<PublishedMarketplaceProduct>& listings, bool create_missing,
                      shared::ImportProgressEmitter& progress,
                      ImportPublishedProductsResult& result) {
  // One time is taken for the whole run, so every row it writes carries the same stamp.
  const std::string now = shared::now_rfc3339();
  ensure_marketplace_variant_links_table(db);
  // Besides holding the ids, this says whether creation is on: it stays empty when it is off, and
  // the loop tests it instead of the flag.
  std::optional<MarketplaceImportSource> source;
  if (create_missing) {
    // Committed on its own before the loop, so a listing whose transaction rolls back does not
    // take the supplier and feed source with it.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    source = ensure_marketplace_import_source(db, account.marketplace_name, now);
    transaction.commit();
  }
  const auto sync = [&](std::int64_t product_id, const PublishedMarketplaceProduct& listing,
                        const char* status, const char* message) {
    record_marketplace_product_sync(db,
                                    {product_id, account.marketplace_id, account.marketplace_code,
                                     external_product_id(listing), status, message, now, &listing});
  };

  const std::uint64_t count = std::max<std::uint64_t>(listings.size(), 1);
  std::uint64_t n = 0;
  for (const PublishedMarketplaceProduct& listing : listings) {
    ++n;
    progress.emit_import_progress(
        "process", fmt::format("Ürünler işleniyor. {} / {} kayıt kontrol edildi.", n, count), n,
        count);
    // The order of the checks decides the outcome. An ignored listing is never matched or
    // recorded, a barcode or stock code match wins over a link made by hand, and creation comes
    // last.
    if (is_ignored_marketplace_product(listing)) {
      ++result.ignored_products;
      result.items.push_back(
          build_import_item(listing, "ignored", std::nullopt, std::nullopt,
                            "Pazaryerindeki ürün pasif/arsiv durumunda görünüyor."));
      continue;
    }
    if (const auto match = find_local_variant_match(db, listing)) {
      ++result.auto_matched_variants;
      sync(match->product_id, listing, "matched",
           "Yayındaki ürün barkod/SKU ile mevcut ürün havuzuna bağlandı.");
      result.items.push_back(build_import_item(listing, "auto_matched", match->product_id,
                                               match->variant_id,
                                               "Barkod/SKU ile mevcut varyant bulundu."));
      continue;
    }
    // A listing variant the seller linked by hand is that local variant: it is neither queued
    // again nor created a second time.
    const std::optional<std::string> link_key = variant_link_key(
        listing.barcode, listing.stock_code, external_product_id(listing), listing.product_main_id);
    // A listing that yields no key cannot have a link, so the lookup is skipped and it goes on as
    // unmatched.
    const std::optional<LinkedLocalVariant> linked =
        link_key ? find_variant_link(db, account.marketplace_id, *link_key, listing.barcode)
                 : std::nullopt;
    if (linked) {
      ++result.auto_matched_variants;
      sync(linked->product_id, listing, "manual_matched", kManualMatchMessage);
      result.items.push_back(build_import_item(listing, "auto_matched", linked->product_id,
                                               linked->variant_id,
                                               "Manuel eşleştirme ile bağlı local ürün bulundu."));
      continue;
    }
    // A listing left for review gets an item in the result but no sync record, as there is no
    // local product to attach it to.
    if (!source) {
      ++result.manual_review_products;
      result.items.push_back(
          build_import_item(listing, "manual_review", std::nullopt, std::nullopt,
                            "Local ürün havuzunda barkod/SKU eşleşmesi bulunamadı."));
      continue;
    }
    // The listing is recorded together with its creation, or not at all.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const MarketplaceProductCreation created =
        create_marketplace_product_from_published(db, *source, listing, now);
    sync(created.product_id, listing, "imported", "Yayındaki ürün yeni ürün olarak içeri alındı.");
    transaction.commit();
    // The counts follow the commit, so they include only what is stored. A listing that joins an
    // existing product raises only the second count: three listings of one new group give one
    // product and three variants.
    if (created.product_created) ++result.created_products;
    ++result.created_variants;
    result.items.push_back(
        build_import_item(listing, "created", created.product_id, created.variant_id,
                          "Barkod/SKU eşleşmesi bulunamadı; yeni ürün olarak açıldı."));
  }
}

// The checks that can refuse the request run before the credentials are loaded and before the
// first call to the marketplace.
ImportPublishedProductsResult run_import(const database::PoolHandle& db, platform::Keyring& keyring,
                                         shared::ImportProgressEmitter& progress,
                                         const ImportPublishedProductsRequest& request) {
  if (request.account_id < 1) {
    throw UserError("Yayındaki ürünleri almak için Trendyol hesabı seçilmeli.");
  }
  const MarketplaceAccountContextRow account =
      load_marketplace_account_context(db, request.account_id);
  const auto source =
      marketplaces::marketplace_adapter_for(account.marketplace_code)->published_listings();
  // An adapter without a source of published listings cannot be imported from, so its account is
  // refused here.
  if (!source) {
    throw UserError("Yayındaki ürünleri içeri alma akışı şu an sadece Trendyol için aktif.");
  }
  const marketplaces::MarketplaceAccountContext context = account_context(keyring, account);

  progress.emit_import_progress("counts", "Pazaryerindeki ürün sayıları okunuyor.", 0, 1);
  ImportPublishedProductsResult result;
  result.counts = source->fetch_counts(context);
  const std::uint64_t total = result.counts->total;

  progress.emit_import_progress("fetch", "Trendyol ürün sayıları okundu, ürün sayfaları çekiliyor.",
                                0, total);
  // All pages are in memory before a connection is taken from the pool, so slow network reads do
  // not hold one. A failed read also ends the import before any listing is processed.
  const std::vector<PublishedMarketplaceProduct> listings = fetch_published_listings(
      *source, context, total, plan_published_pages(total, request.max_pages), progress);

  // Both counts are the number of listings read; products are not grouped at this point.
  result.fetched_products = result.fetched_variants = listings.size();
  result.items.reserve(listings.size());
  {
    database::PooledConnection connection = db->acquire();
    // Declared after the connection and therefore destroyed before it, while the connection is
    // still held. The enclosing block ends both before the summary is built.
    const database::CheckpointInterval wide(*connection, kProcessingCheckpointPages);
    process_listings(*connection, account, listings, request.create_missing, progress, result);
  }
  result.message = summary(result, request.create_missing);
  const std::uint64_t count = std::max<std::uint64_t>(listings.size(), 1);
  progress.emit_import_progress("done", "Yayındaki ürünleri içeri alma işlemi tamamlandı.", count,
                                count, Delivery::Now);
  return result;
}

}  // namespace

// The account and the creation flag must be present; without `max_pages` the plan sets its own
// limit.
void from_json(const nlohmann::json& in, ImportPublishedProductsRequest& request) {
  request.account_id = required_field<std::int64_t>(in, "account_id");
  request.create_missing = required_field<bool>(in, "create_missing");
  request.max_pages = shared::optional_field<std::uint64_t>(in, "max_pages");
}

void to_json(nlohmann::ordered_json& out, const ImportPublishedProductsResult& result) {
  out = nlohmann::ordered_json{{"counts", result.counts ? nlohmann::ordered_json(*result.counts)
                                                        : nlohmann::ordered_json(nullptr)},
                               {"fetched_products", result.fetched_products},
                               {"fetched_variants", result.fetched_variants},
                               {"auto_matched_variants", result.auto_matched_variants},
                               {"created_products", result.created_products},
                               {"created_variants", result.created_variants},
                               {"manual_review_products", result.manual_review_products},
                               {"ignored_products", result.ignored_products},
                               {"items", result.items},
                               {"message", result.message}};
}

// The division rounds up, and a total of zero still plans one page. Without `max_pages` the limit
// leaves two spare pages for a total that grows meanwhile; a given value is held to 1..500. With
// 300 pages and no `max_pages` the limit is 302: 200 pages are read in parallel and up to 102 one
// by one.
PublishedPagePlan plan_published_pages(std::uint64_t total,
                                       std::optional<std::uint64_t> max_pages) {
  PublishedPagePlan plan;
  plan.pages = std::max<std::uint64_t>(
      (total + PublishedPagePlan::kPageSize - 1) / PublishedPagePlan::kPageSize, 1);
  plan.page_limit = std::clamp<std::uint64_t>(max_pages.value_or(plan.pages + 2), 1, kMaxPageLimit);
  plan.numbered_pages = std::min({plan.pages, plan.page_limit, kMaxNumberedPages});
  plan.parallel_tasks = parallel_tasks_for(total);
  return plan;
}

std::vector<PublishedMarketplaceProduct> fetch_published_listings(
    const marketplaces::PublishedListingSource& source,
    const marketplaces::MarketplaceAccountContext& context, std::uint64_t total,
    const PublishedPagePlan& plan, shared::ImportProgressEmitter& progress) {
  std::vector<PublishedMarketplaceProduct> listings;
  std::optional<std::string> token;
  std::uint64_t items_read = 0;
  for (PublishedMarketplaceProductPage& page :
       fetch_numbered_pages(source, context, total, plan, progress)) {
    // Progress through the total is measured in the page's items, not in the listings taken from
    // them, since the two numbers may differ.
    items_read += page.item_count;
    std::move(page.products.begin(), page.products.end(), std::back_inserter(listings));
    // Pages arrive in page order, so the token left after the loop is that of the last page, from
    // which the reading below goes on.
    token = std::move(page.next_page_token);
  }

  // The number of pages already read is also the number of the next page.
  std::uint64_t page_counter = plan.numbered_pages;
  while (page_counter < plan.page_limit && items_read < total) {
    // Past the numbered window only a token can lead further. Stopping with an error keeps a
    // partial list from being imported as if it were complete.
    if (!token &&
        page_counter * PublishedPagePlan::kPageSize >= PublishedPagePlan::kNumberedWindow) {
      throw UserError(
          "Trendyol API sayfalama limiti aşıldı ve response içinde nextPageToken bulunamadı. Büyük "
          "ürün listeleri için Trendyol'un token bazlı sayfalama cevabı bekleniyor.");
    }
    PublishedMarketplaceProductPage page =
        source.fetch_page(context, page_counter, PublishedPagePlan::kPageSize, token);
    token = std::move(page.next_page_token);
    items_read += page.item_count;
    std::move(page.products.begin(), page.products.end(), std::back_inserter(listings));
    // The page's own total, when it has one, replaces the earlier count, and it is never taken as
    // less than what was already read.
    const std::uint64_t expected = std::max(page.total.value_or(total), items_read);
    // Keeps the shown total from falling below the number of listings shown as read.
    const std::uint64_t shown_total = std::max<std::uint64_t>(expected, listings.size());
    progress.emit_import_progress("fetch",
                                  fmt::format("Trendyol ürünleri okunuyor. {} / {} kayıt alındı.",
                                              listings.size(), shown_total),
                                  listings.size(), shown_total);
    const bool full_page = page.item_count >= PublishedPagePlan::kPageSize;
    // A page that is not full is the last one. A full page ends the reading only when there is no
    // token and the expected number is reached; with a token, the loop condition decides.
    if (!full_page || (!token && items_read >= expected)) break;
    ++page_counter;
  }

  // Both breaks above leave the counter below the limit, so this notice appears only when the
  // limit itself ended the reading. The listings read so far are still returned and imported.
  if (items_read < total && page_counter >= plan.page_limit) {
    progress.emit_import_progress(
        "fetch",
        fmt::format("Trendyol ürünleri okunurken sayfa limiti doldu. {} / {} kayıt alındı.",
                    listings.size(), total),
        listings.size(), total, Delivery::Now);
  }
  return listings;
}

ImportPublishedProductsResult import_trendyol_published_products(
    const database::PoolHandle& db, platform::Keyring& keyring,
    shared::ImportProgressEmitter& progress, const ImportPublishedProductsRequest& request) {
  try {
    return run_import(db, keyring, progress, request);
  } catch (...) {
    // Covers every failure of the run, also those before the first page. The bare `throw` passes
    // the error on with its type unchanged.
    progress.stop();
    throw;
  }
}

}  // namespace kalvento::core::listing_import
