// A feed imported through the commands in browser mode, what the product pool then shows, and the
// import dialog of a feed longer than its answer lists.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, expect, test } from "vitest";
import { createFeedSource } from "./support/feedSources";
import {
  expectTexts,
  MINIMUM_WINDOW,
  openPageSession,
  openScreen,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";

const here = path.dirname(fileURLToPath(import.meta.url));
const nested = readFileSync(path.resolve(here, "../tests/fixtures/feeds/nested_variants.xml"), "utf8");
const scratch = mkdtempSync(path.join(tmpdir(), "kalvento-feed-"));
const feedFile = path.join(scratch, "urunler.xml");

afterAll(() => rmSync(scratch, { recursive: true, force: true }));

const session = openPageSession();

const varyant = "/Urunler/Urun/Varyantlar/Varyant";
const mappings = [
  ["/Urunler/Urun/UrunKodu", "external_product_code"],
  ["/Urunler/Urun/UrunAdi", "name"],
  ["/Urunler/Urun/Marka", "brand"],
  ["/Urunler/Urun/Kategori", "category_path"],
  ["/Urunler/Urun/Resim", "image_url"],
  [`${varyant}/Barkod`, "barcode"],
  [`${varyant}/Fiyat`, "sale_price"],
  [`${varyant}/Stok`, "stock_quantity"],
  [`${varyant}/secenek1Adi`, "option_1_name"],
  [`${varyant}/secenek1Deger`, "option_1_value"],
] as const;

interface ImportResult {
  batch_id: number;
  total_items: number;
  created_items: number;
  updated_items: number;
  first_error_message: string | null;
  missing_summary: { safety_blocked: boolean; message: string | null };
}

let sourceId = 0;

async function importFeed(): Promise<ImportResult> {
  return session.app.invoke<ImportResult>("import_xml_source", { sourceId });
}

test("a file source with its mappings imports its products into the pool", async () => {
  writeFileSync(feedFile, nested);
  sourceId = await createFeedSource(session.app, {
    supplier: "Deniz Tekstil",
    name: "Deniz ürünleri",
    file: feedFile,
    productNode: "/Urunler/Urun",
    variantMode: "nested",
    mappings,
  });

  const result = await importFeed();
  expect(result).toMatchObject({ total_items: 2, created_items: 2, first_error_message: null });

  const { page } = session.opened;
  await sidebarNav(page).getByRole("button", { name: "Ürün Havuzu" }).click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  await expectTexts(page, ["Basic Tişört", "Kapüşonlu Sweat", "2 ürün / 3 varyant / 7 stok"]);
  await page.screenshot({ path: screenshotPath("feed-import-pool"), fullPage: true });

  const products = await session.app.invoke<{ id: number; name: string }[]>("list_products", {});
  const tshirt = products.find((product) => product.name === "Basic Tişört")!;
  const variants = await session.app.invoke<{ barcode: string; image_url: string | null }[]>(
    "list_product_variants",
    { productId: tshirt.id },
  );
  expect(variants.map((variant) => [variant.barcode, variant.image_url])).toEqual([
    ["8691111111111", "https://cdn.tedarikci.example/nv-100.jpg"],
    ["8691111111128", "https://cdn.tedarikci.example/nv-100.jpg"],
  ]);
});

test("a re-import with a changed price lists the change", async () => {
  writeFileSync(feedFile, nested.replace("<Fiyat>149,90</Fiyat>", "<Fiyat>159,90</Fiyat>"));
  const result = await importFeed();
  expect(result).toMatchObject({ total_items: 2, updated_items: 2 });
  const changes = await session.app.invoke<Record<string, unknown>[]>(
    "list_xml_price_stock_changes",
    { request: {} },
  );
  expect(changes).toHaveLength(1);
  expect(changes[0]).toMatchObject({
    product_name: "Basic Tişört",
    change_type: "price",
    old_sale_price: 149.9,
    new_sale_price: 159.9,
    status: "pending",
  });
});

test("a feed cut off part-way fails its batch and leaves the rest of the catalog alone", async () => {
  const firstProductOnly = nested.slice(0, nested.indexOf("<Urun>", nested.indexOf("</Urun>")));
  writeFileSync(feedFile, `${firstProductOnly}<Urun><UrunKodu>NV-200</UrunKodu><UrunAdi>Kap`);
  const result = await importFeed();
  expect(result.total_items).toBe(1);
  expect(result.missing_summary.safety_blocked).toBe(true);
  expect(result.first_error_message).toMatch(/okunan 1 kayıt aktarıldı, eksik ürün kontrolü uygulanmadı\.$/);

  const [source] = await session.app.invoke<{ last_import_status: string }[]>("list_xml_sources", {});
  expect(source.last_import_status).toBe("failed");
  const products = await session.app.invoke<{ id: number; name: string; status: string }[]>(
    "list_products",
    {},
  );
  const sweat = products.find((product) => product.name === "Kapüşonlu Sweat")!;
  expect(sweat.status).toBe("active");
  const variants = await session.app.invoke<{ stock_quantity: number }[]>("list_product_variants", {
    productId: sweat.id,
  });
  expect(variants.map((variant) => variant.stock_quantity)).toEqual([2]);
});

test("an import of more records than its answer lists counts them all and says so in the dialog", async () => {
  // 5,003 records; the 2,000th and the 4,000th have no name and fail.
  const records = Array.from({ length: 5_003 }, (_, index) => {
    const name = (index + 1) % 2_000 === 0 ? "" : `Liste ürünü ${index + 1}`;
    return `<Urun><Kod>L-${index + 1}</Kod><Ad>${name}</Ad></Urun>`;
  });
  const listFeed = path.join(scratch, "liste.xml");
  writeFileSync(listFeed, `<?xml version="1.0" encoding="UTF-8"?>\n<Urunler>\n${records.join("\n")}\n</Urunler>\n`);
  await createFeedSource(session.app, {
    supplier: "Liste Tedarik",
    name: "Büyük liste",
    file: listFeed,
    productNode: "/Urunler/Urun",
    variantMode: "single",
    mappings: [
      ["/Urunler/Urun/Kod", "external_product_code"],
      ["/Urunler/Urun/Ad", "name"],
    ],
  });

  const { page } = session.opened;
  await page.setViewportSize(MINIMUM_WINDOW);
  await openScreen(page, "XML Kaynakları");
  const card = page.getByRole("article", { name: "Büyük liste" });
  await card.locator(".feed-operation").getByRole("button", { name: "Ürünleri Aktar" }).click();
  const dialog = page.getByRole("dialog", { name: "XML ürün aktarımı" });
  await dialog.getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.").waitFor({
    timeout: 30_000,
  });
  const figures = dialog.locator(".feed-import-figures");
  const figure = (label: string) => figures.locator("dt", { hasText: label }).locator("xpath=following-sibling::dd[1]");
  expect(await figure("Toplam").textContent()).toBe("5003");
  expect(await figure("Yeni").textContent()).toBe("5001");
  expect(await figure("Hatalı").textContent()).toBe("2");
  await expectTexts(dialog, [
    "5003 kaydın yalnızca 5000 tanesi listelendi: önce hatalı, ardından yeni veya güncellenen kayıtlar. " +
      "Özet sayılar tüm kayıtları kapsar.",
    "+4700 kayıt daha",
  ]);
  const firstRows = dialog.locator(".feed-item-row.table-row").locator(".feed-item-code");
  expect(await firstRows.nth(0).textContent()).toBe("L-2000");
  expect(await firstRows.nth(1).textContent()).toBe("L-4000");
  expect(await firstRows.nth(2).textContent()).toBe("L-1");
  await page.screenshot({ path: screenshotPath("feed-import-cut-list-1120") });
  await dialog.getByText("+4700 kayıt daha").scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath("feed-import-cut-list-end-1120") });
});

