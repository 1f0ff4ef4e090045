// The field proposal on more feed shapes a seller meets: variants under option elements
// (<UrunSecenek><Secenek> with Renk and Beden, and <Secenekler><Secenek> that also carry a
// variation id), one row per variant (color and size beside the group code) and an RSS shopping
// feed (g:id, g:gtin, g:product_type). Each time colour and size land on the option values and the
// codes, stock and price on their own targets; accepting the proposal as it stands imports
// variants that carry their codes and options, under the categories the feed names.
import { expect, test } from "vitest";
import { feedServerSession } from "./support/feedServer";
import { expectTexts, MINIMUM_WINDOW, openPageSession, openScreen, screenshotPath } from "./support/page";
import {
  optionElementFeed,
  sampleProducts,
  shoppingRssFeed,
  variantRowFeed,
  variationOptionFeed,
} from "./support/supplierFeed";

const PRODUCTS = 12;
const VARIANTS = 2;
const FEED_PRODUCTS = sampleProducts(PRODUCTS, VARIANTS);

const supplier = feedServerSession((origin) => ({
  "secenekli.xml": optionElementFeed(FEED_PRODUCTS, origin),
  "satirlar.xml": variantRowFeed(FEED_PRODUCTS, origin),
  "secenekler-eslesmedi.xml": optionElementFeed(FEED_PRODUCTS, origin),
  "varyasyonlu.xml": variationOptionFeed(FEED_PRODUCTS, origin),
  "alisveris.xml": shoppingRssFeed(FEED_PRODUCTS, origin),
}));
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  timeout: 15_000,
  async prepare(app) {
    // One last level under two branches: only the feed's whole path tells them apart.
    for (const levels of [["Ayakkabı", "Erkek", "Gömlek"], ["Giyim", "Erkek", "Gömlek"]]) {
      let parentId: number | null = null;
      for (const name of levels) {
        const categories: LocalCategory[] = await app.invoke<LocalCategory[]>("save_local_category", {
          request: { parent_id: parentId, name },
        });
        parentId = categories.find((entry) => entry.name === name && entry.parent_id === parentId)!.id;
      }
    }
  },
});

const dialog = () => session.opened.page.getByRole("dialog", { name: "XML Ürün Şablonu" });
const primary = (name: string) => dialog().getByRole("button", { name, exact: true });

interface LocalCategory {
  id: number;
  parent_id: number | null;
  name: string;
}

interface Product {
  id: number;
  group_code: string | null;
  category_path: string | null;
}

interface Variant {
  external_variant_code: string | null;
  option_1_name: string | null;
  option_1_value: string | null;
  option_2_name: string | null;
  option_2_value: string | null;
  sku: string | null;
  barcode: string | null;
  stock_quantity: number;
  sale_price: number | null;
}

/** Scans a feed URL as a new source and waits for its field step. */
async function scan(supplierName: string, feed: string): Promise<void> {
  const { page } = session.opened;
  await openScreen(page, "XML Kaynakları");
  await page.getByLabel("Tedarikçi adı").fill(supplierName);
  await page.getByLabel("XML URL").fill(supplier.feeds.url(feed));
  await page.getByRole("button", { name: "XML’i Tara ve Şablon Oluştur" }).click();
  await expectTexts(dialog(), ["Alan şablonu ve simülasyon", "Import Simülasyonu"]);
}

/** The proposed feed path of each target, by the target's label. */
async function proposed(labels: readonly string[]): Promise<Record<string, string>> {
  const entries = [];
  for (const label of labels) {
    entries.push([label, await dialog().getByLabel(`${label}: XML alanı`).inputValue()]);
  }
  return Object.fromEntries(entries);
}

/** Accepts the fields, the categories and the brands as they stand, up to the options step. */
async function acceptUpToOptions(): Promise<void> {
  await dialog().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve kategori eşleşmeye geç").click();
  await expectTexts(dialog(), ["Kategori eşleştirme"]);
  await dialog().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve marka eşleşmeye geç").click();
  await expectTexts(dialog(), ["Marka eşleştirme"]);
  await dialog().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve seçenek eşleşmeye geç").click();
}

/**
 * Accepts every proposal and every catalog decision as they stand, waits for the import and
 * answers the variants of the source with that name, each checked to carry its colour and size.
 */
