/*
 * Checks the import of a seller's published Trendyol products, from the page plan through the page
 * reads to matching, creating and progress reports. A Catalog describes the remote shop, and
 * catalog_answer() turns it into replies for a fake marketplace, so a test shapes the shop and
 * then looks at results, requests sent and events emitted. import() runs the complete flow on the
 * account the fixture stores. fetch() runs just the page reading, with a total the test supplies.
 * serve() has to come before either of them whenever requests are expected.
 */
#include "core/listing_import/published_listing_import.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"
#include "support/recording_events.h"
#include "support/user_error_text.h"

namespace kalvento::core::listing_import {
namespace {

using namespace std::chrono_literals;
using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using kalvento::testing::RecordedRequest;
using kalvento::testing::RecordingEvents;
using kalvento::testing::user_error_text;
using marketplaces::PublishedMarketplaceProduct;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// The route is a pattern; the stored account fills the placeholder with its supplier id, 55.
constexpr const char* kApprovedRoute =
    "/integration/product/sellers/{supplierId}/products/approved";

// The seller's approved products as a test shapes them: how many, with how many variants each,
// whether pages name the next one by token, and how long each page takes or whether it fails.
struct Catalog {
  std::size_t products = 0;
  std::size_t variants = 0;  // per product; 0: products without variants
  bool tokens = true;
  // Called with the zero-based page, also for pages reached by token, so a test can make chosen
  // pages slow.
  std::function<std::chrono::milliseconds(std::size_t page)> delay = [](std::size_t) {
    return 0ms;
  };
  // Zero-based like the argument of delay; such a page answers with status 500.
  std::optional<std::size_t> failing_page;
};

// Falls back when the parameter is absent, so a request without a page reads as page 0.
std::size_t number(const RecordedRequest& request, const char* name, std::size_t fallback) {
  const auto text = request.param(name);
  return text ? std::stoul(*text) : fallback;
}

// Builds the reply from the request alone and keeps no state, so pages may be asked for in any
// order and in parallel. A request of size 1 is a count: it gets the total but no products, no
// delay and no failure. Nothing is counted as not on sale, so the total over all counts equals
// catalog.products.
FakeReply catalog_answer(const Catalog& catalog, const RecordedRequest& request) {
  const std::size_t size = number(request, "size", 50);
  const std::size_t page = number(request, "page", 0);
  std::size_t offset = page * size;
  // A token is the letter "o" and the offset of the next product, and it takes precedence over the
  // page number: "o20000" with size 100 starts at product 20000, which is page 200.
  if (const auto token = request.param("nextPageToken")) offset = std::stoul(token->substr(1));
  if (catalog.failing_page && size > 1 && offset / size == *catalog.failing_page) {
    return {500, R"({"message":"sayfa okunamadı"})"};
  }
  const bool not_on_sale = request.param("status") == "notOnSale";
  ordered_json answer = {{"totalElements", not_on_sale ? 0 : catalog.products},
                         {"content", ordered_json::array()}};
  for (std::size_t k = offset; k < catalog.products && k < offset + size && size > 1; ++k) {
    ordered_json product = {{"id", fmt::format("p{}", k)},
                            {"productMainId", fmt::format("PM-{}", k)},
                            {"title", fmt::format("Ürün {}", k)},
                            {"barcode", fmt::format("B{}", k)}};
    for (std::size_t v = 0; v < catalog.variants; ++v) {
      product["variants"].push_back(
          {{"variantId", fmt::format("p{}-{}", k, v)}, {"barcode", fmt::format("B{}-{}", k, v)}});
    }
    answer["content"].push_back(product);
  }
  // The last page names no successor: with 25,000 products, the page at offset 24,900 reaches
  // 25,000 and carries no token.
  if (catalog.tokens && offset + size < catalog.products) {
    answer["nextPageToken"] = fmt::format("o{}", offset + size);
  }
  // The last field is how long the reply is held back; counts are answered without delay.
  return {200,
          answer.dump(),
          {{"Content-Type", "application/json"}},
          size > 1 ? catalog.delay(offset / size) : 0ms};
}

class PublishedListingImportTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // The doubled braces are fmt's escape for single ones, so the stored credentials and settings
  // are plain JSON objects, with the fake's address as base_url.
  PublishedListingImportTest() {
    exec(fmt::format(
        "INSERT INTO marketplace_accounts (id, marketplace_id, name, credentials_encrypted, "
        "settings, is_active, created_at, updated_at) VALUES (1, 1, 'Trendyol', "
        "'{{\"api_key\":\"key\",\"api_secret\":\"secret\"}}', "
        "'{{\"base_url\":\"{}\",\"supplier_id\":\"55\",\"auth_type\":\"basic\"}}', 1, 't', 't')",
        fake.base_url()));
  }

