import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { launchBrowser, startApp, type RunningApp } from "./support/app";
import { startFakeMarketplace, type RunningFakeMarketplace } from "./support/fakeMarketplace";
import { openApp, openScreen, screenshotPath, type OpenedPage } from "./support/page";

// A user reloads the page again and again while an order import runs slowly: each reload leaves
// an event stream behind and opens a new one. The import reads two shop accounts on the fake
// marketplace (an Opencart and a WooCommerce shop) whose order lists are held back while the page
// reloads, so that no event passes meanwhile; the next one shows whether the last page listens.
const RELOADS = 10;
// The longest an order list is held back: inside the program's 30-second limit for a marketplace
// call, so that on a machine slow enough to reload for longer the import goes on by itself.
const HOLD_MS = 25_000;

let fake: RunningFakeMarketplace;
let app: RunningApp;
let browser: Browser;
let opened: OpenedPage;

beforeAll(async () => {
  fake = await startFakeMarketplace();
  await fake.setRoutes({
    method: "GET",
    path: "/orders",
    body: { orders: [] },
    delay_ms: HOLD_MS,
  });
  app = await startApp();
  for (const [marketplaceId, name] of [
    [3, "Birinci Mağaza"],
    [4, "İkinci Mağaza"],
  ] as const) {
    await app.invoke("save_marketplace_account", {
      request: {
        id: null,
        marketplace_id: marketplaceId,
        name,
        credentials: JSON.stringify({ api_key: "anahtar", api_secret: "gizli" }),
        settings: JSON.stringify({ base_url: fake.baseUrl, order_mode: "live" }),
        is_active: true,
      },
    });
  }
  browser = await launchBrowser();
  opened = await openApp(browser, app);
});

afterAll(async () => {
  await browser?.close();
  await app?.stop();
  await fake?.stop();
});

test("a page reloaded ten times during a slow import still follows its progress", async () => {
  const { page, pageErrors } = opened;
  const importing = app.invoke("import_marketplace_orders", { request: { days_back: 30 } });
  for (let reload = 0; reload < RELOADS; reload++) {
    const stream = page.waitForRequest((request) => request.url().includes("/events?"));
    await page.reload();
    await stream;
  }
  await openScreen(page, "Siparişler");
  const card = page.getByRole("status", { name: "Sipariş importu" });
  expect(await card.count()).toBe(0);

  await fake.setRoutes({ method: "GET", path: "/orders", body: { orders: [] } });
  await fake.releaseDelayed();
  await card.getByText("Sipariş importu tamamlandı").waitFor();
  await expect(card.textContent()).resolves.toContain("%100");
  await page.screenshot({ path: screenshotPath("browser-mode-reloaded-progress") });
  await importing;
  expect(pageErrors).toEqual([]);
});
