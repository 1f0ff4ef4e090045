// Publishing to Trendyol in browser mode against the fake marketplace on this machine: a new
// user's account with the live modes on the fake, two ready products and one blocked product
// with their category and brand mappings and a required attribute seeded in the database.
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { listJobs, queuedJobId, runNextJob } from "./support/jobs";
import { saveTrendyolAccount } from "./support/marketplaceAccounts";
import {
  expectMessage,
  expectTexts,
  MINIMUM_WINDOW,
  noSidewaysScroll,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
  WIDE_WINDOW,
} from "./support/page";
import { mapShirtsToTrendyol, openPublications, openTrendyolTab, SEEDED_AT } from "./support/publishing";
import { profileDatabase, runSql } from "./support/sqlite";

let database: string;
const ids = { shirt: 0, wallet: 0, mug: 0 };

const marketplace = fakeMarketplaceSession();
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  async prepare(app) {
    // The marketplace takes products and prices at once, without a batch to follow.
    await marketplace.fake.setRoutes(
      ["POST", "PUT"].flatMap((method) => [
        { method, path: "/integration/product/sellers/{supplierId}/products", body: {} },
        {
          method,
          path: "/integration/inventory/sellers/{supplierId}/products/price-and-inventory",
          body: {},
        },
      ]),
    );
    const trendyolId = await saveTrendyolAccount(app, {
      base_url: marketplace.fake.baseUrl,
      submit_mode: "live",
      price_stock_mode: "live",
      default_cargo_company_id: "10",
      default_dimensional_weight: 1,
      default_vat_rate: 20,
    });
    const createProduct = (fields: Record<string, unknown>) =>
      app.invoke<number>("create_manual_product", {
        request: { option_1_name: "Renk", option_1_value: "Beyaz", stock_quantity: 5, ...fields },
      });
    const image = { image_url: "https://cdn.kalvento.test/urun.jpg" };
    ids.shirt = await createProduct({
      name: "Keten Gömlek",
      brand: "Kalvento Tekstil",
      category_path: "Giyim > Gömlek",
      sku: "KG-1",
      barcode: "8691000100001",
      sale_price: 100,
      ...image,
    });
    ids.wallet = await createProduct({
      name: "Deri Cüzdan",
      brand: "Atölye",
      category_path: "Giyim > Gömlek",
      barcode: "8691000100002",
      sale_price: 450,
      ...image,
    });
    ids.mug = await createProduct({
      name: "Seramik Kupa",
      brand: "Kalvento Tekstil",
      category_path: "Giyim > Gömlek",
      sku: "SK-1",
      barcode: "8691000100003",
      sale_price: 89.5,
      ...image,
    });
    database = await profileDatabase(app);
    runSql(database, "UPDATE product_variants SET sku = NULL WHERE product_id = " + ids.wallet);
    mapShirtsToTrendyol(database, trendyolId);
    runSql(
      database,
      `INSERT INTO marketplace_category_attributes (marketplace_id, marketplace_category_id, marketplace_attribute_id, name, is_required, is_variant_attribute, allows_custom_value)
         VALUES ('${trendyolId}', '411', '47', 'Renk', 1, 1, 1);
       INSERT INTO attribute_mappings (marketplace_id, marketplace_category_id, source_field, marketplace_attribute_id, is_active, created_at, updated_at)
         VALUES (${trendyolId}, '411', 'option_1_value', '47', 1, '${SEEDED_AT}', '${SEEDED_AT}');`,
    );
  },
});

const readinessRow = (page: Page, name: string) =>
  page.locator(".product-readiness-row").filter({ hasText: name });
const matrixRow = (page: Page, name: string) =>
  page.locator(".publication-matrix tbody tr").filter({ hasText: name });