async function importWithOptions(sourceName: string): Promise<Variant[]> {
  await acceptUpToOptions();
  await expectTexts(dialog(), ["Seçenek eşleştirme", "Renk", "Beden"]);
  const approveOptions = dialog().getByRole("button", { name: "Tümünü Onayla" });
  if (await approveOptions.isEnabled()) await approveOptions.click();
  await primary("Eşleştirmeleri Onayla ve Kaydet").click();
  const importDialog = session.opened.page.getByRole("dialog", { name: "XML ürün aktarımı" });
  await importDialog
    .getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.")
    .waitFor({ timeout: 30_000 });
  await importDialog.getByRole("button", { name: "Kapat" }).last().click();
  const variants = await importedVariants(sourceName);
  expect(variants).toHaveLength(PRODUCTS * VARIANTS);
  for (const variant of variants) {
    expect(variant).toMatchObject({ option_1_name: "Renk", option_2_name: "Beden" });
    expect(variant.option_1_value).toMatch(/^(Kırmızı|Mavi|Siyah|Beyaz)$/);
    expect(variant.option_2_value).toMatch(/^(S|M|L|XL)$/);
  }
  return variants;
}

/** Every product imported from the source with that name. */
async function importedProducts(sourceName: string): Promise<Product[]> {
  const sources = await session.app.invoke<Array<{ id: number; name: string }>>("list_xml_sources");
  const source = sources.find((entry) => entry.name === sourceName)!;
  const products = await session.app.invoke<Product[]>("list_products", {
    request: { query: null, status: null, marketplace_status: null, xml_source_id: source.id, issue_filter: null },
  });
  expect(products).toHaveLength(PRODUCTS);
  return products;
}

/** The variants of every product imported from the source with that name. */
async function importedVariants(sourceName: string): Promise<Variant[]> {
  const products = await importedProducts(sourceName);
  const variants: Variant[] = [];
  for (const product of products) {
    variants.push(...(await session.app.invoke<Variant[]>("list_product_variants", { productId: product.id })));
  }
  return variants;
}

test("variants under option elements: colour and size are proposed as the option values", async () => {
  await scan("Secenekli Tedarik", "secenekli.xml");
  expect(
    await proposed(["Seçenek 1", "Seçenek 2", "Seçenek 1 adı", "SKU", "Barkod", "Stok", "Satış fiyatı", "Tedarikçi varyant kodu"]),
  ).toEqual({
    "Seçenek 1": "/Urunler/Urun/UrunSecenek/Secenek/Renk",
    "Seçenek 2": "/Urunler/Urun/UrunSecenek/Secenek/Beden",
    "Seçenek 1 adı": "",
    SKU: "/Urunler/Urun/UrunSecenek/Secenek/StokKodu",
    Barkod: "/Urunler/Urun/UrunSecenek/Secenek/Barkod",
    Stok: "/Urunler/Urun/UrunSecenek/Secenek/StokAdedi",
    "Satış fiyatı": "/Urunler/Urun/UrunSecenek/Secenek/SatisFiyati",
    "Tedarikçi varyant kodu": "",
  });
  await expectTexts(dialog(), ["Renk: Mavi / Beden: S"]);
  await session.opened.page.screenshot({ path: screenshotPath("feed-proposal-option-elements") });

  for (const variant of await importWithOptions("127.0.0.1 / secenekli.xml")) {
    expect(variant.sku).toMatch(/^TD-\d{5}-\d$/);
    expect(variant.barcode).toMatch(/^868\d+$/);
  }
});

test("with the option values unmapped, the options step warns instead of reading as done", async () => {
  await scan("Eksik Tedarik", "secenekler-eslesmedi.xml");
  await dialog().getByLabel("Seçenek 1: XML alanı").selectOption("");
  await dialog().getByLabel("Seçenek 2: XML alanı").selectOption("");
  await acceptUpToOptions();
  const box = dialog().locator(".catalog-decision-box");
  await expectTexts(box, ["Varyantlar var, seçenek değeri eşleştirilmedi"]);
  expect(await box.getAttribute("class")).toContain("waiting");
  expect(await dialog().getByText("Tüm seçenek kararları tamam").count()).toBe(0);
  await session.opened.page.screenshot({ path: screenshotPath("feed-options-unmapped") });
  await dialog().getByRole("button", { name: "Vazgeç" }).click();
  await dialog().waitFor({ state: "detached" });
});

