import { readFileSync } from "node:fs";
import { afterAll, beforeAll, expect, test } from "vitest";
import { startApp, type RunningApp } from "./support/app";

let app: RunningApp;

beforeAll(async () => {
  app = await startApp();
});

afterAll(async () => {
  await app?.stop();
});

test("restart_app starts the program again on the same address and is never answered", async () => {
  const answered = fetch(`${app.origin}/ipc/restart_app`, {
    method: "POST",
    headers: { "Content-Type": "application/json", "X-Kalvento-Token": app.token },
    body: "{}",
    signal: AbortSignal.timeout(5_000),
  }).then(
    async (response) => `answered: ${await response.text()}`,
    () => "no answer",
  );

  // The open page keeps its address: same port, same token.
  expect(await app.addressLine(2)).toBe(app.url);
  expect(await answered).toBe("no answer");
  expect(await app.invoke("health_check")).toEqual({ app: "kalvento-desktop", status: "ok" });
  // The token came over in the environment, and is no longer readable there.
  const environment = readFileSync(`/proc/${app.pid}/environ`, "latin1");
  expect(environment).not.toContain(app.token);
  expect(environment).not.toContain("KALVENTO_RESTART_TOKEN=");
});
