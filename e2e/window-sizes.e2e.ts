// The screens at the window's real sizes, over a catalog larger than one answer of the product
// list: nothing runs off to the side, long lists keep their header and the sidebar in view, a
// chosen product's panels come into view, failures look like failures, dialogs and rows work from
// the keyboard, and the first frame already wears the running profile's theme.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Locator, Page } from "playwright-core";
import { launchBrowser, startApp, type RunningApp } from "./support/app";
import {
  expectTexts,
  MINIMUM_WINDOW,
  openScreen,
  pageHeading,
  screenshotPath,
  sidebarNav,
  WIDE_WINDOW,
} from "./support/page";

const CATALOG_SIZE = 240;

let app: RunningApp;
let browser: Browser;
let page: Page;
/** What the page looked like before any script of its own ran, and at the frame's first render. */
let firstPaint: { documentClass: string; shellClass: string | null };

beforeAll(async () => {
  app = await startApp();
  await app.invoke("update_profile_theme", { request: { profile_id: 1, theme_key: "rose" } });
  for (let i = 1; i <= CATALOG_SIZE; i++) {
    await app.invoke("create_manual_product", {
      request: {
        name: `Keten Gömlek Uzun Kollu Model ${i}`,
        brand: "Kalvento Tekstil",
        category_path: "Giyim > Erkek > Gömlek",
        sku: `KG-${i}`,
        sale_price: 1000 + i,
        stock_quantity: i % 9,
      },
    });
  }
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: MINIMUM_WINDOW });
  page.setDefaultTimeout(10_000);
  // Runs before the document exists: it notes the root element's class as the parser makes it,
  // before the page's deferred module script runs, and the frame's class when it first appears.
  // Written as text, so nothing of the test's own build reaches the page.
  await page.addInitScript(`
    const seen = { documentClass: null, shellClass: null };
    window.firstPaint = seen;
    new MutationObserver((_, observer) => {
      if (seen.documentClass === null && document.documentElement) {
        seen.documentClass = document.documentElement.className;
      }
      const shell = document.querySelector(".app-shell");
      if (!shell) return;
      seen.shellClass = shell.className;
      observer.disconnect();
    }).observe(document, { childList: true, subtree: true });
  `);
  await page.goto(app.url);
  await pageHeading(page, "Operasyon Merkezi").waitFor();
  firstPaint = await page.evaluate(() => (window as unknown as { firstPaint: typeof firstPaint }).firstPaint);
});

afterAll(async () => {
  await browser?.close();
  await app?.stop();
});

function openEntry(label: string, heading = label): Promise<void> {
  return openScreen(page, label, heading);
}

/** Whatever reaches past the window's right edge: the page, a table, or a control. */
async function sidewaysOverflow(): Promise<string[]> {
  return page.evaluate(() => {
    const problems: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) problems.push(`page ${root.scrollWidth}px`);
    for (const table of document.querySelectorAll<HTMLElement>("[role='table']")) {
      if (table.scrollWidth > table.clientWidth) {
        problems.push(`${table.getAttribute("aria-label")} ${table.scrollWidth}/${table.clientWidth}px`);
      }
    }
    const controls = document.querySelectorAll<HTMLElement>(
      ".workspace button, .workspace input, .workspace select, .workspace textarea, .modal-panel button",
    );
    for (const control of controls) {
      const box = control.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.left < 0 || box.right > root.clientWidth + 0.5) {
        problems.push(`${control.tagName} "${control.textContent || control.getAttribute("aria-label")}"`);
      }
    }
    return problems;
  });
}

