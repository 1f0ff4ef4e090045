import { expect, test } from "vitest";
import {
  expectTexts,
  MINIMUM_WINDOW,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";

const session = openPageSession();

const SEEDS = [
  {
    name: "Keten Gömlek",
    brand: "Kalvento Tekstil",
    category_path: "Giyim > Gömlek",
    option_1_name: "Renk",
    option_1_value: "Beyaz",
    sku: "KG-1",
    sale_price: 1249.9,
    stock_quantity: 12,
  },
  { name: "Deri Cüzdan", brand: "Atölye", sku: "DC-1", sale_price: 450, stock_quantity: 3 },
  { name: "Seramik Kupa", sku: "SK-1", sale_price: 89.5, stock_quantity: 0 },
];

const table = () => session.opened.page.getByRole("table", { name: "Normalize Ürünler" });
const productRow = (name: string) => table().getByRole("row").filter({ hasText: name });

async function listedNames(): Promise<string[]> {
  return table().locator(".product-name-cell > strong").allTextContents();
}

async function waitForNames(names: string[]): Promise<void> {
  await expect.poll(listedNames, { timeout: 10_000 }).toEqual(names);
}

test("the pool lists the seeded products with their totals", async () => {
  for (const seed of SEEDS) {
    await session.app.invoke("create_manual_product", { request: seed });
  }
  const { page } = session.opened;
  await sidebarNav(page).getByRole("button", { name: "Ürün Havuzu" }).click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  await waitForNames(["Seramik Kupa", "Deri Cüzdan", "Keten Gömlek"]);
  await expectTexts(page, ["3 ürün / 3 varyant / 15 stok", "3 ürün", "0 seçili"]);
  await expectTexts(productRow("Keten Gömlek"), [
    "Kalvento Tekstil",
    "Giyim > Gömlek",
    "1.249,90 TL",
    "Pazaryerine çıkmadı",
    "Aktif",
  ]);
  expect(await productRow("Seramik Kupa").locator(".product-stock.danger").textContent()).toBe("0");
  expect(await productRow("Deri Cüzdan").locator(".product-stock.warning").textContent()).toBe("3");
  await page.screenshot({ path: screenshotPath("products-list"), fullPage: true });
});

test("the search and status filters narrow the list as they change", async () => {
  const { page } = session.opened;
  const search = page.getByPlaceholder("Ürün, marka, kategori, tedarikçi veya kod");
  await search.fill("Deri");
  await waitForNames(["Deri Cüzdan"]);
  await search.fill("Atölye");
  await waitForNames(["Deri Cüzdan"]);
  await search.fill("");
  await page.getByLabel("Durum").selectOption("passive");
  await table().getByText("Arama veya filtrelerle eşleşen ürün yok.").waitFor();
  await page.getByLabel("Durum").selectOption("");
  await waitForNames(["Seramik Kupa", "Deri Cüzdan", "Keten Gömlek"]);
});

test("a selected product shows its panels, which report what they could not read", async () => {
  const { page } = session.opened;
  await productRow("Keten Gömlek").getByText("Giyim > Gömlek").click();
  await expectTexts(page, [
    "Keten Gömlek ürününün pazaryeri bağlantıları ve son işlem durumları.",
    "Keten Gömlek için kuyruğa alınan son fiyat/stok ve batch kontrol işlemleri.",
  ]);
  // The publication records come from a subsystem that may not be built yet; the panel says so
  // in its own line, or shows that there is no record.
  await page
    .getByText(/^Pazaryeri yayınları okunamadı: |^Bu ürün henüz hiçbir pazaryerine bağlı değil\.$/)
    .first()
    .waitFor();
  expect(await productRow("Keten Gömlek").getAttribute("aria-selected")).toBe("true");
  await page.screenshot({ path: screenshotPath("products-selected"), fullPage: true });
});

test("the edit dialog opens filled, saves the product and its first variant", async () => {
  const { page } = session.opened;
  await productRow("Keten Gömlek").getByRole("button", { name: "Ürünü düzenle" }).click();
  const dialog = page.getByRole("dialog", { name: "Ürün düzenle" });
  await dialog.waitFor();
  await expect.poll(() => dialog.getByLabel("SKU").inputValue()).toBe("KG-1");
  expect(await dialog.getByLabel("Ürün adı").inputValue()).toBe("Keten Gömlek");
  expect(await dialog.getByLabel("Satış fiyatı").inputValue()).toBe("1.249,90");
  expect(await dialog.getByLabel("Stok").inputValue()).toBe("12");
  await dialog.getByLabel("Ürün adı").fill("Keten Gömlek Beyaz");
  await dialog.getByLabel("Satış fiyatı").fill("1399,5");
  await dialog.getByLabel("Stok").fill("20");
  await dialog.getByLabel("Alış fiyatı").click();
  expect(await dialog.getByLabel("Satış fiyatı").inputValue()).toBe("1.399,50");
  await dialog.getByPlaceholder("https://...").fill("https://cdn.example.com/gomlek.jpg");
  await page.screenshot({ path: screenshotPath("products-edit") });
  await dialog.getByRole("button", { name: "Ürünü Kaydet" }).click();
  await dialog.waitFor({ state: "detached" });
  await waitForNames(["Keten Gömlek Beyaz", "Seramik Kupa", "Deri Cüzdan"]);
  await expectTexts(productRow("Keten Gömlek Beyaz"), ["1.399,50 TL", "20"]);
  await expectTexts(page, ["3 ürün / 3 varyant / 23 stok"]);
  const image = await session.app.invoke<string | null>("get_primary_product_image", {
    productId: Number((await session.app.invoke<Array<{ id: number; name: string }>>("list_products", {}))
      .find((product) => product.name === "Keten Gömlek Beyaz")!.id),
  });
  expect(image).toBe("https://cdn.example.com/gomlek.jpg");
});

test("a variant added from the row starts from the first one's sales data", async () => {
  const { page } = session.opened;
  await productRow("Keten Gömlek Beyaz").getByRole("button", { name: "Varyant ekle" }).click();
  const dialog = page.getByRole("dialog", { name: "Varyant ekle" });
  await dialog.getByRole("heading", { name: "Varyant Ekle" }).waitFor();
  await expect.poll(() => dialog.getByLabel("Stok").inputValue()).toBe("20");
  expect(await dialog.getByLabel("Satış fiyatı").inputValue()).toBe("1.399,50");
  expect(await dialog.getByLabel("SKU").inputValue()).toBe("");
  await dialog.getByLabel("SKU").fill("KG-2");
  await dialog.getByLabel("Renk").fill("Siyah");
  await dialog.getByLabel("Stok").fill("5");
  await dialog.getByRole("button", { name: "Varyantı Kaydet" }).click();
  await dialog.waitFor({ state: "detached" });
  await expectTexts(page, ["3 ürün / 4 varyant / 28 stok"]);
});

test("the variant list shows the product's variants", async () => {
  const { page } = session.opened;
  await productRow("Keten Gömlek Beyaz").getByRole("button", { name: "Varyantları göster" }).click();
  const dialog = page.getByRole("dialog", { name: "Varyantlar" });
  await expectTexts(dialog.getByRole("row").filter({ hasText: "KG-1" }), [
    "Renk: Beyaz",
    "20",
    "1.399,50 TL",
    "Aktif",
    "Düzenle",
  ]);
  await expectTexts(dialog.getByRole("row").filter({ hasText: "KG-2" }), ["Renk: Siyah", "5"]);
  await page.screenshot({ path: screenshotPath("products-variants") });
  await dialog.getByRole("button", { name: "Kapat" }).click();
  await dialog.waitFor({ state: "detached" });
});

test("a variant opened for editing is titled so, and its image file chooser is reached by keyboard", async () => {
  const { page } = session.opened;
  await productRow("Keten Gömlek Beyaz").getByRole("button", { name: "Varyantları göster" }).click();
  const list = page.getByRole("dialog", { name: "Varyantlar" });
  await list.getByRole("row").filter({ hasText: "KG-2" }).getByRole("button", { name: "Düzenle" }).click();
  const dialog = page.getByRole("dialog", { name: "Varyant Düzenle", exact: true });
  await dialog.getByRole("heading", { name: "Varyant Düzenle" }).waitFor();
  await dialog.getByPlaceholder("https://...").focus();
  await page.keyboard.press("Tab");
  expect(await page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.type)).toBe("file");
  await page.setViewportSize(MINIMUM_WINDOW);
  await page.screenshot({ path: screenshotPath("products-variant-edit-1120") });
  await page.setViewportSize({ width: 1280, height: 820 });
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  // Escape closed only the editor; the list it was opened from is still there.
  expect(await list.isVisible()).toBe(true);
  await list.getByRole("button", { name: "Kapat" }).click();
  await list.waitFor({ state: "detached" });
});

