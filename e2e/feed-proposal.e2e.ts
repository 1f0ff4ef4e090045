// The field proposal on more feed shapes a seller meets: variants under option elements
// (<UrunSecenek><Secenek> with Renk and Beden, and <Secenekler><Secenek> that also carry a
// variation id), one row per variant (color and size beside the group code, or Renk and Beden or
// Numara beside the row's own UrunKodu and its GrupKodu), an RSS shopping feed (g:id, g:gtin,
// g:product_type), a web shop's export with <variations>, children's sizes as <Ozellik> name and
// value pairs, and a dealer's feed with the price with and without VAT. Each time the options
// land on the option values and the codes, stock and price on their own targets; accepting the
// proposal as it stands imports variants that carry their codes and options, under the categories
// the feed names.
import { expect, test } from "vitest";
import { feedServerSession } from "./support/feedServer";
import { expectTexts, MINIMUM_WINDOW, openPageSession, openScreen, screenshotPath } from "./support/page";
import { profileDatabase, runSql } from "./support/sqlite";
import {
  CHILD_SIZES,
  dealerFeed,
  type FeedProduct,
  isShoe,
  optionElementFeed,
  priceWithoutVat,
  sampleProducts,
  shoeSize,
  shoppingRssFeed,
  sizePairFeed,
  variantCodeRowFeed,
  variantRowFeed,
  variationOptionFeed,
  webShopFeed,
} from "./support/supplierFeed";

const PRODUCTS = 12;
const VARIANTS = 2;
const FEED_PRODUCTS = sampleProducts(PRODUCTS, VARIANTS);
// A web shop's products have two to four variations each.
const SHOP_PRODUCTS = sampleProducts(8, 4).map((product, i) => ({
  ...product,
  variants: product.variants.slice(0, 2 + (i % 3)),
}));

