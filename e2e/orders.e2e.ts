import { expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { jobPanel } from "./support/jobs";
import { saveMarketplaceAccount } from "./support/marketplaceAccounts";
import {
  MINIMUM_WINDOW,
  openPageSession,
  openScreen,
  pageHeading,
  screenshotPath,
  WIDE_WINDOW,
} from "./support/page";
import { profileDatabase, runSql } from "./support/sqlite";

// A new user with one generic shop account on the fake marketplace (orders read live, invoice
// links prepared locally) imports its orders, invoices one by hand, queues the workflow for the
// rest, follows the jobs in the job panel and lets the automatic worker run them.
const ORDERS = 3;

let database: string;

const marketplace = fakeMarketplaceSession({ orders: ORDERS });
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  async prepare(app) {
    await saveMarketplaceAccount(app, "opencart", "Mağaza", {
      base_url: marketplace.fake.baseUrl,
      order_mode: "live",
    });
    database = await profileDatabase(app);
  },
});

const screen = (page: Page) => page.locator("main.workspace");
const button = (scope: Page | Locator, name: string) =>
  scope.getByRole("button", { name, exact: true });
const messageLine = (page: Page, text: string) =>
  screen(page).locator(".inline-message").filter({ hasText: text });
const orderRows = (page: Page) =>
  page.getByRole("listbox", { name: "Siparişler" }).getByRole("option");
const orderDetail = (page: Page) => page.getByRole("region", { name: "Seçili sipariş" });
const invoiceRows = (page: Page) => page.locator(".invoice-table .table-row");

/** The counter's figure under its label. */
async function counter(page: Page, label: string): Promise<string> {
  const card = screen(page).locator(".metric-card").filter({ hasText: label });
  return (await card.locator("strong").textContent()) ?? "";
}

/** Chooses the order by its number and drafts its invoice. */
async function draftInvoice(page: Page, orderNumber: string): Promise<void> {
  const detail = orderDetail(page);
  await orderRows(page).filter({ hasText: orderNumber }).click();
  await detail.getByRole("heading", { name: orderNumber }).waitFor();
  await button(detail, "Fatura Taslağı Oluştur").click();
  await messageLine(page, "Fatura taslağı oluşturuldu.").waitFor();
}

/** Turns the newest invoice's draft into a document. */
async function issueNewestInvoice(page: Page): Promise<void> {
  await button(invoiceRows(page).first(), "Belge").click();
  await messageLine(page, "Fatura belgeye çevrildi.").waitFor();
}

/** No invoice link reached the marketplace: the fake saw no POST. */
async function expectNothingPosted(): Promise<void> {
  const requests = await marketplace.fake.requests();
  expect(requests.filter((request) => request.method === "POST")).toEqual([]);
}

test("imports the account's orders with live progress and shows one in detail", async () => {
  const { page } = session.opened;
  await openScreen(page, "Siparişler");
  await page.getByText("Bu filtrelerle gösterilecek sipariş yok.").waitFor();
  await page.getByRole("combobox", { name: "Tarih aralığı" }).selectOption("30");
  await button(page, "Siparişleri İçeri Al").click();
  const card = page.getByRole("status", { name: "Sipariş importu" });
  await card.getByText("Sipariş importu tamamlandı").waitFor();
  await expect(card.textContent()).resolves.toContain("%100");
  await messageLine(page, `1 aktif pazaryeri hesabından ${ORDERS} sipariş ve ${ORDERS} kalem içeri alındı. Pazaryeri: 1`).waitFor();
  await expect.poll(() => counter(page, "Toplam sipariş")).toBe(String(ORDERS));
  expect(await counter(page, "Fatura bekleyen")).toBe(String(ORDERS));

  const orders = orderRows(page);
  await expect.poll(() => orders.count()).toBe(ORDERS);
  // The newest order comes first and is selected; its lines and readiness load beside the list.
  const detail = orderDetail(page);
  await detail.getByRole("heading", { name: "10000002" }).waitFor();
  await detail.getByText("Fatura taslağı için temel bilgiler hazır.").waitFor();
  await detail.getByText("Ürün 3", { exact: true }).waitFor();
  await detail.getByText("Ürün havuzunda eşleşme bekliyor.").waitFor();

  await orders.filter({ hasText: "10000000" }).click();
  await detail.getByText("Ürün 1", { exact: true }).waitFor();
  await page.getByRole("searchbox", { name: "Sipariş ara" }).fill("10000001");
  await expect.poll(() => orders.count()).toBe(1);
  await detail.getByText("Ürün 2", { exact: true }).waitFor();
  await page.getByRole("searchbox", { name: "Sipariş ara" }).fill("");
  await page.screenshot({ path: screenshotPath("orders-imported"), fullPage: true });
});

