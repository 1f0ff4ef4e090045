// Starts build/fake-marketplace: the marketplaces' seller APIs on 127.0.0.1 for the end-to-end
// tests that reach a marketplace. Give its address to the program in its environment, as
// KALVENTO_TRENDYOL_BASE_URL, or as an account's base URL.
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll } from "vitest";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const binary =
  process.env.KALVENTO_FAKE_MARKETPLACE ?? path.join(repoRoot, "build/fake-marketplace");

/** How much the fake makes up; its own defaults for what is left out. */
export interface FakeMarketplaceSizes {
  categories?: number;
  brands?: number;
  orders?: number;
  listings?: number;
}

/** Replaces the answer to one method, path and (when given) exact query text. */
export interface FakeRoute {
  method: string;
  path: string;
  query?: string;
  status?: number;
  /** A text is sent as it is, anything else as JSON. */
  body?: unknown;
  delay_ms?: number;
}

export interface RecordedRequest {
  method: string;
  target: string;
  body: string;
  /** Authorization, x-api-key, User-Agent, Accept and Content-Type, when sent. */
  headers: Record<string, string>;
}

export interface RunningFakeMarketplace {
  baseUrl: string;
  setRoutes(routes: FakeRoute | FakeRoute[]): Promise<void>;
  /** Every later answer of the approved listings (counts and pages) waits this long. */
  setListingDelay(delayMs: number): Promise<void>;
  /** The answers waiting out a delay now go out at once; later ones wait as their routes say. */
  releaseDelayed(): Promise<void>;
  requests(): Promise<RecordedRequest[]>;
  stop(): Promise<void>;
}

async function startFakeMarketplace(
  sizes: FakeMarketplaceSizes = {},
): Promise<RunningFakeMarketplace> {
  const flags = Object.entries(sizes).flatMap(([name, count]) => [`--${name}`, String(count)]);
  const child = spawn(binary, flags, { stdio: ["ignore", "pipe", "inherit"] });
  let seen = "";
  const baseUrl = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address from ${binary}: ${seen}`)), 10_000);
    child.on("exit", (code) => reject(new Error(`${binary} exited with ${code}: ${seen}`)));
    child.stdout!.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      const line = /Fake marketplace: (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (!line) return;
      clearTimeout(timer);
      resolve(line[1]);
    });
  });
  return {
    baseUrl,
    async setRoutes(routes) {
      const response = await fetch(`${baseUrl}/__fake/routes`, {
        method: "POST",
        body: JSON.stringify(routes),
      });
      if (!response.ok) throw new Error(`the fake refused the routes: ${await response.text()}`);
    },
    async setListingDelay(delayMs) {
      const response = await fetch(`${baseUrl}/__fake/listing-delay`, {
        method: "POST",
        body: JSON.stringify({ delay_ms: delayMs }),
      });
      if (!response.ok) throw new Error(`the fake refused the delay: ${await response.text()}`);
    },
    async releaseDelayed() {
      const response = await fetch(`${baseUrl}/__fake/release`, { method: "POST" });
      if (!response.ok) throw new Error(`the fake refused the release: ${await response.text()}`);
    },
    async requests() {
      return (await (await fetch(`${baseUrl}/__fake/requests`)).json()) as RecordedRequest[];
    },
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    },
  };
}

export interface FakeMarketplaceSession {
  fake: RunningFakeMarketplace;
}

/** One fake shared by the tests of one file: started before them, stopped after them. */
export function fakeMarketplaceSession(sizes: FakeMarketplaceSizes = {}): FakeMarketplaceSession {
  const session = {} as FakeMarketplaceSession;
  beforeAll(async () => {
    session.fake = await startFakeMarketplace(sizes);
  });
  afterAll(async () => {
    await session.fake?.stop();
  });
  return session;
}
