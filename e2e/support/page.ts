// Opening the program's page and reading it as a user does: by roles and visible texts.
import { afterAll, beforeAll, expect } from "vitest";
import type { Browser, Locator, Page } from "playwright-core";
import { launchBrowser, startApp, type RunningApp } from "./app";

export interface OpenedPage {
  page: Page;
  /** Uncaught exceptions and unhandled rejections of the page, in order. */
  pageErrors: string[];
  /** The commands that answered the page with an error. */
  failedCommands: Set<string>;
}

interface OpenOptions {
  viewport?: { width: number; height: number };
  /** How long a missing text is waited for before the step fails with its name. */
  timeout?: number;
}

/** The window's minimum size. */
export const MINIMUM_WINDOW = { width: 1120, height: 720 };

/** A roomy desktop window, for what the screens do with more space. */
export const WIDE_WINDOW = { width: 1440, height: 900 };

/** Opens the program (by default at the window's usual size) and waits for the dashboard. */
async function openApp(
  browser: Browser,
  app: RunningApp,
  { viewport = { width: 1280, height: 820 }, timeout = 10_000 }: OpenOptions = {},
): Promise<OpenedPage> {
  const page = await browser.newPage({ viewport });
  // A missing text should fail fast with its name, well inside the test's own limit.
  page.setDefaultTimeout(timeout);
  const pageErrors: string[] = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  const failedCommands = new Set<string>();
  page.on("response", async (response) => {
    const command = /\/ipc\/([^/?]+)/.exec(response.url())?.[1];
    if (!command) return;
    const body = (await response.json().catch(() => null)) as { error?: unknown } | null;
    if (body?.error !== undefined) failedCommands.add(command);
  });
  await page.goto(app.url);
  await pageHeading(page, "Operasyon Merkezi").waitFor();
  return { page, pageErrors, failedCommands };
}

export interface PageSession {
  app: RunningApp;
  browser: Browser;
  opened: OpenedPage;
}

interface SessionOptions extends OpenOptions {
  /** The program's added environment, read once the file's fakes have started. */
  env?: () => Record<string, string>;
  /** What the tests start from, written through the program before the page opens. */
  prepare?: (app: RunningApp) => Promise<void>;
  /** How long starting, preparing and opening may take, when more than the usual set-up limit. */
  setupTimeout?: number;
}

/**
 * One program, one browser and one opened page shared by the tests of one file. Fakes the program
 * reaches are started by their own sessions, declared before this one: they start before the
 * program and stop after it.
 */
export function openPageSession({
  env,
  prepare,
  setupTimeout,
  ...open
}: SessionOptions = {}): PageSession {
  const session = {} as PageSession;
  beforeAll(async () => {
    session.app = await startApp({ env: env?.() });
    await prepare?.(session.app);
    session.browser = await launchBrowser();
    session.opened = await openApp(session.browser, session.app, open);
  }, setupTimeout);
  afterAll(async () => {
    await session.browser?.close();
    await session.app?.stop();
  });
  return session;
}

/** The screen's title, the one level-one heading of the workspace. */
export function pageHeading(page: Page, name: string): Locator {
  return page.getByRole("heading", { level: 1, name, exact: true });
}

export function sidebarNav(page: Page): Locator {
  return page.getByRole("navigation", { name: "Ana menü" });
}

/** Opens a screen from the sidebar and waits for its title (the entry's own label unless told). */
export async function openScreen(page: Page, entry: string, heading = entry): Promise<void> {
  await sidebarNav(page).getByRole("button", { name: entry, exact: true }).click();
  await pageHeading(page, heading).waitFor();
}

/** Waits for a message line's text: a plain outcome is a status, a failure an alert. */
export async function expectMessage(scope: Page | Locator, text: string): Promise<void> {
  const lines = scope.getByRole("status").or(scope.getByRole("alert"));
  await lines.getByText(text, { exact: true }).first().waitFor();
}

/** The page is exactly as wide as the window: nothing pushes it sideways. */
export async function noSidewaysScroll(page: Page): Promise<void> {
  const width = page.viewportSize()!.width;
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(width);
}

/** Waits until every text stands, whole, in some visible element inside `scope`. */
export async function expectTexts(scope: Page | Locator, texts: readonly string[]): Promise<void> {
  for (const text of texts) {
    await scope.getByText(text, { exact: true }).first().waitFor();
  }
}

/**
 * Waits until a computed style of the element contains `expected`: colours may ease over a short
 * transition, so the first value read after a change can be a blend.
 */
export async function expectStyle(
  locator: Locator,
  property: string,
  expected: string,
): Promise<void> {
  const element = await locator.elementHandle();
  try {
    await locator.page().waitForFunction(
      ({ element, property, expected }) =>
        getComputedStyle(element as Element).getPropertyValue(property).includes(expected),
      { element, property, expected },
      { timeout: 3_000 },
    );
  } catch {
    const actual = await locator.evaluate(
      (node, name) => getComputedStyle(node).getPropertyValue(name),
      property,
    );
    throw new Error(`${property} is "${actual}", expected it to contain "${expected}"`);
  }
}

export function screenshotPath(name: string): string {
  return `../build/e2e-${name}.png`;
}