test("drafts, issues (mock) and sends the invoice of one order by hand", async () => {
  const { page } = session.opened;
  const detail = orderDetail(page);
  await draftInvoice(page, "10000000");
  await expect.poll(() => button(detail, "Fatura Taslağı Oluştur").isDisabled()).toBe(true);

  await issueNewestInvoice(page);
  await invoiceRows(page).first().getByText(/^DV-\d{8}-1$/).waitFor();
  await invoiceRows(page).first().getByText("mock_provider").waitFor();
  // No provider account: the built-in test provider issued it, and both places say so.
  await invoiceRows(page).first().getByText("Test faturası", { exact: true }).waitFor();
  await detail.getByText("Test faturası", { exact: true }).waitFor();

  // The account sends invoice links only in live mode: this one is prepared, not sent.
  await button(invoiceRows(page).first(), "Gönder").click();
  await messageLine(
    page,
    "Fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine gönderilmedi.",
  ).waitFor();
  await invoiceRows(page)
    .first()
    .getByText("Hazırlandı, gönderilmedi (canlı mod kapalı)", { exact: true })
    .waitFor();
  // Nothing reached the marketplace: the link can still be sent, and it is not counted as sent.
  expect(await button(invoiceRows(page).first(), "Gönder").isEnabled()).toBe(true);
  await detail.getByText("Link hazırlandı (canlı mod kapalı)", { exact: true }).waitFor();
  expect(await detail.getByText("Pazaryerine gönderildi", { exact: true }).count()).toBe(0);
  expect(await counter(page, "Pazaryerine giden")).toBe("0");
  await expectNothingPosted();
  await page.screenshot({ path: screenshotPath("orders-link-prepared"), fullPage: true });
});

test("sending the issued links as a batch says they were prepared, not sent", async () => {
  const { page } = session.opened;
  await draftInvoice(page, "10000001");
  await issueNewestInvoice(page);
  await button(page, "Linkleri Pazaryerine Gönder").click();
  await messageLine(
    page,
    "1 fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine gönderilmedi. Atlanan: 0",
  ).waitFor();
  const row = orderRows(page).filter({ hasText: "10000001" });
  await row.getByText("Link hazırlandı (canlı mod kapalı) · 0/1 eşleşti").waitFor();
  await expectNothingPosted();
});

test("queues the workflow and runs it with Batch Çalıştır", async () => {
  const { page } = session.opened;
  await button(page, "Akışı Kuyruğa Al").click();
  await messageLine(page, "4 Sipariş/Fatura job kuyruğa alındı: 1. Pazaryeri Sipariş Import (#1)").waitFor();
  await screen(page)
    .getByText(
      "4 Sipariş/Fatura job kuyruğa alındı: 1. Pazaryeri Sipariş Import (#1) → 2. Fatura Taslakları (#2) → 3. Faturaları Belgeye Çevir (#3) → 4. Fatura Linklerini Pazaryerine Gönder (#4)",
    )
    .waitFor();

  await openScreen(page, "XML Kaynakları");
  const panel = jobPanel(page);
  await panel.getByText("4 / 4 job gösteriliyor").waitFor();
  await button(panel, "Batch Çalıştır").click();
  await panel.getByText("4 job calistirildi. 0 XML kontrol job'u planlandı.").waitFor();
  const strip = panel.getByLabel("Job durum özeti");
  await expect.poll(() => strip.locator(".job-queue-count").filter({ hasText: "Tamamlanan" }).locator("strong").textContent()).toBe("4");
  await page.screenshot({ path: screenshotPath("orders-job-panel"), fullPage: true });

  await openScreen(page, "Siparişler");
  await expect.poll(() => counter(page, "Fatura bekleyen")).toBe("0");
  // Every link was only prepared: none counts as gone to the marketplace.
  expect(await counter(page, "Pazaryerine giden")).toBe("0");
  await expectNothingPosted();
});