  void serve(Catalog catalog) {
    // The handler captures its own copy of the catalog, since it answers requests long after
    // serve() has returned.
    fake.route({"GET", kApprovedRoute}, [catalog](const RecordedRequest& request) {
      return catalog_answer(catalog, request);
    });
  }

  // The query of every page read (the counts left out), in the order they were sent.
  Texts page_queries() const {
    Texts queries;
    for (const RecordedRequest& request : fake.requests()) {
      const std::string query = request.target.substr(request.target.find('?') + 1);
      // The counts are the requests of size 1; dropping them leaves the page reads.
      if (request.param("size") != "1") queries.push_back(query);
    }
    return queries;
  }

  ImportPublishedProductsResult import(bool create_missing,
                                       std::optional<std::uint64_t> max_pages = std::nullopt) {
    return import_trendyol_published_products(profile().db, keyring(), progress,
                                              {1, create_missing, max_pages});
  }

  // Skips the counting, the matching and the database. The total is taken as given, so a test can
  // pair it with any page limit, and the plan comes from the same function the plan test covers.
  std::vector<PublishedMarketplaceProduct> fetch(std::uint64_t total,
                                                 std::optional<std::uint64_t> max_pages) {
    const auto source = marketplaces::marketplace_adapter_for("trendyol")->published_listings();
    const marketplaces::MarketplaceAccountContext context{
        1, 1, "trendyol", R"({"api_key":"key","api_secret":"secret"})",
        json{{"base_url", fake.base_url()}, {"supplier_id", "55"}}.dump()};
    return fetch_published_listings(*source, context, total, plan_published_pages(total, max_pages),
                                    progress);
  }

  Texts phases() const {
    Texts list;
    for (const auto& payload : events.payloads()) list.push_back(payload["phase"]);
    return list;
  }

