// What the screens say after publishing, in browser mode at the window's minimum size against the
// fake marketplace on this machine: a product the marketplace took reads as a success without an
// error card, one it refused shows its reason in the job panel, a closed sale is no difference,
// and the Trendyol defaults save again after leaving the screen.
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { jobPanel, listJobs, pressNextJob, queuedJobId, runNextJob } from "./support/jobs";
import { saveTrendyolAccount } from "./support/marketplaceAccounts";
import {
  expectMessage,
  expectTexts,
  MINIMUM_WINDOW,
  noSidewaysScroll,
  openPageSession,
  openScreen,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";
import { mapShirtsToTrendyol, openPublications, openTrendyolTab } from "./support/publishing";
import { profileDatabase, runSql } from "./support/sqlite";

let database: string;
let trendyolId: number;
const ids = { shirt: 0, trousers: 0 };

const BATCH_PATH = "/integration/product/sellers/{supplierId}/products/batch-requests/{id}";

/** The batch answer of a product whose only line has this status and, when refused, reason. */
function batchAnswer(status: string, reason?: string) {
  const item: Record<string, unknown> = { requestItem: { barcode: "8691000200001" }, status };
  if (reason) item.failureReasons = [reason];
  return { method: "GET", path: BATCH_PATH, body: { status: "COMPLETED", items: [item] } };
}

const marketplace = fakeMarketplaceSession();
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  async prepare(app) {
    // Products are taken as a batch to follow; prices and stock at once.
    await marketplace.fake.setRoutes([
      batchAnswer("COMPLETED"),
      ...["POST", "PUT"].map((method) => ({
        method,
        path: "/integration/inventory/sellers/{supplierId}/products/price-and-inventory",
        body: {},
      })),
    ]);
    trendyolId = await saveTrendyolAccount(app, {
      base_url: marketplace.fake.baseUrl,
      submit_mode: "live",
      price_stock_mode: "live",
      batch_result_mode: "live",
      // The paths the account form writes for Trendyol, as a saved account holds them.
      submit_path: "/integration/product/sellers/{supplierId}/products",
      price_stock_path: "/integration/inventory/sellers/{supplierId}/products/price-and-inventory",
      batch_result_path: BATCH_PATH,
      default_cargo_company_id: "10",
      default_dimensional_weight: 1,
      default_vat_rate: 20,
    });
    const create = (name: string, sku: string, barcode: string) =>
      app.invoke<number>("create_manual_product", {
        request: {
          name,
          brand: "Kalvento Tekstil",
          category_path: "Giyim > Gömlek",
          option_1_name: "Renk",
          option_1_value: "Beyaz",
          sku,
          barcode,
          sale_price: 250,
          stock_quantity: 5,
          image_url: "https://cdn.kalvento.test/urun.jpg",
        },
      });
    ids.shirt = await create("Poplin Gömlek", "PG-1", "8691000200001");
    ids.trousers = await create("Keten Pantolon", "KP-1", "8691000200002");
    database = await profileDatabase(app);
    mapShirtsToTrendyol(database, trendyolId);
    runSql(
      database,
      `INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name, is_active)
         VALUES (${trendyolId}, '7001', 'Kalvento Tekstil', 'kalvento tekstil', 1),
                (${trendyolId}, '100327', 'Akasya Giyim', 'akasya giyim', 1);`,
    );
  },
});

const logRow = (page: Page, name: string) =>
  page.locator(".marketplace-publish-sync-row").filter({ hasText: name });
const matrixCell = (page: Page, name: string) =>
  page
    .locator(".publication-matrix tbody tr")
    .filter({ hasText: name })
    .locator(".publication-marketplace-cell");

/** The batch check queued half a minute after a send, made due now and run. */
async function runPlannedBatchCheck(page: Page): Promise<void> {
  runSql(
    database,
    "UPDATE jobs SET next_run_at = '2000-01-01T00:00:00+00:00' " +
      "WHERE job_type = 'check_marketplace_batch' AND status = 'pending'",
  );
  const check = (await listJobs(session.app)).find(
    (job) => job.job_type === "check_marketplace_batch" && job.status === "pending",
  )!;
  await runNextJob(session.app, page, check.id);
}

/** Queues a product from the readiness tab and answers the job's id. */
async function queueFromReadiness(page: Page, name: string, productId: number): Promise<number> {
  await openTrendyolTab(page, "Gönderim Hazırlığı");
  await page.getByRole("button", { name: "Yeniden Kontrol Et" }).click();
  const row = page.locator(".product-readiness-row").filter({ hasText: name });
  await expectTexts(row, ["Hazır"]);
  await row.getByRole("button", { name: "Kuyruğa Al" }).click();
  return queuedJobId(page, `Ürün #${productId} gönderim kuyruğuna alındı.`);
}

test("a product the marketplace took reads as a success, without an error card", async () => {
  const { page } = session.opened;
  const jobId = await queueFromReadiness(page, "Poplin Gömlek", ids.shirt);

  // While its send waits, the matrix says so and offers no second one.
  await openPublications(page);
  const cell = matrixCell(page, "Poplin Gömlek");
  // Nothing runs it by itself: the automatic worker is off after every start.
  await expectTexts(cell, [
    "Gönderim kuyrukta",
    `Gönderim kuyrukta: Job #${jobId}. Otomatik worker kapalı; kendiliğinden çalışmaz. XML Kaynakları ekranındaki İşlem Durumu panelinden çalıştırın veya Otomatik Worker'ı açın.`,
  ]);
  expect(await cell.getByRole("button", { name: "Gönder", exact: true }).isDisabled()).toBe(true);
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("outcomes-queued-cell"), fullPage: true });

  await runNextJob(session.app, page, jobId);
  await runPlannedBatchCheck(page);

  await openTrendyolTab(page, "Loglar");
  const row = logRow(page, "Poplin Gömlek");
  await expectTexts(row, [`Ürün #${ids.shirt}`, "Başarılı"]);
  await expect.poll(() => row.textContent()).toContain("Durum: Tamamlandı");
  expect(await row.locator(".publish-issue-card").count()).toBe(0);
  expect(await row.getByText("Pazaryeri hatası").count()).toBe(0);
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("outcomes-log-success"), fullPage: true });

  // Just published: on sale with the stock the send carried.
  await openPublications(page);
  await expectTexts(cell, ["Başarılı"]);
  await cell.getByRole("button", { name: "Satışa Kapat" }).waitFor();
});