test("a ready product is previewed, queued, published and logged", async () => {
  const { page } = session.opened;
  await openTrendyolTab(page, "Gönderim Hazırlığı");
  await expectMessage(page, "3 ürün kontrol edildi; 2 ürün gönderime hazır. Filtrede 3 kayıt var.");
  const shirt = readinessRow(page, "Keten Gömlek");
  await expectTexts(shirt, ["Hazır", "Trendyol gönderimi için temel kontroller tamam."]);

  await shirt.getByRole("button", { name: "Payload Önizle" }).click();
  await expectMessage(page, `Ürün #${ids.shirt} payload önizlemesi hazır.`);
  const preview = page.locator(".payload-preview");
  await expectTexts(preview, ["Trendyol payload önizlemesi", `Ürün #${ids.shirt} · trendyol`]);
  expect(await preview.locator("pre").textContent()).toContain('"8691000100001"');
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("publishing-readiness"), fullPage: true });

  await shirt.getByRole("button", { name: "Kuyruğa Al" }).click();
  const jobId = await queuedJobId(page, `Ürün #${ids.shirt} gönderim kuyruğuna alındı.`);
  await runNextJob(session.app, page, jobId);
  await page.screenshot({ path: screenshotPath("publishing-job-panel") });

  await openPublications(page);
  const cell = matrixRow(page, "Keten Gömlek").locator(".publication-marketplace-cell");
  await expectTexts(cell, ["Başarılı"]);
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("publishing-management"), fullPage: true });

  await openTrendyolTab(page, "Loglar");
  const logRow = page.locator(".marketplace-publish-sync-row").filter({ hasText: "Keten Gömlek" });
  await expectTexts(logRow, [`Ürün #${ids.shirt}`, "Başarılı"]);
  await expectMessage(page, "1 gönderim kaydı okundu. Filtreyi üstten değiştirebilirsiniz.");
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("publishing-logs"), fullPage: true });
});

test("price and stock follow a local price change, in the matrix and on the pool's card", async () => {
  const { page } = session.opened;
  await openPublications(page);
  const cell = () => matrixRow(page, "Keten Gömlek").locator(".publication-marketplace-cell");
  await cell().getByRole("button", { name: "Fiyat/Stok" }).click();
  await runNextJob(session.app, page, await queuedJobId(page, "Fiyat/stok güncellemesi kuyruğa alındı."));

  runSql(database, `UPDATE product_variants SET sale_price = 120 WHERE product_id = ${ids.shirt}`);
  await openPublications(page);
  await expectTexts(cell(), ["Fiyat farklı", "100,00 TL"]);
  await sidebarNav(page).getByRole("button", { name: "Ürün Havuzu" }).click();
  await page.getByRole("row").filter({ hasText: "Keten Gömlek" }).first().click();
  const card = page.locator(".product-publication-card");
  await expectTexts(card, ["Fiyat farklı"]);
  await page.screenshot({ path: screenshotPath("publishing-pool-card") });

  await openPublications(page);
  await cell().getByRole("button", { name: "Fiyat/Stok" }).click();
  await runNextJob(session.app, page, await queuedJobId(page, "Fiyat/stok güncellemesi kuyruğa alındı."));
  await openPublications(page);
  await expectTexts(cell(), ["120,00 TL"]);
  expect(await cell().getByText("Fiyat farklı").count()).toBe(0);

  await sidebarNav(page).getByRole("button", { name: "Ürün Havuzu" }).click();
  await page.getByRole("row").filter({ hasText: "Keten Gömlek" }).first().click();
  await expectTexts(card, ["120,00 TL"]);
  expect(await card.getByText("Fiyat farklı").count()).toBe(0);

  await card.getByRole("button", { name: "Fiyat/Stok Güncelle" }).click();
  const jobId = await queuedJobId(page, "Fiyat/stok güncellemesi kuyruğa alındı.");
  const operations = page.getByRole("region", { name: "Fiyat/Stok Operasyonları" });
  await expectTexts(operations, [`#${jobId} Fiyat/stok · fiyat+stok`, "Bekliyor"]);
  await page.screenshot({ path: screenshotPath("publishing-pool-operations") });
});

