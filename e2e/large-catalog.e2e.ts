// A seller with 2,000 products and a Trendyol catalog of 520 categories and 520 brands: every list
// that stops at its cap says what it holds and how the rest is reached, and a category mapping
// saved while the mapping lists are still being read shows at once and stays.
import { beforeAll, expect, test } from "vitest";
import type { Request } from "playwright-core";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { createFeedSource, supplierFeedSource } from "./support/feedSources";
import { feedServerSession } from "./support/feedServer";
import { saveTrendyolAccount } from "./support/marketplaceAccounts";
import {
  expectMessage,
  expectTexts,
  MINIMUM_WINDOW,
  openPageSession,
  openScreen,
  pageHeading,
  screenshotPath,
} from "./support/page";
import { openPublications, openTrendyolTab } from "./support/publishing";
import { sampleProducts, supplierFeed } from "./support/supplierFeed";

const PRODUCTS = 2000;
const CACHE_ENTRIES = 520;
const RECENT_REACH =
  "daha eski bir ürün, Ürün Havuzu’nda kaydedildiğinde veya XML’den güncellendiğinde listeye girer.";

const pendingIpc = new Set<Request>();

const marketplace = fakeMarketplaceSession({ categories: CACHE_ENTRIES, brands: CACHE_ENTRIES });
const supplier = feedServerSession((origin) => ({
  "urunler.xml": supplierFeed(sampleProducts(PRODUCTS, 1), origin),
}));
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  timeout: 15_000,
  setupTimeout: 120_000,
  env: () => ({ KALVENTO_TRENDYOL_BASE_URL: marketplace.fake.baseUrl }),
  async prepare(app) {
    await saveTrendyolAccount(app, {
      base_url: "https://apigw.trendyol.com",
      category_path: "/integration/product/product-categories",
      brand_path: "/integration/product/brands",
      category_array_path: "categories",
      brand_array_path: "brands",
    });
    const sourceId = await createFeedSource(app, supplierFeedSource(supplier.feeds.url("urunler.xml")));
    await app.invoke("import_xml_source", { sourceId });
  },
});

beforeAll(() => {
  // Holds the commands the page has sent and not yet seen answered.
  const { page } = session.opened;
  page.on("request", (request) => {
    if (request.url().includes("/ipc/")) pendingIpc.add(request);
  });
  page.on("requestfinished", (request) => pendingIpc.delete(request));
  page.on("requestfailed", (request) => pendingIpc.delete(request));
});

/** Waits until every command the page sent has been answered. */
async function commandsSettled(): Promise<void> {
  await expect.poll(() => pendingIpc.size).toBe(0);
}

test("publication management says it shows the newest 200 products and how to reach the rest", async () => {
  const { page } = session.opened;
  await openPublications(page);
  await expectTexts(page, [`En yeni 200 ürün gösteriliyor; ${RECENT_REACH}`]);
  await page.screenshot({ path: screenshotPath("capped-publications") });
});

test("a refused send lists the product's gaps, each with the way to its fix", async () => {
  const { page } = session.opened;
  const row = page.locator(".publication-matrix tbody tr").filter({ hasText: "Ürün 2000 Şık & Rahat" });
  await row.getByRole("button", { name: "Gönder", exact: true }).click();
  const line = page.getByRole("alert").filter({ hasText: "Ürün gönderime hazır değil:" });
  await expectTexts(line, [
    "Ürün gönderime hazır değil:",
    "Pazaryeri kategori eşleşmesi eksik.",
    "Katalog Eşleştirme ekranında en uç Trendyol kategorisini eşleştirin.",
  ]);
  expect(await line.textContent()).not.toContain("[");
  expect(await line.getByRole("listitem").count()).toBeGreaterThan(1);
  await line.scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath("publication-refusal") });
  await line.getByRole("button", { name: "Katalog Eşleştirme’ye Git" }).first().click();
  await pageHeading(page, "Katalog Eşleştirme").waitFor();
});

test("the product pool's totals say they count the listed products only", async () => {
  const { page } = session.opened;
  await openScreen(page, "Ürün Havuzu");
  await expectTexts(page, [
    "200+ ürün / 200 varyant / " +
      (await session.app.invoke<Array<{ total_stock: number }>>("list_products", { request: {} }))
        .reduce((total, product) => total + product.total_stock, 0) +
      " stok (varyant ve stok, listelenen 200 ürünün toplamı)",
  ]);
  await page.screenshot({ path: screenshotPath("capped-product-pool") });
});

test("the readiness check says it checked the newest 2.000 products; a gap counted zero times is not an alarm", async () => {
  const { page } = session.opened;
  await openTrendyolTab(page, "Gönderim Hazırlığı");
  await page
    .getByText(`En yeni 2.000 ürün kontrol edildi; ${RECENT_REACH}`, { exact: true })
    .waitFor({ timeout: 90_000 });
  const tile = (label: string) =>
    page
      .getByRole("region", { name: "Gönderim hazırlığı özeti" })
      .locator(".product-readiness-stat")
      .filter({ hasText: label });
  expect(await tile("Görsel eksik").locator("strong").textContent()).toBe("0");
  expect(await tile("Görsel eksik").getAttribute("class")).toBe("product-readiness-stat neutral");
  expect(await tile("Blokeli ürün").locator("strong").textContent()).toBe("2.000");
  expect(await tile("Blokeli ürün").getAttribute("class")).toBe("product-readiness-stat danger");
  await page.screenshot({ path: screenshotPath("capped-readiness") });
});

test("the mapping screen says its suggestions hold the first 500 categories and brands", async () => {
  const { page } = session.opened;
  await openScreen(page, "Katalog Eşleştirme");
  const toolbar = page.locator(".catalog-toolbar");
  await toolbar.getByLabel("Pazaryeri").selectOption({ label: "Trendyol" });
  await toolbar.getByRole("button", { name: "Katalog Cache" }).click();
  await expectMessage(
    page,
    `Trendyol katalog cache güncellendi: ${CACHE_ENTRIES} kategori, ${CACHE_ENTRIES} marka. Adapter: trendyol, hesap #1.`,
  );
  await expectTexts(page, [
    "İlk 500 kategori (yola göre) gösteriliyor; önerilerde olmayan bir kategorinin pazaryeri ID’sini elle yazın.",
    "İlk 500 marka (ada göre) gösteriliyor; önerilerde olmayan bir markanın pazaryeri ID’sini elle yazın.",
  ]);
  await page.screenshot({ path: screenshotPath("capped-catalog-mapping") });
});

test("a category mapping saved while the lists are still being read shows at once and stays", async () => {
  const { page } = session.opened;
  const categoryForm = page.locator(".panel").filter({
    has: page.getByRole("heading", { level: 2, name: "Kategori Eşleştir", exact: true }),
  });
  await categoryForm.getByLabel("Kaynak kategori").selectOption("Giyim > Kadın > Tişört");
  // Typing the target starts a read of every mapping list; the save is pressed at once.
  await categoryForm.getByLabel("Pazaryeri kategori ID / adı").fill("1001");
  await categoryForm.getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(page, "Kategori eşleştirmesi kaydedildi.");
  const rows = page.getByRole("table", { name: "Kategori Eşleşmeleri" }).getByRole("row");
  await rows.filter({ hasText: "Giyim > Kadın > Tişört" }).waitFor();
  await commandsSettled();
  expect(await rows.filter({ hasText: "Giyim > Kadın > Tişört" }).count()).toBe(1);
  expect(session.opened.pageErrors).toEqual([]);
});