const supplier = feedServerSession((origin) => ({
  "secenekli.xml": optionElementFeed(FEED_PRODUCTS, origin),
  "satirlar.xml": variantRowFeed(FEED_PRODUCTS, origin),
  "secenekler-eslesmedi.xml": optionElementFeed(FEED_PRODUCTS, origin),
  "varyasyonlu.xml": variationOptionFeed(FEED_PRODUCTS, origin),
  "alisveris.xml": shoppingRssFeed(FEED_PRODUCTS, origin),
  "magaza.xml": webShopFeed(SHOP_PRODUCTS, origin),
  "cocuk-beden.xml": sizePairFeed(FEED_PRODUCTS, origin),
  "urun-satirlari.xml": variantCodeRowFeed(FEED_PRODUCTS, origin),
  "bayi.xml": dealerFeed(FEED_PRODUCTS, origin),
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
  name: string;
  group_code: string | null;
  category_path: string | null;
}

interface Variant {
  external_variant_code: string | null;
  option_1_name: string | null;
  option_1_value: string | null;
  option_2_name: string | null;
  option_2_value: string | null;
  option_3_name: string | null;
  option_3_value: string | null;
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
    entries.push([label, await dialog().getByLabel(`${label}: XML alanı`, { exact: true }).inputValue()]);
  }
  return Object.fromEntries(entries);
}

/** Approves everything the step shows; a step with nothing to decide (a feed without brands) has it done. */
async function approveAll(): Promise<void> {
  const approve = dialog().getByRole("button", { name: "Tümünü Onayla" });
  if (await approve.isEnabled()) await approve.click();
}

/** Accepts the fields, the categories and the brands as they stand, up to the options step. */
async function acceptUpToOptions(): Promise<void> {
  await dialog().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve kategori eşleşmeye geç").click();
  await expectTexts(dialog(), ["Kategori eşleştirme"]);
  await approveAll();
  await primary("Onayla ve marka eşleşmeye geç").click();
  await expectTexts(dialog(), ["Marka eşleştirme"]);
  await approveAll();
  await primary("Onayla ve seçenek eşleşmeye geç").click();
}

/** Approves every option at the options step, saves the decisions and waits for the import. */
async function approveOptionsAndImport(): Promise<void> {
  await approveAll();
  await primary("Eşleştirmeleri Onayla ve Kaydet").click();
  const importDialog = session.opened.page.getByRole("dialog", { name: "XML ürün aktarımı" });
  await importDialog
    .getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.")
    .waitFor({ timeout: 30_000 });
  await importDialog.getByRole("button", { name: "Kapat" }).last().click();
}

/**
 * Accepts every proposal and every catalog decision as they stand, waits for the import and
 * answers the variants of the source with that name, each checked to carry its colour and size.
 */
async function importWithOptions(sourceName: string): Promise<Variant[]> {
  await acceptUpToOptions();
  await expectTexts(dialog(), ["Seçenek eşleştirme", "Renk", "Beden"]);
  await approveOptionsAndImport();
  const variants = await importedVariants(sourceName);
  expect(variants).toHaveLength(PRODUCTS * VARIANTS);
  for (const variant of variants) {
    expect(variant).toMatchObject({ option_1_name: "Renk", option_2_name: "Beden" });
    expect(variant.option_1_value).toMatch(/^(Kırmızı|Mavi|Siyah|Beyaz)$/);
    expect(variant.option_2_value).toMatch(/^(S|M|L|XL)$/);
  }
  return variants;
}

async function sourceId(sourceName: string): Promise<number> {
  const sources = await session.app.invoke<Array<{ id: number; name: string }>>("list_xml_sources");
  return sources.find((entry) => entry.name === sourceName)!.id;
}

/** Every product imported from the source with that name, checked to be as many as it sent. */
async function importedProducts(sourceName: string, count = PRODUCTS): Promise<Product[]> {
  const products = await session.app.invoke<Product[]>("list_products", {
    request: {
      query: null,
      status: null,
      marketplace_status: null,
      xml_source_id: await sourceId(sourceName),
      issue_filter: null,
    },
  });
  expect(products).toHaveLength(count);
  return products;
}

/** The variants of every product imported from the source with that name. */
async function importedVariants(sourceName: string, count = PRODUCTS): Promise<Variant[]> {
  const products = await importedProducts(sourceName, count);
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

/** The variants of each product imported from the source, by product name, in SKU order. */
async function variantsByProduct(sourceName: string, count: number): Promise<Map<string, Variant[]>> {
  const byProduct = new Map<string, Variant[]>();
  for (const product of await importedProducts(sourceName, count)) {
    const variants = await session.app.invoke<Variant[]>("list_product_variants", { productId: product.id });
    byProduct.set(product.name, variants.sort((a, b) => (a.sku ?? "").localeCompare(b.sku ?? "")));
  }
  return byProduct;
}

/** The product images of the source's products, by product name, in their order. */
async function productImages(sourceName: string): Promise<Record<string, string[]>> {
  const rows = runSql(
    await profileDatabase(session.app),
    `SELECT p.name, i.image_url FROM product_images i JOIN products p ON p.id = i.product_id
     WHERE p.xml_source_id = ${await sourceId(sourceName)} AND i.variant_id IS NULL
     ORDER BY p.id, i.sort_order, i.id`,
  );
  const images: Record<string, string[]> = {};
  for (const line of rows.split("\n").filter((entry) => entry !== "")) {
    const [name, url] = line.split("|");
    (images[name] ??= []).push(url);
  }
  return images;
}

test("a web shop's export: each variation a variant with its own SKU, barcode and options, images from src", async () => {
  await scan("Magaza Tedarik", "magaza.xml");
  expect(
    await proposed([
      "SKU",
      "Barkod",
      "GTIN / EAN",
      "Satış fiyatı",
      "Alış fiyatı",
      "Stok",
      "Tedarikçi varyant kodu",
      "Görsel URL",
      "Görsel URL 2",
      "Seçenek 1 adı",
      "Seçenek 1",
      "Seçenek 2 adı",
      "Seçenek 2",
    ]),
  ).toEqual({
    SKU: "/products/product/variations/variation/sku",
    Barkod: "/products/product/variations/variation/gtin",
    "GTIN / EAN": "",
    "Satış fiyatı": "/products/product/variations/variation/price",
    "Alış fiyatı": "",
    Stok: "/products/product/variations/variation/stock_quantity",
    "Tedarikçi varyant kodu": "/products/product/variations/variation/id",
    "Görsel URL": "/products/product/images/image/src",
    "Görsel URL 2": "",
    "Seçenek 1 adı": "/products/product/variations/variation/attributes/attribute/name",
    "Seçenek 1": "/products/product/variations/variation/attributes/attribute/option",
    "Seçenek 2 adı": "",
    "Seçenek 2": "",
  });
  await expectTexts(dialog(), [
    "Varyant bağlamı · /products/product/variations/variation",
    "Renk: Mavi / Beden: S",
    "Renk: Siyah / Beden: M",
  ]);
  await session.opened.page.screenshot({ path: screenshotPath("feed-proposal-web-shop") });

  await acceptUpToOptions();
  await expectTexts(dialog(), ["Seçenek eşleştirme", "Renk", "Beden"]);
  // The colours and sizes a product is offered in are no option values of a variant.
  expect(await dialog().textContent()).not.toContain("|");
  await session.opened.page.screenshot({ path: screenshotPath("feed-proposal-web-shop-options") });
  await approveOptionsAndImport();

  const source = "127.0.0.1 / magaza.xml";
  const byProduct = await variantsByProduct(source, SHOP_PRODUCTS.length);
  const images = await productImages(source);
  SHOP_PRODUCTS.forEach((product, i) => {
    expect(byProduct.get(product.name)).toEqual(
      product.variants.map((variant, j) =>
        expect.objectContaining({
          external_variant_code: String((i + 1) * 100 + j),
          sku: `${product.code}-${j}`,
          barcode: `864${product.code.slice(3)}${j}`,
          option_1_name: "Renk",
          option_1_value: variant.color,
          option_2_name: "Beden",
          option_2_value: variant.size,
          stock_quantity: variant.stock,
          sale_price: Number(variant.price.toFixed(2)),
        }),
      ),
    );
    expect(images[product.name]).toEqual(
      Array.from({ length: product.images }, (_, k) => `${supplier.feeds.origin}/img/${product.code}-${k}.jpg`),
    );
  });
  expect(session.opened.pageErrors).toEqual([]);
});

test("children's sizes as Ozellik pairs: Ad is proposed as the option name, Deger as its value", async () => {
  await scan("Cocuk Tedarik", "cocuk-beden.xml");
  expect(await proposed(["Seçenek 1 adı", "Seçenek 1", "Tedarikçi varyant kodu", "SKU", "Barkod"])).toEqual({
    "Seçenek 1 adı": "/Urunler/Urun/Varyantlar/Varyant/Ozellik/Ad",
    "Seçenek 1": "/Urunler/Urun/Varyantlar/Varyant/Ozellik/Deger",
    "Tedarikçi varyant kodu": "",
    SKU: "/Urunler/Urun/Varyantlar/Varyant/StokKodu",
    Barkod: "/Urunler/Urun/Varyantlar/Varyant/Barkod",
  });
  await acceptUpToOptions();
  await expectTexts(dialog(), ["Seçenek eşleştirme", "Beden"]);
  await approveOptionsAndImport();

  const byProduct = await variantsByProduct("127.0.0.1 / cocuk-beden.xml", PRODUCTS);
  for (const product of FEED_PRODUCTS) {
    expect(byProduct.get(product.name)).toEqual(
      product.variants.map((_, j) =>
        expect.objectContaining({
          sku: `${product.code}-${j}`,
          barcode: `863${product.code.slice(3)}${j}`,
          option_1_name: "Beden",
          option_1_value: CHILD_SIZES[j],
          option_2_value: null,
        }),
      ),
    );
  }
});

/** The options a row of the per-variant feed carries: its colour and its size or shoe size. */
function rowOptions(product: FeedProduct, j: number): Record<string, string | null> {
  const variant = product.variants[j];
  return isShoe(product)
    ? { option_1_value: variant.color, option_2_value: null, option_3_name: "Numara", option_3_value: shoeSize(j) }
    : { option_1_value: variant.color, option_2_name: "Beden", option_2_value: variant.size, option_3_value: null };
}

test("one row per variant: the row's own UrunKodu is the SKU and Numara a named option", async () => {
  await scan("Satir Kodlu Tedarik", "urun-satirlari.xml");
  expect(
    await proposed(["SKU", "Grup kodu", "Tedarikçi ürün kodu", "Barkod", "Seçenek 1", "Seçenek 2", "Seçenek 3", "Seçenek 3 adı"]),
  ).toEqual({
    SKU: "/Urunler/Urun/UrunKodu",
    "Grup kodu": "/Urunler/Urun/GrupKodu",
    "Tedarikçi ürün kodu": "",
    Barkod: "/Urunler/Urun/Barkod",
    "Seçenek 1": "/Urunler/Urun/Renk",
    "Seçenek 2": "/Urunler/Urun/Beden",
    "Seçenek 3": "/Urunler/Urun/Numara",
    "Seçenek 3 adı": "",
  });
  expect(await dialog().getByLabel("Seçenek 3 adı: varsayılan değer").inputValue()).toBe("Numara");
  await session.opened.page.screenshot({ path: screenshotPath("feed-proposal-variant-code-rows") });
  await acceptUpToOptions();
  await expectTexts(dialog(), ["Seçenek eşleştirme", "Renk", "Beden", "Numara"]);
  await approveOptionsAndImport();

  const byProduct = await variantsByProduct("127.0.0.1 / urun-satirlari.xml", PRODUCTS);
  for (const product of FEED_PRODUCTS) {
    expect(byProduct.get(product.name)).toEqual(
      product.variants.map((_, j) =>
        expect.objectContaining({
          sku: `${product.code}-${j}`,
          barcode: `862${product.code.slice(3)}${j}`,
          option_1_name: "Renk",
          ...rowOptions(product, j),
        }),
      ),
    );
  }
  expect(FEED_PRODUCTS.some(isShoe)).toBe(true);
});

test("a dealer's feed: the price with VAT is proposed as the sale price, the one without is not", async () => {
  await scan("Bayi Tedarik", "bayi.xml");
  expect(await proposed(["Satış fiyatı", "KDV oranı", "SKU", "Barkod"])).toEqual({
    "Satış fiyatı": "/Urunler/Urun/KdvDahilFiyat",
    "KDV oranı": "/Urunler/Urun/KdvOrani",
    SKU: "/Urunler/Urun/StokKodu",
    Barkod: "/Urunler/Urun/Barkod",
  });
  await acceptUpToOptions();
  await expectTexts(dialog(), ["Seçenek eşleştirme", "XML içinde seçenek değeri bulunamadı."]);
  await approveOptionsAndImport();

  const byProduct = await variantsByProduct("127.0.0.1 / bayi.xml", PRODUCTS);
  for (const product of FEED_PRODUCTS) {
    const price = product.variants[0].price;
    expect(priceWithoutVat(price)).toBeLessThan(price);
    expect(byProduct.get(product.name)).toEqual([
      expect.objectContaining({
        sku: `${product.code}-0`,
        barcode: `861${product.code.slice(3)}0`,
        sale_price: Number(price.toFixed(2)),
      }),
    ]);
  }
  expect(session.opened.pageErrors).toEqual([]);
});