  FakeMarketplace fake;
  RecordingEvents events;
  // Every event is an interval apart from the one before: none is held back.
  std::chrono::steady_clock::time_point clock{};
  // Each reading of the clock is a second later than the last, which is what spaces the events.
  // The emitter is declared after events and clock because it refers to both.
  shared::ImportProgressEmitter progress{events, kPublishedImportProgressEvent,
                                         [this] { return clock += 1s; }};
};

TEST_F(PublishedListingImportTest, APreviewReportsEveryPhaseInOrder) {
  serve({.products = 250});
  const ImportPublishedProductsResult result = import(false);
  EXPECT_EQ(result.fetched_products, 250u);
  EXPECT_EQ(result.manual_review_products, 250u);
  EXPECT_EQ(result.items.size(), 250u);
  EXPECT_EQ(result.message,
            "250 Trendyol kaydı analiz edildi; 0 kayıt eşleşti, 250 kayıt manuel kontrol "
            "bekliyor, 0 kayıt yönetim dışı bırakıldı.");

  // 250 products make three pages of 100. The fetch phase reports once at its start and once per
  // page, hence four entries; after that come one entry per product and the end. The indexes used
  // below follow from this: 1 is the start of the fetch, 2 the first page and 5 the first product.
  Texts expected = {"counts", "fetch", "fetch", "fetch", "fetch"};
  expected.insert(expected.end(), 250, "process");
  expected.push_back("done");
  EXPECT_EQ(phases(), expected);
  for (const auto& [name, payload] : events.events()) {
    EXPECT_EQ(name, "published-products-import-progress");
    EXPECT_LE(payload["percent"].get<double>(), 100.0);
  }
  const auto payloads = events.payloads();
  EXPECT_EQ(payloads.front()["percent"], 0.0);
  EXPECT_EQ(payloads.at(1)["message"], "Trendyol ürün sayıları okundu, ürün sayfaları çekiliyor.");
  EXPECT_EQ(payloads.at(2)["message"],
            "Trendyol ürünleri 1 paralel kanaldan okunuyor. 100 / 250 kayıt alındı.");
  EXPECT_EQ(payloads.at(5)["message"], "Ürünler işleniyor. 1 / 250 kayıt kontrol edildi.");
  EXPECT_EQ(payloads.back(),
            (ordered_json{{"phase", "done"},
                          {"message", "Yayındaki ürünleri içeri alma işlemi tamamlandı."},
                          {"current", 250},
                          {"total", 250},
                          {"percent", 100.0}}));
}

TEST_F(PublishedListingImportTest, AnAccountWithoutListingsReadsOnePageAndProcessesNothing) {
  serve({.products = 0});
  const ImportPublishedProductsResult result = import(false);
  // A count of zero still plans one page, so the shop is asked once even when it claims to be
  // empty.
  EXPECT_EQ(page_queries(), (Texts{"page=0&size=100"}));
  EXPECT_EQ(result.message,
            "0 Trendyol kaydı analiz edildi; 0 kayıt eşleşti, 0 kayıt manuel kontrol bekliyor, 0 "
            "kayıt yönetim dışı bırakıldı.");
  EXPECT_EQ(phases(), (Texts{"counts", "fetch", "fetch", "done"}));
  // The final event reports 1 of 1 and not 0 of 0, so an empty import also ends at 100 percent.
  EXPECT_EQ(events.payloads().back()["current"], 1);
  EXPECT_EQ(events.payloads().back()["total"], 1);
  EXPECT_EQ(events.payloads().back()["percent"], 100.0);
}

// Pages are the count divided by 100, rounded up and at least 1. The page limit is two more than
// that, or the caller's own limit, in both cases kept within 1 and 500: 7,501 listings give 76
// pages and a limit of 78, and a requested 900 becomes 500. Numbered pages are the smallest of
// pages, limit and 200. The number of parallel tasks grows with the count from 1 to 10 and ignores
// the limit: 5,000 listings get 4 tasks even when one page may be read.
TEST_F(PublishedListingImportTest, ThePagePlanFollowsTheCount) {
  struct Case {
    std::uint64_t total;
    std::optional<std::uint64_t> max_pages;
    PublishedPagePlan plan;
  };
  const std::vector<Case> cases = {
      {0, std::nullopt, {1, 3, 1, 1}},
      {250, std::nullopt, {3, 5, 3, 1}},
      {1'000, 5, {10, 5, 5, 2}},
      {25'000, std::nullopt, {250, 252, 200, 8}},
      {5'000, 0, {50, 1, 1, 4}},
      {5'000, 900, {50, 500, 50, 4}},
      {7'501, std::nullopt, {76, 78, 76, 6}},
      {60'000, std::nullopt, {600, 500, 200, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    const PublishedPagePlan plan = plan_published_pages(c.total, c.max_pages);
    EXPECT_EQ(plan.pages, c.plan.pages);
    EXPECT_EQ(plan.page_limit, c.plan.page_limit);
    EXPECT_EQ(plan.numbered_pages, c.plan.numbered_pages);
    EXPECT_EQ(plan.parallel_tasks, c.plan.parallel_tasks);
  }
}

// Five pages of 100 are allowed out of ten. The 500 listings read are kept and returned; the limit
// is reported as the last event and is not an error.
TEST_F(PublishedListingImportTest, APageLimitBelowTheCountEndsTheReadWithANotice) {
  serve({.products = 1'000});
  const auto listings = fetch(1'000, 5);
  EXPECT_EQ(listings.size(), 500u);
  EXPECT_EQ(page_queries().size(), 5u);
  const auto last = events.payloads().back();
  EXPECT_EQ(last["message"],
            "Trendyol ürünleri okunurken sayfa limiti doldu. 500 / 1000 kayıt alındı.");
  EXPECT_EQ(last["current"], 500);
  EXPECT_EQ(last["total"], 1000);
}

// Page numbers reach as far as 200 pages, or 20,000 products. The remaining 50 pages are read one
// after another, each through the token of the page before it, so their requests come last and in
// order: o20000 up to o24900.
TEST_F(PublishedListingImportTest, BeyondTheNumberedWindowThePagesFollowTheToken) {
  serve({.products = 25'000});
  const auto listings = fetch(25'000, std::nullopt);
  ASSERT_EQ(listings.size(), 25'000u);
  EXPECT_EQ(listings.back().title, "Ürün 24999");
  const Texts queries = page_queries();
  ASSERT_EQ(queries.size(), 250u);
  EXPECT_EQ(queries.at(200), "size=100&nextPageToken=o20000");
  EXPECT_EQ(queries.back(), "size=100&nextPageToken=o24900");
  EXPECT_EQ(events.payloads().back()["message"],
            "Trendyol ürünleri okunuyor. 25000 / 25000 kayıt alındı.");
}

// After the 200 numbered pages, 5,000 counted products are still missing and no token leads to
// them. The read fails with an error instead of returning the 20,000 as if they were complete, and
// no page 200 is tried.
TEST_F(PublishedListingImportTest, WithoutATokenThePageWindowEndsTheRead) {
  serve({.products = 25'000, .tokens = false});
  EXPECT_EQ(user_error_text([&] { fetch(25'000, std::nullopt); }),
            "Trendyol API sayfalama limiti aşıldı ve response içinde nextPageToken bulunamadı. "
            "Büyük ürün listeleri için Trendyol'un token bazlı sayfalama cevabı bekleniyor.");
  EXPECT_EQ(page_queries().size(), 200u);
}

TEST_F(PublishedListingImportTest, ProductsWithVariantsAreReadUntilTheCountedProducts) {
  // 20,100 products of two variants: the 200 numbered pages give 40,000 listings, more than the
  // count, but only 20,000 of the products; the last page is still read.
  serve({.products = 20'100, .variants = 2});
  const auto listings = fetch(20'100, std::nullopt);
  // A listing is one variant, so 20,100 products give 40,200. The total sent by the marketplace
  // counts products, so comparing it with listings would end the read one page early.
  EXPECT_EQ(listings.size(), 40'200u);
  EXPECT_EQ(listings.back().marketplace_product_id, "p20099-1");
  EXPECT_EQ(page_queries().size(), 201u);
}

// The local variant has no barcode, so nothing but the saved link can tie it to B0-0. The preview
// and the real import must both honour that link, while B0-1, which has none, waits for review in
// the preview and is created in the import.
TEST_F(PublishedListingImportTest, AVariantLinkedByHandIsMatchedAndNeverCreatedAgain) {
  serve({.products = 1, .variants = 2});
  const std::int64_t local = insert_product("Keten Elbise");
  exec(
      fmt::format("INSERT INTO product_variants (id, product_id, sku, created_at, updated_at) "
                  "VALUES (40, {}, 'EL-40', 't', 't')",
                  local));
  ok("save_published_product_manual_match", request({{"account_id", 1},
                                                     {"marketplace_product_id", "p0"},
                                                     {"barcode", "B0-0"},
                                                     {"local_product_id", local},
                                                     {"local_variant_id", 40}}));
  const auto outcomes = [](const ImportPublishedProductsResult& result) {
    Texts list;
    for (const auto& item : result.items) {
      list.push_back(fmt::format("{} {} {}", *item.barcode, item.status,
                                 item.local_variant_id ? *item.local_variant_id : 0));
    }
    return list;
  };

  EXPECT_EQ(outcomes(import(false)), (Texts{"B0-0 auto_matched 40", "B0-1 manual_review 0"}));
  const ImportPublishedProductsResult created = import(true);
  EXPECT_EQ(created.auto_matched_variants, 1u);
  EXPECT_EQ(created.created_variants, 1u);
  // The linked variant was neither created a second time nor given the marketplace's barcode; only
  // B0-1 exists as a new row.
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_variants WHERE barcode = 'B0-0'"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_variants WHERE barcode = 'B0-1'"), "1");
  // The import leaves the hand-made link's status in place, so it is still known as manual
  // afterwards.
  EXPECT_EQ(row(fmt::format("SELECT last_publish_status FROM product_marketplace_syncs WHERE "
                            "product_id = {}",
                            local)),
            "manual_matched");
}

// Six pages are shared by two tasks, and page 0 arrives well after others have finished. The
// result must be put together by page number, not by arrival, so listing k is product k
// throughout.
TEST_F(PublishedListingImportTest, PagesFinishingOutOfOrderKeepThePageOrder) {
  // Two tasks; the first page answers last.
  serve({.products = 600, .delay = [](std::size_t page) { return page == 0 ? 300ms : 0ms; }});
  const auto listings = fetch(600, std::nullopt);
  ASSERT_EQ(listings.size(), 600u);
  for (std::size_t k = 0; k < listings.size(); ++k) {
    ASSERT_EQ(listings[k].marketplace_product_id, fmt::format("p{}", k));
  }
}

TEST_F(PublishedListingImportTest, AFailingPageFailsTheRunAndNothingIsReportedAfterIt) {
  // Page 3 of 15 fails at once while pages read beside it still have 100 ms to go, so the error
  // occurs with requests open.
  serve({.products = 1'500,
         .delay = [](std::size_t page) { return page == 3 ? 0ms : 100ms; },
         .failing_page = 3});
  EXPECT_EQ(user_error_text([&] { import(true); }),
            "Pazaryeri HTTP istegi hata dondu: 500 Internal Server Error. Govde: "
            "{\"message\":\"sayfa okunamadı\"}");
  // No "process" or "done" may appear: the failure ends the run before a single product is
  // handled, and create_missing being true has no effect.
  for (const std::string& phase : phases()) EXPECT_TRUE(phase == "counts" || phase == "fetch");
  const std::size_t reported = events.events().size();
  // Three times the delay of a page, so reads still open at the failure have time to finish; if
  // one of them reported progress, the count would change.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(events.events().size(), reported) << "the pages still running report nothing";
  EXPECT_EQ(row("SELECT COUNT(*) FROM products"), "0");
}

// Three refusals, each with its own text: account id 0 means none was chosen, 9 does not exist,
// and 2 exists but belongs to another marketplace. They come before the first request and the
// first event, so a refused import leaves no trace in either.
TEST_F(PublishedListingImportTest, TheRequestIsCheckedBeforeAnythingIsRead) {
  exec(
      "INSERT INTO marketplace_accounts (id, marketplace_id, name, is_active, created_at, "
      "updated_at) VALUES (2, 2, 'Pazarama', 1, 't', 't')");
  EXPECT_EQ(user_error_text([&] {
              import_trendyol_published_products(profile().db, keyring(), progress, {0, false});
            }),
            "Yayındaki ürünleri almak için Trendyol hesabı seçilmeli.");
  EXPECT_EQ(user_error_text([&] {
              import_trendyol_published_products(profile().db, keyring(), progress, {9, false});
            }),
            "Pazaryeri hesabı bulunamadı.");
  EXPECT_EQ(user_error_text([&] {
              import_trendyol_published_products(profile().db, keyring(), progress, {2, false});
            }),
            "Yayındaki ürünleri içeri alma akışı şu an sadece Trendyol için aktif.");
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_TRUE(events.events().empty());
}

}  // namespace
}  // namespace kalvento::core::listing_import
