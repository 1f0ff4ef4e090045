// A seller with thousands of products at the window's minimum size: start-up reads every list
// once; the pool's search reads the product list alone, once for each text the typing settles on,
// also with the automatic worker on; a product added by hand shows in the pool whatever search was
// left set; the dashboard gives the catalog's real size and the feed sources the sources screen
// lists; and the export screen says which search it applies.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page, Request } from "playwright-core";
import { createFeedSource, supplierFeedSource } from "./support/feedSources";
import { feedServerSession } from "./support/feedServer";
import { jobPanel } from "./support/jobs";
import {
  expectTexts,
  MINIMUM_WINDOW,
  openPageSession,
  openScreen,
  pageHeading,
  screenshotPath,
} from "./support/page";
import { sampleProducts, supplierFeed } from "./support/supplierFeed";

const PRODUCTS = 3000;
// How long the pool's filters rest before the list reloads (the product list's own delay).
const FILTER_REST_MS = 300;

const supplier = feedServerSession((origin) => ({
  "urunler.xml": supplierFeed(sampleProducts(PRODUCTS, 1), origin),
}));
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  timeout: 15_000,
  setupTimeout: 180_000,
  async prepare(app) {
    const sourceId = await createFeedSource(app, supplierFeedSource(supplier.feeds.url("urunler.xml")));
    await app.invoke("import_xml_source", { sourceId });
  },
});

interface SentCommand {
  command: string;
  args: { request?: { query?: string | null } };
}

let page: Page;
const sent: SentCommand[] = [];
const pending = new Set<Request>();

/** The commands sent from `from` on, by name. */
const commandsSince = (from: number) => sent.slice(from).map((call) => call.command);

/**
 * Waits until every command the page sent is answered and the page has handled the answers: the
 * page's own tasks queued before two message round trips have run by then, whether or not its
 * clock is paused, and anything they sent is waited for too.
 */
async function settled(): Promise<void> {
  await expect.poll(() => pending.size).toBe(0);
  for (let round = 0; round < 2; round++) {
    await page.evaluate(
      () =>
        new Promise<void>((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve();
          channel.port2.postMessage(null);
        }),
    );
  }
  await expect.poll(() => pending.size).toBe(0);
}

const productTable = () => page.getByRole("table", { name: "Normalize Ürünler" });
const searchField = () => page.getByPlaceholder("Ürün, marka, kategori, tedarikçi veya kod");

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: MINIMUM_WINDOW });
  page.setDefaultTimeout(15_000);
  // The page's time moves only as a test moves it while paused, however long the machine takes.
  await page.clock.install();
  page.on("request", (request) => {
    const command = /\/ipc\/([^/?]+)/.exec(request.url())?.[1];
    if (!command) return;
    pending.add(request);
    sent.push({ command, args: (request.postDataJSON() ?? {}) as SentCommand["args"] });
  });
  page.on("requestfinished", (request) => pending.delete(request));
  page.on("requestfailed", (request) => pending.delete(request));
});

afterAll(async () => {
  await page?.close();
});

test("start-up reads every list once, and the dashboard counts the whole catalog", async () => {
  await page.goto(session.app.url);
  await pageHeading(page, "Operasyon Merkezi").waitFor();
  await expectTexts(page, ["3.000 ürün bu profilde yönetiliyor.", "1 aktif XML kaynağı var."]);
  await settled();
  const times = new Map<string, number>();
  for (const command of commandsSince(0)) times.set(command, (times.get(command) ?? 0) + 1);
  expect([...times].filter(([, count]) => count > 1)).toEqual([]);
  for (const command of ["list_products", "list_xml_sources", "orders_invoices_overview", "list_source_brands"]) {
    expect(times.get(command), command).toBe(1);
  }
  const profileTile = page.locator(".dashboard-profile-metrics div").filter({ hasText: "Ürün" });
  expect(await profileTile.locator("dd").textContent()).toBe("3.000");
  await page.screenshot({ path: screenshotPath("pool-loads-dashboard"), fullPage: true });
});