// Every screen, reached as a user reaches it.
const SCREENS: ReadonlyArray<[string, () => Promise<void>]> = [
  ["dashboard", () => openEntry("Dashboard", "Operasyon Merkezi")],
  ["products", () => openEntry("Ürün Havuzu")],
  [
    "manual-product",
    async () => {
      await openEntry("Ürün Havuzu");
      await page.getByRole("button", { name: "Ürün Ekle" }).click();
      await pageHeading(page, "Ürün Ekle").waitFor();
    },
  ],
  ["brands", () => openEntry("Markalar")],
  ["categories", () => openEntry("Kategoriler")],
  ["options", () => openEntry("Seçenekler")],
  ["exports", () => openEntry("Dışa Aktarım")],
  ["settings-profile", () => openEntry("Ayarlar")],
  [
    "settings-sync",
    async () => {
      await openEntry("Ayarlar");
      await page.getByRole("button", { name: "Senkronizasyon" }).click();
    },
  ],
  [
    "settings-storage",
    async () => {
      await openEntry("Ayarlar");
      await page.getByRole("button", { name: "Görsel Depolama" }).click();
    },
  ],
  ["xml-sources", () => openEntry("XML Kaynakları")],
  ["price-stock", () => openEntry("Fiyat/Stok Raporu", "XML Fiyat/Stok Raporu")],
  ["publications", () => openEntry("Yayın Yönetimi")],
  ["catalog", () => openEntry("Katalog Eşleştirme")],
  ["marketplaces", () => openEntry("Pazaryerleri")],
  ["orders", () => openEntry("Siparişler")],
];

test("the first frame already wears the running profile's theme", async () => {
  expect(firstPaint.documentClass).toBe("profile-theme-rose");
  expect(firstPaint.shellClass).toBe("app-shell profile-theme-rose");
  const served = await (await fetch(app.url)).text();
  expect(served).toContain('<html class="profile-theme-rose" lang="tr">');
});

test.each([MINIMUM_WINDOW, WIDE_WINDOW])("every screen fits $width × $height without sideways scrolling", async (size) => {
  await page.setViewportSize(size);
  for (const [name, open] of SCREENS) {
    await open();
    await page.waitForTimeout(150);
    expect(await sidewaysOverflow(), name).toEqual([]);
    await page.screenshot({ path: screenshotPath(`size-${size.width}-${name}`) });
  }
  await page.setViewportSize(MINIMUM_WINDOW);
});

const productTable = () => page.getByRole("table", { name: "Normalize Ürünler" });
const productRow = (name: string) =>
  productTable().getByRole("row").filter({ has: page.getByText(name, { exact: true }) });
const listBox = () => page.locator(".product-table");

async function insideViewport(locator: Locator): Promise<boolean> {
  const box = await locator.boundingBox();
  const { width, height } = page.viewportSize()!;
  return box !== null && box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height;
}

