import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { marketplaceId } from "./support/marketplaceAccounts";
import {
  expectTexts,
  MINIMUM_WINDOW,
  noSidewaysScroll,
  openPageSession,
  openScreen,
  screenshotPath,
} from "./support/page";

// The program reaches Trendyol's gateway through the fake marketplace on this machine, with a
// Trendyol account saved, verified and activated over IPC as the marketplaces screen does it.
/** The settings the marketplaces screen composes for a Trendyol account. */
const TRENDYOL_SETTINGS = JSON.stringify(
  {
    supplier_id: "55",
    default_cargo_company_id: "",
    default_dimensional_weight: 1,
    default_vat_rate: 20,
    catalog_mode: "live",
    submit_mode: "live",
    price_stock_mode: "live",
    batch_result_mode: "live",
    order_mode: "stub",
    invoice_submission_mode: "stub",
    auth_type: "basic",
    submit_method: "POST",
    price_stock_method: "POST",
    invoice_submission_method: "POST",
    base_url: "https://apigw.trendyol.com",
    category_path: "/integration/product/product-categories",
    brand_path: "/integration/product/brands",
    category_array_path: "categories",
    brand_array_path: "brands",
  },
  null,
  2,
);

interface SavedAccount {
  id: number;
  credentials_encrypted: string | null;
  is_active: number;
}

const marketplace = fakeMarketplaceSession({ categories: 12, brands: 25 });
const session = openPageSession({
  env: () => ({ KALVENTO_TRENDYOL_BASE_URL: marketplace.fake.baseUrl }),
  async prepare(app) {
    const trendyolId = await marketplaceId(app, "trendyol");
    const saved = await app.invoke<SavedAccount[]>("save_marketplace_account", {
      request: {
        id: null,
        marketplace_id: trendyolId,
        name: "Trendyol Mağaza",
        credentials: '{\n  "api_key": "anahtar",\n  "api_secret": "gizli"\n}',
        settings: TRENDYOL_SETTINGS,
        is_active: false,
      },
    });
    await app.invoke("test_marketplace_account", { request: { account_id: saved[0].id } });
    const activated = await app.invoke<SavedAccount[]>("save_marketplace_account", {
      request: {
        id: saved[0].id,
        marketplace_id: trendyolId,
        name: "Trendyol Mağaza",
        credentials: null,
        settings: TRENDYOL_SETTINGS,
        is_active: true,
      },
    });
    expect(activated[0]).toMatchObject({ credentials_encrypted: "local-db", is_active: 1 });
    for (const [name, brand, category_path] of [
      ["Keten Elbise", "Nike", "Giyim > Kadın > Elbise"],
      ["Koşu Ayakkabısı", "Puma", "Giyim > Ayakkabı"],
    ]) {
      await app.invoke("create_manual_product", {
        request: { name, brand, category_path, sale_price: 499, stock_quantity: 3 },
      });
    }
  },
});

const messageLine = (page: Page) => page.getByRole("status");

async function expectMessage(page: Page, text: string): Promise<void> {
  await messageLine(page).getByText(text, { exact: true }).waitFor();
}

/** A panel (a form or a list) of the screen by its heading. */
const section = (page: Page, heading: string) =>
  page.locator(".panel").filter({
    has: page.getByRole("heading", { level: 2, name: heading, exact: true }),
  });

/** The texts of a three-column list's rows, each row's cells joined by " | ". */
async function tableRows(page: Page, name: string): Promise<string[]> {
  const rows = page.getByRole("table", { name }).getByRole("row").filter({
    has: page.getByRole("cell"),
  });
  return rows.evaluateAll((elements) =>
    elements.map((row) =>
      [...row.querySelectorAll('[role="cell"]')].map((cell) => cell.textContent).join(" | "),
    ),
  );
}

test("the dashboard counts the verified Trendyol account as a connected marketplace", async () => {
  const { page } = session.opened;
  await expectTexts(page, ["1 Trendyol bağlantısı bu profilde aktif"]);
});

