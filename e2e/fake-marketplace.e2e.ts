import { expect, test } from "vitest";
import { startApp } from "./support/app";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";

const marketplace = fakeMarketplaceSession({ categories: 5, brands: 3, orders: 2, listings: 7 });

type Answer = { status: number; body: Record<string, any> };

async function get(target: string): Promise<Answer> {
  const response = await fetch(`${marketplace.fake.baseUrl}${target}`);
  return { status: response.status, body: await response.json() };
}

test("the fake answers the three marketplaces' reads in the shapes the connectors read", async () => {
  const approved = "/integration/product/sellers/55/products/approved";
  const counts = await get(`${approved}?page=0&size=1&status=onSale`);
  expect(counts.body.totalElements).toBe(6);
  const page = await get(`${approved}?page=0&size=5`);
  expect(page.body.content).toHaveLength(5);
  const next = await get(`${approved}?size=5&nextPageToken=${page.body.nextPageToken}`);
  expect(next.body.content).toHaveLength(2);
  expect(next.body.nextPageToken).toBeUndefined();

  expect((await get("/category/getCategoryTree")).body.categories).toHaveLength(3);
  expect((await get("/integration/product/brands?page=0&size=1000")).body.brands).toHaveLength(3);
  expect((await get("/orders")).body.orders[0].lines).toHaveLength(1);
  expect((await get("/unknown")).status).toBe(404);
});

test("routes can be replaced and every request is recorded with its headers", async () => {
  await marketplace.fake.setRoutes([{ method: "GET", path: "/orders", status: 503, body: "bakımda" }]);
  const response = await fetch(`${marketplace.fake.baseUrl}/orders`, {
    headers: { Authorization: "Bearer t", Accept: "application/json" },
  });
  expect(response.status).toBe(503);
  expect(await response.text()).toBe("bakımda");

  const last = (await marketplace.fake.requests()).at(-1)!;
  expect(last).toMatchObject({
    method: "GET",
    target: "/orders",
    headers: { Authorization: "Bearer t", Accept: "application/json" },
  });
});

test("the program starts with the Trendyol address of the fake in its environment", async () => {
  const app = await startApp({ env: { KALVENTO_TRENDYOL_BASE_URL: marketplace.fake.baseUrl } });
  try {
    expect(await app.invoke("health_check")).toEqual({ app: "kalvento-desktop", status: "ok" });
  } finally {
    await app.stop();
  }
});
