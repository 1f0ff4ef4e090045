// The price and stock report when one of two marketplaces fails, in browser mode at the window's
// minimum size against the fake marketplace on this machine: a feed's price rises go to Pazarama
// and to a generic shop; Pazarama refuses every request. The report's "Hatalı" filter lists the
// changes Pazarama did not take, and queueing them again sends them to Pazarama alone.
import { expect, test } from "vitest";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { createFeedSource, supplierFeedSource } from "./support/feedSources";
import { feedServerSession } from "./support/feedServer";
import { saveMarketplaceAccount } from "./support/marketplaceAccounts";
import {
  expectTexts,
  MINIMUM_WINDOW,
  noSidewaysScroll,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";
import { profileDatabase, runSql } from "./support/sqlite";
import { sampleProducts, supplierFeed } from "./support/supplierFeed";
import type { RunningApp } from "./support/app";

const PAZARAMA_PATH = "/product/updateStockPrice";
const GENERIC_PATH = "/products/price-stock";
const PRODUCTS = 4;

const supplier = feedServerSession((origin) => ({
  "urunler.xml": supplierFeed(sampleProducts(PRODUCTS, 2), origin),
}));
const marketplace = fakeMarketplaceSession();
let changeCount = 0;

/** Every product costs 40 TL more. */
function raisedFeed(): string {
  const products = sampleProducts(PRODUCTS, 2).map((product) => ({
    ...product,
    variants: product.variants.map((variant) => ({ ...variant, price: variant.price + 40 })),
  }));
  return supplierFeed(products, supplier.feeds.origin);
}

/** Runs the due jobs until none is left, as the job panel's batch button does. */
async function runDueJobs(app: RunningApp): Promise<void> {
  for (;;) {
    const run = await app.invoke<{ processed_count: number }>("run_due_jobs", { limit: 25 });
    if (run.processed_count === 0) return;
  }
}

async function sentTo(path: string): Promise<number> {
  return (await marketplace.fake.requests()).filter((request) => request.target === path).length;
}

const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  timeout: 20_000,
  async prepare(app) {
    const settings = {
      base_url: marketplace.fake.baseUrl,
      auth_type: "basic",
      price_stock_mode: "live",
    };
    const pazarama = await saveMarketplaceAccount(app, "pazarama", "Pazarama Mağazası", settings);
    const generic = await saveMarketplaceAccount(app, "opencart", "Web Mağazası", settings);
    const sourceId = await createFeedSource(app, supplierFeedSource(supplier.feeds.url("urunler.xml")));
    await app.invoke("import_xml_source", { sourceId });

    // Every product is listed on both marketplaces and ready to send.
    const database = await profileDatabase(app);
    for (const id of [pazarama, generic]) {
      runSql(
        database,
        `INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code, created_at, updated_at)
           SELECT id, ${id}, 'kod', '2025-03-07T05:04:00+00:00', '2025-03-07T05:04:00+00:00' FROM products;
         INSERT INTO product_marketplace_readiness (marketplace_id, product_id, status, checked_at)
           SELECT ${id}, id, 'ready', '2025-03-07T05:04:00+00:00' FROM products;`,
      );
    }
    await marketplace.fake.setRoutes({
      method: "POST",
      path: PAZARAMA_PATH,
      status: 503,
      body: { message: "Servis geçici olarak kullanılamıyor" },
    });
    supplier.feeds.setFeed("urunler.xml", raisedFeed());
    await app.invoke("import_xml_source", { sourceId });
    // One attempt each, so the failure is final without waiting out the retry pauses.
    runSql(database, "UPDATE jobs SET max_attempts = 1 WHERE job_type = 'sync_price_stock'");
    await runDueJobs(app);
    changeCount = Number(runSql(database, "SELECT COUNT(*) FROM product_changes"));
  },
});

const rows = () => session.opened.page.locator(".price-stock-entry");

test("the Hatalı filter lists the changes of the marketplace that failed", async () => {
  const { page } = session.opened;
  expect(changeCount).toBe(PRODUCTS * 2);
  expect(await sentTo(GENERIC_PATH)).toBe(PRODUCTS);
  expect(await sentTo(PAZARAMA_PATH)).toBe(PRODUCTS);

  await sidebarNav(page).getByText("Fiyat/Stok Raporu").click();
  await pageHeading(page, "XML Fiyat/Stok Raporu").waitFor();
  await page.getByLabel("Durum").selectOption("failed");
  await expect.poll(() => rows().count()).toBe(changeCount);
  expect(
    await page.locator(".metric-card", { hasText: "Hatalı" }).locator("strong").textContent(),
  ).toBe(String(changeCount));
  const first = await rows().first().innerText();
  expect(first).toContain("Pazarama: hatalı");
  expect(first).toContain("Opencart: başarılı");
  expect(first).toContain("Servis geçici olarak kullanılamıyor");
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("price-stock-marketplace-failed-1120") });
});

test("queued again, the failed changes go to that marketplace alone", async () => {
  const { page, pageErrors } = session.opened;
  const app = session.app;
  await marketplace.fake.setRoutes({
    method: "POST",
    path: PAZARAMA_PATH,
    body: { message: "Fiyat/stok güncellendi." },
  });
  await page.getByLabel("Tüm değişimleri seç").check();
  await page.getByRole("button", { name: "Tekrar Kuyruğa Al" }).click();
  await expectTexts(page, [
    `${changeCount} değişim incelendi, ${PRODUCTS} ürün için ${PRODUCTS} pazaryeri job'u kuyruğa alındı.`,
  ]);
  await runDueJobs(app);
  expect(await sentTo(GENERIC_PATH)).toBe(PRODUCTS);
  expect(await sentTo(PAZARAMA_PATH)).toBe(PRODUCTS * 2);

  await page.getByRole("button", { name: "Yenile" }).click();
  await expectTexts(page, ["Bu filtreye uygun fiyat/stok değişimi yok."]);
  await page.getByLabel("Durum").selectOption("completed");
  await expect.poll(() => rows().count()).toBe(changeCount);
  await page.screenshot({ path: screenshotPath("price-stock-marketplace-retried-1120") });
  expect(pageErrors).toEqual([]);
});
