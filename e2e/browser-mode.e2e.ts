import { expect, test } from "vitest";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { saveMarketplaceAccount } from "./support/marketplaceAccounts";
import { openPageSession, openScreen, screenshotPath } from "./support/page";

// A user reloads the page again and again while an order import runs slowly: each reload leaves
// an event stream behind and opens a new one. The import reads two shop accounts on the fake
// marketplace (an Opencart and a WooCommerce shop) whose order lists are held back while the page
// reloads, so that no event passes meanwhile; the next one shows whether the last page listens.
const RELOADS = 10;
// The longest an order list is held back: inside the program's 30-second limit for a marketplace
// call, so that on a machine slow enough to reload for longer the import goes on by itself.
const HOLD_MS = 25_000;

const marketplace = fakeMarketplaceSession();
const session = openPageSession({
  async prepare(app) {
    const { fake } = marketplace;
    await marketplace.fake.setRoutes({
      method: "GET",
      path: "/orders",
      body: { orders: [] },
      delay_ms: HOLD_MS,
    });
    for (const [code, name] of [
      ["opencart", "Birinci Mağaza"],
      ["woocommerce", "İkinci Mağaza"],
    ]) {
      await saveMarketplaceAccount(app, code, name, { base_url: fake.baseUrl, order_mode: "live" });
    }
  },
});

test("a page reloaded ten times during a slow import still follows its progress", async () => {
  const { page, pageErrors } = session.opened;
  const importing = session.app.invoke("import_marketplace_orders", { request: { days_back: 30 } });
  for (let reload = 0; reload < RELOADS; reload++) {
    const stream = page.waitForRequest((request) => request.url().includes("/events?"));
    await page.reload();
    await stream;
  }
  await openScreen(page, "Siparişler");
  const card = page.getByRole("status", { name: "Sipariş importu" });
  expect(await card.count()).toBe(0);

  await marketplace.fake.setRoutes({ method: "GET", path: "/orders", body: { orders: [] } });
  await marketplace.fake.releaseDelayed();
  await card.getByText("Sipariş importu tamamlandı").waitFor();
  await expect(card.textContent()).resolves.toContain("%100");
  await page.screenshot({ path: screenshotPath("browser-mode-reloaded-progress") });
  await importing;
  expect(pageErrors).toEqual([]);
});