test("a renamed price element keeps the prices, and the answer and the source card name the missed field", async () => {
  const priced = (element: string) =>
    `<?xml version="1.0" encoding="UTF-8"?>\n<Urunler>\n` +
    [1, 2].map((n) => `<Urun><Kod>F-${n}</Kod><Ad>Fiyatlı ${n}</Ad><${element}>249,90</${element}></Urun>`).join("\n") +
    `\n</Urunler>\n`;
  const pricedFeed = path.join(scratch, "fiyatli.xml");
  writeFileSync(pricedFeed, priced("Fiyat"));
  const priceSource = await createFeedSource(session.app, {
    supplier: "Fiyat Tedarik",
    name: "Fiyatlı liste",
    file: pricedFeed,
    productNode: "/Urunler/Urun",
    variantMode: "single",
    mappings: [
      ["/Urunler/Urun/Kod", "external_product_code"],
      ["/Urunler/Urun/Ad", "name"],
      ["/Urunler/Urun/Fiyat", "sale_price"],
    ],
  });
  await session.app.invoke("import_xml_source", { sourceId: priceSource });
  writeFileSync(pricedFeed, priced("SatisFiyati"));
  const result = await session.app.invoke<{ warnings: string[] }>("import_xml_source", { sourceId: priceSource });
  const warning =
    "Eşlenen Fiyat alanı (/Urunler/Urun/Fiyat) 2 kayıtta yok veya boş geldi; var olan varyantlar kayıtlı " +
    "değerini korudu. Tedarikçi alanın adını değiştirdiyse alan eşleştirmesini güncelleyin.";
  expect(result.warnings).toEqual([warning]);

  const { page } = session.opened;
  await page.setViewportSize(MINIMUM_WINDOW);
  // A fresh page lists the source made over the commands.
  await page.reload();
  await openScreen(page, "XML Kaynakları");
  const card = page.getByRole("article", { name: "Fiyatlı liste" });
  await card.getByRole("button", { name: "Detay", exact: true }).click();
  const note = card.locator(".feed-last-import-note");
  expect(await note.textContent()).toBe(warning);
  await note.scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath("feed-source-missed-field-1120") });

  const products = await session.app.invoke<{ name: string; min_sale_price: number | null }[]>("list_products", {});
  const pricedProducts = products.filter((product) => product.name.startsWith("Fiyatlı"));
  expect(pricedProducts.map((product) => product.min_sale_price)).toEqual([249.9, 249.9]);
});