test("a publication leaves management and comes back by its column; closing the sale queues stock zero", async () => {
  const { page } = session.opened;
  await openPublications(page);
  const row = matrixRow(page, "Keten Gömlek");
  const cell = row.locator(".publication-marketplace-cell");
  await cell.getByRole("button", { name: "Yönetim Dışı" }).click();
  await expectMessage(
    page,
    "Yayın yönetim dışı bırakıldı. Kalvento bu yayına fiyat/stok veya satış aksiyonu uygulamaz.",
  );
  // The matrix is read again after the message: the reason arrives with it.
  const priceStock = cell.getByRole("button", { name: "Fiyat/Stok" });
  await expect.poll(() => priceStock.getAttribute("title")).toBe("Yönetim dışı yayın güncellenmez.");
  expect(await priceStock.isDisabled()).toBe(true);
  await expectTexts(cell, ["Yönetim dışı"]);

  await row.getByRole("checkbox").check();
  const column = page.getByRole("group", { name: "Trendyol toplu aksiyonları" });
  await column.getByRole("button", { name: "Al", exact: true }).click();
  const confirm = page.getByRole("dialog", { name: "Toplu İşlemi Onayla" });
  await expectTexts(confirm, ["1 kayıt etkilenecek", "Trendyol · Trendyol Mağazası", "1 ürün"]);
  await page.screenshot({ path: screenshotPath("publishing-bulk-confirm") });
  await confirm.getByRole("button", { name: "Yönetime Al" }).click();
  await expectMessage(page, "1 yayın güncellendi.");
  await expect.poll(() => priceStock.isDisabled()).toBe(false);

  await cell.getByRole("button", { name: "Satışa Kapat" }).click();
  const jobId = await queuedJobId(page, "Satıştan çekme işlemi kuyruğa alındı.");
  const closing = (await listJobs(session.app)).find((job) => job.id === jobId)!;
  expect(closing.job_type).toBe("sync_price_stock");
  expect(JSON.parse(closing.payload!)).toMatchObject({ force_stock_zero: true, scope: "stock_only" });
  await row.getByRole("checkbox").uncheck();
});

test("a blocked product's fixes lead to the pool and the catalog mapping; a column send names it", async () => {
  const { page, pageErrors } = session.opened;
  await openTrendyolTab(page, "Gönderim Hazırlığı");
  await page.getByRole("button", { name: "Yeniden Kontrol Et" }).click();
  const wallet = readinessRow(page, "Deri Cüzdan");
  await expectTexts(wallet, ["Eksik var", "Pazaryeri marka eşleşmesi eksik.", "Varyant 1: SKU eksik."]);
  await page.screenshot({ path: screenshotPath("publishing-readiness-blocked"), fullPage: true });

  await wallet
    .getByRole("listitem")
    .filter({ hasText: "Varyant 1: SKU eksik." })
    .getByRole("button", { name: "Ürün Havuzunda Aç" })
    .click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  const editor = page.getByRole("dialog", { name: "Ürün Düzenle" });
  await expectTexts(editor, ["Deri Cüzdan"]);
  await editor.getByRole("button", { name: "Kapat" }).first().click();

  await openTrendyolTab(page, "Gönderim Hazırlığı");
  await readinessRow(page, "Deri Cüzdan")
    .getByRole("listitem")
    .filter({ hasText: "Pazaryeri marka eşleşmesi eksik." })
    .getByRole("button", { name: "Katalog Eşleştirme’ye Git" })
    .click();
  await pageHeading(page, "Katalog Eşleştirme").waitFor();
  await expectTexts(page, ["Marka eşleştirme alanı hazırlandı. Kaynak değer: Atölye"]);

  await openPublications(page);
  await matrixRow(page, "Deri Cüzdan").getByRole("checkbox").check();
  await matrixRow(page, "Seramik Kupa").getByRole("checkbox").check();
  await page
    .getByRole("group", { name: "Trendyol toplu aksiyonları" })
    .getByRole("button", { name: "Gönder", exact: true })
    .click();
  const confirm = page.getByRole("dialog", { name: "Toplu İşlemi Onayla" });
  await expectTexts(confirm, ["2 kayıt etkilenecek"]);
  await confirm.getByRole("button", { name: "Ürünleri Gönder" }).click();
  await expectMessage(page, `1 ürün kuyruğa alındı; 1 ürün alınamadı: #${ids.wallet}.`);
  await page.setViewportSize(WIDE_WINDOW);
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("publishing-management-1440"), fullPage: true });
  expect(pageErrors).toEqual([]);
});