test("deleting two ticked products asks first, then reports the count", async () => {
  const { page, pageErrors } = session.opened;
  await page.getByRole("checkbox", { name: "Seramik Kupa seç" }).check();
  await page.getByRole("checkbox", { name: "Deri Cüzdan seç" }).check();
  await expectTexts(page, ["2 seçili"]);
  await page.getByRole("button", { name: "2 Ürünü Sil" }).click();
  const dialog = page.getByRole("dialog", { name: "Ürün Sil" });
  await expectTexts(dialog, [
    "2 ürün ve bağlı varyantları silinecek.",
    "Bu işlem ürün havuzundaki ürün, varyant, görsel ve pazaryeri hazırlık kayıtlarını kaldırır.",
  ]);
  await page.screenshot({ path: screenshotPath("products-delete") });
  await dialog.getByRole("button", { name: "Sil", exact: true }).click();
  await dialog.waitFor({ state: "detached" });
  await expectTexts(page, ["2 ürün silindi.", "0 seçili", "1 ürün / 2 varyant / 25 stok"]);
  await waitForNames(["Keten Gömlek Beyaz"]);
  expect(await page.getByRole("button", { name: "Seçileni Sil" }).isDisabled()).toBe(true);
  await page.screenshot({ path: screenshotPath("products-after-delete"), fullPage: true });
  expect(pageErrors).toEqual([]);
});
