// The price and stock report in browser mode: a feed is imported, its prices and stock change and it
// is imported again; the report lists the changes with their counters and filters, opens a
// change's history, queues selected changes (skipped here: no product is on a marketplace) and
// shows the dashboard's band.
import { expect, test } from "vitest";
import { createFeedSource, supplierFeedSource } from "./support/feedSources";
import { feedServerSession } from "./support/feedServer";
import {
  expectTexts,
  MINIMUM_WINDOW,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
  WIDE_WINDOW,
} from "./support/page";
import { sampleProducts, SUPPLIER_FEED_PRODUCT, supplierFeed } from "./support/supplierFeed";

interface Change {
  id: number;
  change_type: string;
  status: string;
}

/** Every second product costs 10% more, every third has 3 more in stock. */
function changedFeed(): string {
  const products = sampleProducts(60, 2).map((product, index) => {
    const i = index + 1;
    return {
      ...product,
      variants: product.variants.map((variant) => ({
        ...variant,
        price: i % 2 === 0 ? Math.round(variant.price * 110) / 100 : variant.price,
        stock: i % 3 === 0 ? variant.stock + 3 : variant.stock,
      })),
    };
  });
  return supplierFeed(products, supplier.feeds.origin);
}

async function pendingChanges(extra: Record<string, unknown> = {}): Promise<Change[]> {
  return session.app.invoke<Change[]>("list_xml_price_stock_changes", {
    request: { status: "pending", limit: 300, ...extra },
  });
}

const supplier = feedServerSession((origin) => ({
  "urunler.xml": supplierFeed(sampleProducts(60, 2), origin),
}));
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  timeout: 15_000,
  async prepare(app) {
    const source = supplierFeedSource(supplier.feeds.url("urunler.xml"));
    const sourceId = await createFeedSource(app, {
      ...source,
      mappings: [...source.mappings, [`${SUPPLIER_FEED_PRODUCT}/ParaBirimi`, "currency"]],
    });
    await app.invoke("import_xml_source", { sourceId });
    supplier.feeds.setFeed("urunler.xml", changedFeed());
    await app.invoke("import_xml_source", { sourceId });
  },
});

const rows = () => session.opened.page.locator(".price-stock-entry");
const counter = (label: string) =>
  session.opened.page.locator(".metric-card", { hasText: label }).locator("strong").textContent();

test("lists the waiting changes with their counters, values and filters", async () => {
  const { page } = session.opened;
  const pending = await pendingChanges();
  expect(pending.length).toBeGreaterThan(40);
  await sidebarNav(page).getByText("Fiyat/Stok Raporu").click();
  await pageHeading(page, "XML Fiyat/Stok Raporu").waitFor();
  await expect.poll(() => rows().count()).toBe(pending.length);
  expect(await counter("Bekleyen")).toBe(String(pending.length));
  expect(await counter("Kuyrukta / Tamamlanan")).toBe("0 / 0");
  await expectTexts(rows().first(), ["Henüz gönderilmedi", "Anka XML", "Anka Toptan", "Önceki", "Yeni"]);
  expect(await page.getByLabel("XML Kaynağı").locator("option").allTextContents()).toEqual([
    "Tüm kaynaklar",
    "Anka XML / Anka Toptan",
  ]);
  await page.screenshot({ path: screenshotPath("price-stock-report-1120") });
  await page.setViewportSize(WIDE_WINDOW);
  await page.screenshot({ path: screenshotPath("price-stock-report-1440") });
  await page.setViewportSize(MINIMUM_WINDOW);

  const stockOnly = await pendingChanges({ change_type: "stock" });
  await page.getByLabel("Değişim tipi").selectOption("stock");
  await expect.poll(() => rows().count()).toBe(stockOnly.length);
  const types = await rows().locator(".col-type").allTextContents();
  expect(new Set(types)).toEqual(new Set(["Stok"]));
  await page.getByLabel("Değişim tipi").selectOption("all");
  await expect.poll(() => rows().count()).toBe(pending.length);
});

test("opens a change's history once, and closes it", async () => {
  const first = rows().first();
  await first.getByRole("button", { name: "Geçmiş" }).click();
  await expectTexts(first, [
    "Bu değişim için henüz gönderim geçmişi yok. Yeni kuyruk ve pazaryeri işlemleri burada oluşacak.",
  ]);
  await first.getByRole("button", { name: "Geçmişi Kapat" }).click();
  await first.getByRole("button", { name: "Geçmiş", exact: true }).waitFor();
});

test("queues selected changes and reports the ones without a marketplace as skipped", async () => {
  const { page } = session.opened;
  const boxes = rows().locator(".col-tick input");
  await boxes.nth(0).check();
  await boxes.nth(1).check();
  await expectTexts(page, ["2 değişim seçili"]);
  await page.getByRole("button", { name: "Fiyat + Stok Kuyruğa Al" }).click();
  await expectTexts(page, [
    "Kuyruğa Alma Sonucu",
    "2 değişim işlendi, 0 ürün etkilendi.",
    "0 job",
    "2 atlandı",
    "2 değişim incelendi, 0 ürün için 0 pazaryeri job'u kuyruğa alındı. Pazaryeri bağlantısı olmayan 2 değişim atlandı.",
    "0 değişim seçili",
  ]);
  expect(await page.locator(".price-stock-queue-items li", { hasText: "Bu ürün için pazaryeri bağlantısı yok." }).count()).toBe(2);

  const everything = await rows().count();
  await page.getByLabel("Tüm değişimleri seç").check();
  await expectTexts(page, [`${everything} değişim seçili`]);
  await page.getByLabel("Tüm değişimleri seç").uncheck();
  await expectTexts(page, ["0 değişim seçili"]);

  await page.getByLabel("Durum").selectOption("failed");
  await expectTexts(page, ["Bu filtreye uygun fiyat/stok değişimi yok."]);
  expect(await page.getByRole("button", { name: "Tekrar Kuyruğa Al" }).isDisabled()).toBe(true);
  await page.getByLabel("Durum").selectOption("pending");
});

test("opened from the dashboard, shows its band until every change is shown", async () => {
  const { page, pageErrors } = session.opened;
  await sidebarNav(page).getByText("Dashboard").click();
  await page.getByRole("button", { name: "XML Kaynakları sayfasına git" }).click();
  await expectTexts(page, [
    "Dashboard filtresi: Bekleyen fiyat/stok değişimleri",
    "Pazaryerine gönderilmeyi bekleyen XML fiyat ve stok değişimleri gösteriliyor.",
  ]);
  await page.getByRole("button", { name: "Tüm değişimleri göster" }).click();
  await page.getByText("Dashboard filtresi: Bekleyen fiyat/stok değişimleri").waitFor({ state: "detached" });
  expect(await page.getByLabel("Durum").inputValue()).toBe("all");
  expect(pageErrors).toEqual([]);
});