test("a job failing on the marketplace ends Hatalı after its attempts and can be retried", async () => {
  const { page } = session.opened;
  await marketplace.fake.setRoutes({ method: "GET", path: "/orders", status: 500, body: "bakımda" });
  const now = new Date().toISOString().replace(/\.\d+Z$/, "+00:00");
  const id = Number(
    runSql(
      database,
      `INSERT INTO jobs (job_type, status, priority, payload, related_entity_type, next_run_at, created_at, updated_at)
       VALUES ('import_orders', 'pending', 80, '{"limit":5}', 'orders_invoice_workflow', '${now}', '${now}', '${now}');
       SELECT last_insert_rowid();`,
    ),
  );
  await openScreen(page, "XML Kaynakları");
  const panel = jobPanel(page);
  await panel.getByRole("combobox", { name: "İşlem tipi" }).selectOption("import_orders");
  const row = panel.locator("article").filter({ hasText: `#${id}` });
  for (let attempt = 1; attempt <= 3; attempt++) {
    await button(panel, "Sıradaki Job").click();
    await row.getByText(`${attempt}/3`, { exact: true }).waitFor();
    // The runner waits before the next attempt; the fixture makes the job due again at once.
    runSql(database, `UPDATE jobs SET next_run_at = '2000-01-01T00:00:00+00:00' WHERE id = ${id} AND status = 'pending'`);
  }
  await row.locator(".status-badge").getByText("Hatalı").waitFor();
  await row.getByText(/500/).first().waitFor();
  // The dashboard sends the user to the failed jobs: both filters follow its request.
  await openScreen(page, "Dashboard", "Operasyon Merkezi");
  await button(page, "İşlem Durumuna Git").first().click();
  await pageHeading(page, "XML Kaynakları").waitFor();
  await expect.poll(() => panel.getByRole("combobox", { name: "Durum" }).inputValue()).toBe("failed");
  expect(await panel.getByRole("combobox", { name: "İşlem tipi" }).inputValue()).toBe("all");
  await expect.poll(() => panel.evaluate((node) => node.classList.contains("dashboard-focus-highlight"))).toBe(true);
  await button(row, "Detay").click();
  await row.getByText("Hata mesajı").waitFor();
  await page.screenshot({ path: screenshotPath("orders-job-failed"), fullPage: true });

  await button(row, "Tekrar Dene").click();
  await panel.getByText(`Job #${id} tekrar kuyruğa alındı.`).waitFor();
  await panel.getByRole("combobox", { name: "Durum" }).selectOption("pending");
  await row.locator(".status-badge").getByText("Bekliyor").waitFor();
  await row.getByText("0/3", { exact: true }).waitFor();
  await marketplace.fake.setRoutes({ method: "GET", path: "/orders", status: 200, body: { orders: [] } });
});

test("the automatic worker runs at once and then every 30 seconds", async () => {
  const page = await session.browser.newPage({ viewport: WIDE_WINDOW });
  try {
    const start = Date.now();
    await page.clock.install({ time: start });
    const runs: string[] = [];
    page.on("request", (request) => {
      if (request.url().endsWith("/ipc/run_due_jobs")) runs.push(request.postData() ?? "");
    });
    await page.goto(session.app.url);
    await pageHeading(page, "Operasyon Merkezi").waitFor();
    await openScreen(page, "XML Kaynakları");
    // The page's time moves only as the test moves it, however long the machine takes meanwhile.
    await page.clock.pauseAt(start + 60 * 60_000);
    const panel = jobPanel(page);
    await panel.getByRole("checkbox", { name: "Otomatik Worker" }).check();
    await panel.getByText(/^Son otomatik kontrol: \d{2}:\d{2}:\d{2}$/).waitFor();
    expect(runs).toEqual(['{"limit":5}']);
    // A tick that finds the run before it still reloading is dropped: the first tick ends first.
    await expect.poll(() => button(panel, "Batch Çalıştır").isEnabled()).toBe(true);
    await page.clock.runFor(29_000);
    expect(runs).toHaveLength(1);
    await page.clock.runFor(1_000);
    await expect.poll(() => runs.length).toBe(2);
    // The retried job of the test before was due; one of the two ticks ran it.
    await panel.getByText(/^Otomatik worker: 1 job calistirildi\./).waitFor();
    await panel.getByRole("checkbox", { name: "Otomatik Worker" }).uncheck();
    await page.clock.runFor(60_000);
    expect(runs).toHaveLength(2);
  } finally {
    await page.close();
  }
});

test("links prepared while sending was off go out once invoice submission is live", async () => {
  const { page } = session.opened;
  await saveMarketplaceAccount(session.app, "opencart", "Mağaza", {
    base_url: marketplace.fake.baseUrl,
    order_mode: "live",
    invoice_submission_mode: "live",
  });
  // A live marketplace takes only a real provider's invoices; this build issues test invoices only,
  // so the fixture makes the prepared ones look like a provider's.
  runSql(
    database,
    "UPDATE invoices SET provider_code = 'efinans', document_url = 'https://efatura.test/' || id || '.pdf'",
  );
  await openScreen(page, "Siparişler");
  await button(screen(page).locator("header"), "Yenile").click();
  const first = invoiceRows(page).filter({ has: page.getByText(/^DV-\d{8}-1$/) });
  await button(first, "Gönder").click();
  await messageLine(page, "Fatura linki pazaryerine gönderildi.").waitFor();
  await expect.poll(() => counter(page, "Pazaryerine giden")).toBe("1");

  await button(page, "Linkleri Pazaryerine Gönder").click();
  await messageLine(page, `${ORDERS - 1} fatura pazaryerine gönderildi. Atlanan: 0`).waitFor();
  await expect.poll(() => counter(page, "Pazaryerine giden")).toBe(String(ORDERS));
  expect(await button(page, "Linkleri Pazaryerine Gönder").isDisabled()).toBe(true);
  const links = (await marketplace.fake.requests()).filter((request) =>
    request.target.startsWith("/orders/invoice-link"),
  );
  expect(links.map((request) => JSON.parse(request.body).invoice_id).sort()).toEqual([1, 2, 3]);
  await page.screenshot({ path: screenshotPath("orders-links-sent-live"), fullPage: true });
});

test("the screens raised no page error", () => {
  expect(session.opened.pageErrors).toEqual([]);
});