test("typing a search reads the product list alone, once per settled text, with the worker on", async () => {
  await openScreen(page, "XML Kaynakları");
  await jobPanel(page).getByRole("checkbox", { name: "Otomatik Worker" }).check();
  await openScreen(page, "Ürün Havuzu");
  await expectTexts(page, ["İlk 200 ürün gösteriliyor; aramayı veya filtreleri daraltın."]);
  await settled();

  // Paused a little ahead: the worker's first tick ran when it was switched on, its next one is
  // 30 seconds away.
  await page.clock.pauseAt(Date.now() + 1_000);
  await settled();
  const from = sent.length;
  await searchField().pressSequentially("Ürün 1999");
  expect(commandsSince(from)).toEqual([]);
  await page.clock.runFor(FILTER_REST_MS);
  await productTable().getByText("Marka Yıldız Ürün 1999 Şık & Rahat", { exact: true }).waitFor();
  await settled();
  expect(sent.slice(from).map(({ command, args }) => [command, args.request?.query])).toEqual([
    ["list_products", "Ürün 1999"],
  ]);

  // One more letter is one more settled text; a letter typed and taken back before the search
  // rests asks for the list already shown.
  await searchField().press("5");
  await page.clock.runFor(FILTER_REST_MS);
  await productTable().getByText("Arama veya filtrelerle eşleşen ürün yok.").waitFor();
  await searchField().press("Backspace");
  await searchField().press("9");
  await searchField().press("Backspace");
  await page.clock.runFor(FILTER_REST_MS);
  await settled();
  expect(sent.slice(from).map(({ command, args }) => [command, args.request?.query])).toEqual([
    ["list_products", "Ürün 1999"],
    ["list_products", "Ürün 19995"],
    ["list_products", "Ürün 1999"],
  ]);
  await page.clock.resume();
  await page.screenshot({ path: screenshotPath("pool-loads-search"), fullPage: true });
});

test("a product added by hand shows in the pool whatever search was left set", async () => {
  await searchField().fill("zzz-yok");
  await productTable().getByText("Arama veya filtrelerle eşleşen ürün yok.").waitFor();
  await page.getByRole("button", { name: "Ürün Ekle" }).click();
  await pageHeading(page, "Ürün Ekle").waitFor();
  await page.getByLabel("Ürün adı").fill("Yeni Keten Pantolon");
  await page.getByLabel("Satış fiyatı").fill("749,90");
  await page.getByLabel("Stok", { exact: true }).fill("4");
  await page.getByRole("button", { name: "Ürün Ekle" }).click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  const row = productTable().locator(".product-row").first();
  await row.getByText("Yeni Keten Pantolon", { exact: true }).waitFor();
  expect(await row.getAttribute("aria-selected")).toBe("true");
  expect(await searchField().inputValue()).toBe("");
  await page.screenshot({ path: screenshotPath("pool-loads-added"), fullPage: true });
});

test("the dashboard counts the new product and not the manual source", async () => {
  await openScreen(page, "Dashboard", "Operasyon Merkezi");
  await expectTexts(page, ["3.001 ürün bu profilde yönetiliyor.", "1 aktif XML kaynağı var."]);
  const sourcesCard = page.locator(".dashboard-operation-card").filter({ hasText: "XML Kaynakları" });
  expect(await sourcesCard.locator("strong").textContent()).toBe("1");
  await page.screenshot({ path: screenshotPath("pool-loads-dashboard-added"), fullPage: true });
});

test("the export screen names the pool's search it applies, and the export keeps it", async () => {
  await openScreen(page, "Ürün Havuzu");
  await searchField().fill("Ürün 1999");
  await openScreen(page, "Dışa Aktarım");
  await expectTexts(page, ["Ürün Havuzu ile ortak filtre uygulanır: “Ürün 1999” araması."]);
  await page.getByRole("button", { name: "CSV dışa aktar" }).click();
  await expectTexts(page, ["1 satır CSV dosyasına aktarıldı.", "“Ürün 1999” araması"]);
  await page.screenshot({ path: screenshotPath("pool-loads-export-filtered"), fullPage: true });
  await page.getByRole("button", { name: "Filtreyi temizle" }).click();
  await expectTexts(page, ["Filtre yok: bütün ürünler dışa aktarılır."]);
  await page.getByRole("button", { name: "CSV dışa aktar" }).click();
  await expectTexts(page, ["3001 satır CSV dosyasına aktarıldı."]);
  await openScreen(page, "Ürün Havuzu");
  expect(await searchField().inputValue()).toBe("");
});
