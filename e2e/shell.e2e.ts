import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { launchBrowser, startApp, type RunningApp } from "./support/app";
import { screenshotPath } from "./support/page";

let app: RunningApp;
let browser: Browser;

beforeAll(async () => {
  app = await startApp();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await app?.stop();
});

test("the page loads in browser mode and its commands reach the back end", async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  const firstCall = page.waitForResponse((response) => response.url().includes("/ipc/"));
  await page.goto(app.url);
  expect(await page.title()).toBe("Kalvento Desktop");

  const response = await firstCall;
  expect(response.status()).toBe(200);
  const body = (await response.json()) as Record<string, unknown>;
  expect("ok" in body || "error" in body).toBe(true);

  const health = await page.evaluate(async (token) => {
    const answer = await fetch("/ipc/health_check", {
      method: "POST",
      headers: { "X-Kalvento-Token": token, "Content-Type": "application/json" },
      body: "{}",
    });
    return answer.text();
  }, app.token);
  expect(health).toBe('{"ok":{"app":"kalvento-desktop","status":"ok"}}');

  await page.screenshot({ path: screenshotPath("shell") });
  expect(errors).toEqual([]);
});