test("a refused product shows its reason in the job panel; planned jobs are named", async () => {
  const { page } = session.opened;
  const jobId = await queueFromReadiness(page, "Keten Pantolon", ids.trousers);
  await runNextJob(session.app, page, jobId);

  // Its batch check is planned half a minute ahead: nothing is due yet.
  await pressNextJob(page);
  await expect
    .poll(async () => (await jobPanel(page).locator(".inline-message").first().textContent()) ?? "")
    .toMatch(/^Şu an sırası gelen job yok\. 1 job planlandı; ilki .+ için planlı\.$/);
  await page.screenshot({ path: screenshotPath("outcomes-job-panel-planned") });

  await marketplace.fake.setRoutes(batchAnswer("FAILED", "Marka bulunamadı"));
  await runPlannedBatchCheck(page);
  const panel = jobPanel(page);
  const publishRow = panel.locator(".job-queue-row").filter({ hasText: `#${jobId}` });
  await expectTexts(publishRow, ["Hatalı", "Pazaryeri reddetti"]);
  // The send and the batch check that read its outcome are one refusal.
  expect(await panel.locator(".job-queue-row", { hasText: "Pazaryeri reddetti" }).count()).toBe(1);
  await publishRow.getByRole("button", { name: "Detay" }).click();
  await expectTexts(publishRow, ["Pazaryeri sonucu: Hatalı · Batch: Tamamlandı"]);
  await expect.poll(() => publishRow.textContent()).toContain("Marka bulunamadı");
  await noSidewaysScroll(page);
  await publishRow.scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath("outcomes-job-panel-refused") });

  await openTrendyolTab(page, "Loglar");
  const row = logRow(page, "Keten Pantolon");
  await expectTexts(row, ["Hatalı", "Marka bulunamadı"]);
  await page.screenshot({ path: screenshotPath("outcomes-log-refused"), fullPage: true });
});

test("a closed sale is no stock difference", async () => {
  const { page } = session.opened;
  await openPublications(page);
  const cell = matrixCell(page, "Poplin Gömlek");
  await cell.getByRole("button", { name: "Satışa Kapat" }).click();
  const jobId = await queuedJobId(page, "Satıştan çekme işlemi kuyruğa alındı.");
  await runNextJob(session.app, page, jobId);

  await openPublications(page);
  await expectTexts(cell, ["satışta değil", "Satışa Aç"]);
  expect(await cell.getByText("Stok farklı").count()).toBe(0);
  const differences = page.locator(".metric-card").filter({ hasText: "Fiyat/stok farkı" });
  await expectTexts(differences, ["0"]);
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("outcomes-closed-sale"), fullPage: true });
});

test("a brand typed by name is saved as its id; the Trendyol defaults save again after leaving", async () => {
  const { page } = session.opened;
  await openScreen(page, "Katalog Eşleştirme");
  const brandForm = page.locator("form").filter({ hasText: "Marka Eşleştir" });
  const target = brandForm.getByLabel("Pazaryeri marka ID / adı");
  await target.fill("Olmayan Marka");
  await brandForm.getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(
    page,
    "Pazaryeri markası katalogda bulunamadı: Olmayan Marka. Önerilerden bir marka seçin.",
  );
  await target.fill("Akasya Giyim");
  await brandForm.getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(page, "Marka eşleştirmesi kaydedildi.");
  expect(
    runSql(database, "SELECT marketplace_brand_id FROM brand_mappings WHERE source_brand = 'Kalvento Tekstil'"),
  ).toBe("100327");
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("outcomes-brand-mapping"), fullPage: true });

  await openTrendyolTab(page, "Varsayılanlar");
  const defaults = page.locator("form.defaults-form");
  const carrier = defaults.getByLabel("Varsayılan kargo şirketi ID");
  const save = async (value: string) => {
    await carrier.fill(value);
    await defaults.getByRole("button", { name: "Varsayılanları Kaydet" }).click();
    await expectMessage(defaults, "Pazaryeri hesabı güncellendi.");
  };
  await save("17");

  await openScreen(page, "Katalog Eşleştirme");
  await sidebarNav(page).getByRole("button", { name: "Pazaryerleri" }).click();
  await pageHeading(page, "Trendyol Yönetimi").waitFor();
  await expect.poll(() => carrier.inputValue()).toBe("17");
  await save("18");
  // The screen still shows the first save's message from before the visit, so the second save
  // is awaited where it lands.
  await expect
    .poll(() =>
      runSql(
        database,
        `SELECT COUNT(*), json_extract(MAX(settings), '$.default_cargo_company_id')
         FROM marketplace_accounts WHERE marketplace_id = ${trendyolId}`,
      ),
    )
    .toBe("1|18");
  expect(await defaults.getByText("Hesap adi bos olamaz.").count()).toBe(0);
  await noSidewaysScroll(page);
  await defaults.getByRole("button", { name: "Varsayılanları Kaydet" }).scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath("outcomes-defaults-saved") });
  expect(session.opened.pageErrors).toEqual([]);
});