test("a product held for a rejected option and a price in another currency: the dialog and the source card say what was held and why", async () => {
  // 2,000 products of one size, a shirt sold in sizes M and L, and a sweater priced in lira.
  const feed = (shirt: string, sweater: string) =>
    `<?xml version="1.0" encoding="UTF-8"?>\n<Urunler>\n` +
    Array.from(
      { length: 2_000 },
      (_, index) =>
        `<Urun><Grup>T-${index + 1}</Grup><Sku>T-${index + 1}</Sku><Ad>Tişört ${index + 1}</Ad>` +
        `<Fiyat>199,90</Fiyat><Stok>5</Stok></Urun>`,
    ).join("\n") +
    ["M", "L"]
      .map(
        (size) =>
          `<Urun><Grup>KG</Grup><Sku>KG-${size}</Sku><Ad>Keten Gömlek</Ad>${shirt}<Beden>${size}</Beden></Urun>`,
      )
      .join("\n") +
    `<Urun><Grup>YK</Grup><Sku>YK-1</Sku><Ad>Yün Kazak</Ad>${sweater}</Urun>\n</Urunler>\n`;
  const heldFeed = path.join(scratch, "tutulan.xml");
  writeFileSync(heldFeed, feed("<Fiyat>100</Fiyat><Stok>10</Stok>", "<Fiyat>349,90</Fiyat><Stok>5</Stok>"));
  const heldSource = await createFeedSource(session.app, {
    supplier: "Keten Tekstil",
    name: "Keten XML",
    file: heldFeed,
    productNode: "/Urunler/Urun",
    variantMode: "single",
    mappings: [
      ["/Urunler/Urun/Grup", "group_code"],
      ["/Urunler/Urun/Sku", "sku"],
      ["/Urunler/Urun/Ad", "name"],
      ["/Urunler/Urun/Fiyat", "sale_price"],
      ["/Urunler/Urun/Stok", "stock_quantity"],
      ["/Urunler/Urun/ParaBirimi", "currency"],
      ["/Urunler/Urun/Beden", "option_2_value"],
    ],
  });
  await session.app.invoke("import_xml_source", { sourceId: heldSource });
  // The seller rejects the size option; the next day the shirt is sold out at a new price, and the
  // sweater comes in dollars.
  await session.app.invoke("save_xml_catalog_mappings", {
    request: {
      xml_source_id: heldSource,
      categories: [],
      brands: [],
      options: [{ source_name: "Beden", create_new: false, rejected: true, values: [] }],
    },
  });
  writeFileSync(
    heldFeed,
    feed("<Fiyat>150</Fiyat><Stok>0</Stok>", "<Fiyat>15,50</Fiyat><Stok>5</Stok><ParaBirimi>USD</ParaBirimi>"),
  );

  const { page } = session.opened;
  await page.setViewportSize(MINIMUM_WINDOW);
  await page.reload();
  await openScreen(page, "XML Kaynakları");
  const card = page.getByRole("article", { name: "Keten XML" });
  // Imported again as the seller does it: from the source's problems panel.
  await card.getByText("Diğer işlemler").click();
  await card.locator(".feed-more-menu").getByRole("button", { name: "Sorunları İncele", exact: true }).click();
  const health = page.getByRole("dialog", { name: "XML Sorunlarını İncele ve Düzelt" });
  await health.getByRole("heading", { name: "Düzeltme planı" }).waitFor();
  await health.getByRole("button", { name: "Tekrar içe aktar" }).first().click();
  const dialog = page.getByRole("dialog", { name: "XML ürün aktarımı" });
  await dialog.getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.").waitFor({
    timeout: 30_000,
  });
  const currency =
    "1 varyantın fiyatı kayıtlı para biriminden başka bir para biriminde geldi; kur bilgisi olmadığı için " +
    "bu fiyatlar yazılmadı ve pazaryerine gönderilmedi, kayıtlı fiyat ve para birimi korundu. Tedarikçinin " +
    "para birimini kontrol edin.";
  const held =
    "1 kayıtlı ürün reddedilen seçenek nedeniyle aktarılmadı; bu ürünler eksik ürün işleminden korundu ve " +
    "XML'de tanınan varyantlarının fiyat ve stoğu XML'e göre güncellendi.";
  const warnings = dialog.locator(".feed-warning-box li");
  expect(await warnings.allTextContents()).toEqual([currency, held]);
  await page.screenshot({ path: screenshotPath("feed-import-held-1120") });
  await dialog.locator("footer").getByRole("button", { name: "Kapat" }).click();
  await dialog.waitFor({ state: "detached" });

  await card.getByRole("button", { name: "Detay", exact: true }).click();
  const note = card.locator(".feed-last-import-note");
  expect(await note.textContent()).toBe(`${currency} ${held}`);
  await note.scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath("feed-source-held-1120") });

  const product = async (name: string) => {
    const [found] = await session.app.invoke<{ status: string; min_sale_price: number | null }[]>(
      "list_products",
      { request: { query: name } },
    );
    return [found.status, found.min_sale_price];
  };
  expect(await product("Keten Gömlek")).toEqual(["active", 150]);
  expect(await product("Yün Kazak")).toEqual(["active", 349.9]);
});