test("a user refreshes the Trendyol cache and maps a category, a brand, an attribute and a value", async () => {
  const { page, pageErrors } = session.opened;
  await openScreen(page, "Katalog Eşleştirme");
  const toolbar = page.locator(".catalog-toolbar");
  const summary = toolbar.locator(".catalog-toolbar-summary");
  await toolbar.getByLabel("Pazaryeri").selectOption({ label: "Trendyol" });
  await expectTexts(summary, ["Trendyol", "0 kategori, 0 marka cache kaydı"]);

  await toolbar.getByRole("button", { name: "Katalog Cache" }).click();
  await expectMessage(
    page,
    "Trendyol katalog cache güncellendi: 12 kategori, 25 marka. Adapter: trendyol, hesap #1.",
  );
  await expectTexts(summary, ["12 kategori, 25 marka cache kaydı"]);
  await expectTexts(page.getByRole("region", { name: "Katalog eşleştirme metrikleri" }), ["37"]);

  // A category target picked from the cache's suggestions, under the source the pool gives.
  const categoryForm = section(page, "Kategori Eşleştir");
  await categoryForm.getByLabel("Kaynak kategori").selectOption("Giyim > Kadın > Elbise");
  const target = categoryForm.getByLabel("Pazaryeri kategori ID / adı");
  const suggestion = categoryForm.locator("datalist option").nth(4);
  const picked = (await suggestion.getAttribute("value"))!;
  expect(await suggestion.getAttribute("label")).toContain("Kategori");
  await target.fill(picked);
  await categoryForm.getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(page, "Kategori eşleştirmesi kaydedildi.");
  expect(await target.inputValue()).toBe("");
  expect(await tableRows(page, "Kategori Eşleşmeleri")).toEqual([
    `Giyim > Kadın > Elbise | ${picked} | active`,
  ]);

  const brandForm = section(page, "Marka Eşleştir");
  await brandForm.getByLabel("Kaynak marka").selectOption("Puma");
  await brandForm.getByLabel("Pazaryeri marka ID / adı").fill("5003");
  await brandForm.getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(page, "Marka eşleştirmesi kaydedildi.");
  expect(await tableRows(page, "Marka Eşleşmeleri")).toEqual(["Puma | 5003 | approved"]);

  // The attribute form starts at the first cached leaf with its first attribute and value.
  const attributeForm = section(page, "Attribute Eşleştir");
  await attributeForm.getByLabel("Kaynak alan").selectOption({ label: "Seçenek 1" });
  expect(await attributeForm.getByLabel("Pazaryeri attribute").inputValue()).toBe("size");
  await attributeForm.getByLabel("Pazaryeri attribute").selectOption({ label: "Renk * / varyant" });
  const values = section(page, "Attribute Değerleri");
  await expect
    .poll(() => tableRows(page, "Attribute value cache"))
    .toEqual([
      "color-beyaz | Beyaz | beyaz",
      "color-kırmızı | Kırmızı | kırmızı",
      "color-mavi | Mavi | mavi",
      "color-siyah | Siyah | siyah",
    ]);
  await attributeForm.getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(page, "Attribute eşleştirmesi kaydedildi.");
  expect(await tableRows(page, "Attribute Eşleşmeleri")).toEqual([
    "Seçenek 1 | Renk | required / variant",
  ]);

  await values.getByLabel("Kaynak değer").fill("Lacivert");
  await values.getByLabel("Pazaryeri value").selectOption({ label: "Mavi" });
  await values.getByRole("button", { name: "Value Kaydet" }).click();
  await expectMessage(page, "Attribute value eşleştirmesi kaydedildi.");
  expect(await tableRows(page, "Value Eşleşmeleri")).toEqual(["Lacivert | Mavi | Renk"]);
  expect(await values.getByLabel("Kaynak değer").inputValue()).toBe("");
  await page.screenshot({ path: screenshotPath("catalog-mapping"), fullPage: true });
  await page.setViewportSize(MINIMUM_WINDOW);
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("catalog-mapping-1120") });
  await page.setViewportSize({ width: 1280, height: 820 });
  expect(pageErrors).toEqual([]);
});

test("both Trendyol pulls fill the dictionary pages", async () => {
  const { page } = session.opened;
  await openScreen(page, "Markalar");
  await page.getByRole("button", { name: "Trendyol Markalarını Güncelle" }).click();
  await expectMessage(page, "Trendyol üzerinden 25 marka güncellendi.");
  const brands = page.getByRole("table", { name: "Markalar" });
  await expectTexts(brands, ["Marka 1", "Marka 25"]);

  await openScreen(page, "Kategoriler");
  await page.getByRole("button", { name: "Trendyol Kategorilerini Güncelle" }).click();
  await expectMessage(page, "Trendyol üzerinden 12 kategori güncellendi.");
  const categories = page.getByRole("table", { name: "Kategoriler" });
  await expectTexts(categories, ["Kategori 1", "Kategori 1 > Kategori 4"]);
  await page.screenshot({ path: screenshotPath("catalog-pulled-categories"), fullPage: true });
});
