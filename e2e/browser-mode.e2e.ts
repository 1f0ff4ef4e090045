import { expect, test } from "vitest";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import { saveTrendyolAccount } from "./support/marketplaceAccounts";
import { openPageSession, openScreen, screenshotPath } from "./support/page";

// A user reloads the page again and again while an order import runs slowly: each reload leaves
// an event stream behind and opens a new one. The import reads a Trendyol account's orders page
// by page, and the fake marketplace holds each page back until the test lets it go: the page is
// reloaded once while each one is held, so that no event passes during a reload however long it
// takes, and the last page, loaded while the last one is held, shows whether it listens.
const RELOADS = 10;
// Longer than any reload: a page of orders is let go by the test, not by the clock (the program's
// own limit for a marketplace call, 30 seconds, comes first).
const HOLD_MS = 600_000;
const ORDERS_PATH = "/integration/order/sellers/55/orders";
// Full pages, so that the import asks for the next one until the last.
const PAGE_SIZE = 200;

const marketplace = fakeMarketplaceSession();
const session = openPageSession({
  async prepare(app) {
    const { fake } = marketplace;
    const first = await fetch(`${fake.baseUrl}${ORDERS_PATH}?page=0&size=1`);
    const [order] = ((await first.json()) as { content: unknown[] }).content;
    await fake.setRoutes({
      method: "GET",
      path: ORDERS_PATH,
      body: { totalPages: RELOADS, content: Array(PAGE_SIZE).fill(order) },
      delay_ms: HOLD_MS,
    });
    await saveTrendyolAccount(app, { base_url: fake.baseUrl, order_mode: "live" });
  },
});

// Returns once the import has asked for its `page`th page of orders.
async function ordersPageAsked(page: number): Promise<void> {
  for (;;) {
    const requests = await marketplace.fake.requests();
    const asked = requests.filter((request) => request.target.startsWith(ORDERS_PATH));
    if (asked.length >= page) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test(
  "a page reloaded ten times during a slow import still follows its progress",
  async () => {
    const { page, pageErrors } = session.opened;
    const importing = session.app.invoke("import_marketplace_orders", {
      request: { days_back: 30, limit: RELOADS * PAGE_SIZE },
    });
    // Awaited below; a failure before then must not end the run as an unhandled rejection.
    importing.catch(() => undefined);
    for (let held = 1; held <= RELOADS; held++) {
      await ordersPageAsked(held);
      const stream = page.waitForRequest((request) => request.url().includes("/events?"));
      await page.reload();
      await stream;
      if (held < RELOADS) await marketplace.fake.releaseDelayed();
    }
    await openScreen(page, "Siparişler");
    const card = page.getByRole("status", { name: "Sipariş importu" });
    expect(await card.count()).toBe(0);

    await marketplace.fake.releaseDelayed();
    await card.getByText("Sipariş importu tamamlandı").waitFor();
    await expect(card.textContent()).resolves.toContain("%100");
    await page.screenshot({ path: screenshotPath("browser-mode-reloaded-progress") });
    await importing;
    expect(pageErrors).toEqual([]);
  },
  // Ten reloads on a busy machine; nothing in the test waits on the clock.
  600_000,
);