test("a list at its cap says so, and the first row's actions are all in view", async () => {
  await openEntry("Dashboard", "Operasyon Merkezi");
  // The card gives the catalog's size, and says its other figures are the listed products'.
  const poolCard = page.locator(".dashboard-operation-card", { hasText: "Ürün Havuzu" });
  await expectTexts(poolCard, [String(CATALOG_SIZE), "Listelenen ürünlerde 200 aktif · 200 varyant"]);
  await openEntry("Ürün Havuzu");
  await expectTexts(page, [
    "200+ ürün",
    "İlk 200 ürün gösteriliyor; aramayı veya filtreleri daraltın.",
  ]);
  await expect.poll(() => page.locator(".topbar p").textContent()).toMatch(/^200\+ ürün \/ 200 varyant \//);
  const firstRow = productTable().locator(".product-row").first();
  await firstRow.waitFor();
  const actions = firstRow.locator(".col-actions button");
  expect(await actions.count()).toBe(4);
  for (const action of await actions.all()) expect(await insideViewport(action)).toBe(true);
  for (const column of ["Pazaryeri", "Durum", "İşlem"]) {
    expect(await insideViewport(productTable().getByRole("columnheader", { name: column }))).toBe(true);
  }
});

test("a long list keeps its header and the sidebar in view, and a low row brings its panels", async () => {
  await openEntry("Ürün Havuzu");
  const header = productTable().locator(".table-header");
  await listBox().evaluate((box) => box.scrollTo({ top: box.scrollHeight }));
  await expect.poll(async () => (await header.boundingBox())!.y).toBeCloseTo((await listBox().boundingBox())!.y + 1, 0);

  const low = productRow("Keten Gömlek Uzun Kollu Model 120");
  await low.locator(".col-info").click();
  expect(await low.getAttribute("aria-selected")).toBe("true");
  const panelHeading = page.getByText("Keten Gömlek Uzun Kollu Model 120 ürününün pazaryeri bağlantıları ve son işlem durumları.");
  await panelHeading.waitFor();
  await expect.poll(() => insideViewport(panelHeading), { timeout: 5_000 }).toBe(true);
  await expect.poll(() => insideViewport(low.locator(".col-product strong")), { timeout: 5_000 }).toBe(true);
  await page.screenshot({ path: screenshotPath("size-1120-products-low-row") });

  await page.evaluate(() => window.scrollTo({ top: document.documentElement.scrollHeight }));
  expect((await page.locator(".sidebar").boundingBox())!.y).toBe(0);
  // Every entry fits the shortest window, the last one included.
  expect(await insideViewport(sidebarNav(page).getByRole("button", { name: "Ayarlar" }))).toBe(true);
});

test("rows are reached and chosen from the keyboard", async () => {
  await openEntry("Ürün Havuzu");
  const selected = productTable().locator(".table-row[aria-selected='true']");
  await selected.focus();
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  const focusedName = await page.evaluate(
    () => document.activeElement?.querySelector(".col-product strong")?.textContent,
  );
  expect(focusedName).toBeTruthy();
  await page.keyboard.press("Enter");
  await expect.poll(() => selected.locator(".col-product strong").textContent()).toBe(focusedName);
  // Tab leaves the row for its own controls: the check box first.
  await page.keyboard.press("Tab");
  expect(await page.evaluate(() => (document.activeElement as HTMLInputElement).type)).toBe("checkbox");
});

test("a dialog takes the focus, keeps Tab inside, keeps its footer in view and closes on Escape", async () => {
  await openEntry("Ürün Havuzu");
  const opener = productRow("Keten Gömlek Uzun Kollu Model 205").getByRole("button", { name: "Ürünü düzenle" });
  await opener.click();
  const dialog = page.getByRole("dialog", { name: "Ürün düzenle" });
  await dialog.waitFor();
  expect(await page.evaluate(() => document.activeElement?.closest("[role='dialog']") !== null)).toBe(true);
  expect(await dialog.getByLabel("Ürün adı").evaluate((field) => field === document.activeElement)).toBe(true);
  const save = dialog.getByRole("button", { name: "Ürünü Kaydet" });
  expect(await insideViewport(save)).toBe(true);
  await page.screenshot({ path: screenshotPath("size-1120-product-edit") });

  for (let i = 0; i < 45; i++) {
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.closest("[role='dialog']") !== null)).toBe(true);
  }
  await dialog.getByLabel("Ürün adı").focus();
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Shift+Tab");
  expect(await page.evaluate(() => document.activeElement?.closest("[role='dialog']") !== null)).toBe(true);
  // The footer stays at the bottom of the dialog while the form scrolls under it.
  await dialog.locator(".product-dialog-form").evaluate((form) => form.closest(".modal-panel")!.scrollTo({ top: 0 }));
  expect(await insideViewport(save)).toBe(true);

  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  expect(await opener.evaluate((button) => button === document.activeElement)).toBe(true);
});

test("a refused command is red in a dialog's footer, and a saved one is not", async () => {
  await openEntry("Ürün Havuzu");
  const row = productRow("Keten Gömlek Uzun Kollu Model 207");
  await row.getByRole("button", { name: "Varyant ekle" }).click();
  const dialog = page.getByRole("dialog", { name: "Varyant ekle" });
  await dialog.waitFor();
  // The product's first variant has this SKU already.
  await expect.poll(() => dialog.getByLabel("Stok").inputValue()).not.toBe("");
  await dialog.getByLabel("SKU").fill("KG-207");
  await dialog.getByRole("button", { name: "Varyantı Kaydet" }).click();
  const refusal = dialog.locator(".form-message.danger[role='alert']");
  await refusal.waitFor();
  await page.screenshot({ path: screenshotPath("size-1120-variant-refused") });
  await dialog.getByLabel("SKU").fill("KG-207-B");
  await dialog.getByRole("button", { name: "Varyantı Kaydet" }).click();
  await dialog.waitFor({ state: "detached" });

  await openEntry("Markalar");
  const name = page.getByPlaceholder(/^Örn\. /);
  await name.fill("   ");
  await page.getByRole("button", { name: "Kaydet" }).click();
  await page.locator(".inline-message.danger[role='alert']").waitFor();
  await name.fill("Atölye Deri");
  await page.getByRole("button", { name: "Kaydet" }).click();
  await page.getByRole("status").getByText("Marka kaydedildi.", { exact: true }).waitFor();
  expect(await page.locator(".inline-message.danger").count()).toBe(0);
});