test("one row per variant: color and size are proposed as the option values", async () => {
  await scan("Satir Tedarik", "satirlar.xml");
  expect(
    await proposed(["Seçenek 1", "Seçenek 2", "Seçenek 1 adı", "Grup kodu", "SKU", "Barkod", "Stok", "Satış fiyatı"]),
  ).toEqual({
    "Seçenek 1": "/products/product/color",
    "Seçenek 2": "/products/product/size",
    "Seçenek 1 adı": "",
    "Grup kodu": "/products/product/group_code",
    SKU: "/products/product/sku",
    Barkod: "/products/product/barcode",
    Stok: "/products/product/stock",
    "Satış fiyatı": "/products/product/price",
  });
  await expectTexts(dialog(), ["Satır bazlı varyant · %85", "Renk: Mavi / Beden: S"]);
  await session.opened.page.screenshot({ path: screenshotPath("feed-proposal-variant-rows") });

  for (const variant of await importWithOptions("127.0.0.1 / satirlar.xml")) {
    expect(variant.barcode).toMatch(/^867\d+$/);
  }
  expect(session.opened.pageErrors).toEqual([]);
});

/** Each product of the source sits in the category its feed names, by its product code. */
async function expectFeedCategories(sourceName: string): Promise<void> {
  const products = await importedProducts(sourceName);
  expect(Object.fromEntries(products.map((product) => [product.group_code, product.category_path]))).toEqual(
    Object.fromEntries(FEED_PRODUCTS.map((product) => [product.code, product.category])),
  );
}

/** The names of the local options, none of them named by a number or a code. */
async function localOptionNames(): Promise<string[]> {
  const options = await session.app.invoke<Array<{ name: string }>>("list_local_options");
  const names = options.map((option) => option.name).sort();
  expect(names.filter((name) => /\d/.test(name))).toEqual([]);
  return names;
}

test("a variation id under option elements is proposed as the variant code, never as an option name", async () => {
  const options = await localOptionNames();
  await scan("Varyasyonlu Tedarik", "varyasyonlu.xml");
  expect(
    await proposed(["Tedarikçi varyant kodu", "Seçenek 1 adı", "Seçenek 2 adı", "Seçenek 1", "Seçenek 2", "SKU", "Barkod"]),
  ).toEqual({
    "Tedarikçi varyant kodu": "/Urunler/Urun/Secenekler/Secenek/VaryasyonID",
    "Seçenek 1 adı": "",
    "Seçenek 2 adı": "",
    "Seçenek 1": "/Urunler/Urun/Secenekler/Secenek/Renk",
    "Seçenek 2": "/Urunler/Urun/Secenekler/Secenek/Beden",
    SKU: "/Urunler/Urun/Secenekler/Secenek/StokKodu",
    Barkod: "/Urunler/Urun/Secenekler/Secenek/Barkod",
  });
  await session.opened.page.screenshot({ path: screenshotPath("feed-proposal-variation-id") });

  for (const variant of await importWithOptions("127.0.0.1 / varyasyonlu.xml")) {
    expect(variant.external_variant_code).toMatch(/^5001\d\d$/);
    expect(variant.sku).toMatch(/^TD-\d{5}-\d$/);
    expect(variant.barcode).toMatch(/^866\d+$/);
  }
  await expectFeedCategories("127.0.0.1 / varyasyonlu.xml");
  expect(await localOptionNames()).toEqual(options);
});

test("an RSS shopping feed: g:gtin is proposed as the barcode, g:id as the SKU, g:product_type as the category", async () => {
  const options = await localOptionNames();
  await scan("Alisveris Tedarik", "alisveris.xml");
  expect(
    await proposed(["Barkod", "GTIN / EAN", "SKU", "Grup kodu", "Kategori", "Seçenek 1", "Seçenek 2", "Seçenek 1 adı"]),
  ).toEqual({
    Barkod: "/rss/channel/item/g:gtin",
    "GTIN / EAN": "",
    SKU: "/rss/channel/item/g:id",
    "Grup kodu": "/rss/channel/item/g:item_group_id",
    Kategori: "/rss/channel/item/g:product_type",
    "Seçenek 1": "/rss/channel/item/g:color",
    "Seçenek 2": "/rss/channel/item/g:size",
    "Seçenek 1 adı": "",
  });
  await session.opened.page.screenshot({ path: screenshotPath("feed-proposal-shopping-rss") });

  for (const variant of await importWithOptions("127.0.0.1 / alisveris.xml")) {
    expect(variant.sku).toMatch(/^TD-\d{5}-\d$/);
    expect(variant.barcode).toMatch(/^865\d+$/);
  }
  await expectFeedCategories("127.0.0.1 / alisveris.xml");
  expect(await localOptionNames()).toEqual(options);
  expect(session.opened.pageErrors).toEqual([]);
});
