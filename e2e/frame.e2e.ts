import { expect, test } from "vitest";
import {
  expectTexts,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";

// Each navigation entry in sidebar order, with the title its screen shows (null: no screen).
const ENTRIES: ReadonlyArray<[label: string, title: string | null]> = [
  ["Dashboard", "Operasyon Merkezi"],
  ["XML Kaynakları", "XML Kaynakları"],
  ["Fiyat/Stok Raporu", "XML Fiyat/Stok Raporu"],
  ["Ürün Havuzu", "Ürün Havuzu"],
  ["Yayın Yönetimi", "Yayın Yönetimi"],
  ["Markalar", "Markalar"],
  ["Kategoriler", "Kategoriler"],
  ["Seçenekler", "Seçenekler"],
  ["Katalog Eşleştirme", "Katalog Eşleştirme"],
  ["Pazaryerleri", "Pazaryerleri"],
  ["Dışa Aktarım", "Dışa Aktarım"],
  ["Siparişler", "Siparişler"],
  ["Joblar", null],
  ["Ayarlar", "Ayarlar"],
];

const session = openPageSession();

test("a fresh start shows the dashboard under the sidebar's fourteen entries", async () => {
  const { page } = session.opened;
  const nav = sidebarNav(page);
  expect(await nav.getByRole("button").allTextContents()).toEqual(ENTRIES.map(([label]) => label));
  expect(await nav.getByRole("button", { name: "Dashboard" }).getAttribute("aria-current")).toBe(
    "page",
  );
  await expectTexts(page.getByRole("complementary"), [
    "Kalvento",
    "Desktop",
    "Aktif üyelik",
    "Kalvento Üyeliği",
    "Ana Profil · Yerel mod",
  ]);
  expect(await page.locator(".app-shell").getAttribute("class")).toContain("profile-theme-default");
  await page.screenshot({ path: screenshotPath("frame-dashboard") });
});

test("Joblar is disabled and pressing it changes nothing", async () => {
  const { page } = session.opened;
  const jobs = sidebarNav(page).getByRole("button", { name: "Joblar" });
  expect(await jobs.isDisabled()).toBe(true);
  await jobs.click({ force: true });
  expect(await page.getByRole("heading", { level: 1 }).allTextContents()).toEqual([
    "Operasyon Merkezi",
  ]);
  const current = sidebarNav(page).locator("[aria-current=page]");
  expect(await current.allTextContents()).toEqual(["Dashboard"]);
});

test("every enabled entry opens its screen, never the error screen", async () => {
  const { page, pageErrors } = session.opened;
  const nav = sidebarNav(page);
  for (const [label, title] of [...ENTRIES.slice(1), ENTRIES[0]]) {
    if (title === null) continue;
    const entry = nav.getByRole("button", { name: label, exact: true });
    await entry.click();
    await pageHeading(page, title).waitFor();
    expect(await entry.getAttribute("aria-current"), label).toBe("page");
    expect(await page.getByText("Kalvento ekranı yüklenemedi").count(), label).toBe(0);
  }
  expect(pageErrors).toEqual([]);
});

test("the page is Turkish, so capitals keep their dotted İ", async () => {
  const { page } = session.opened;
  expect(await page.evaluate(() => document.documentElement.lang)).toBe("tr");
  // The label is written in lower case and drawn in capitals by the style sheet.
  const label = page.getByRole("complementary").getByText("Aktif üyelik", { exact: true });
  expect(await label.evaluate((node) => (node as HTMLElement).innerText)).toBe("AKTİF ÜYELİK");
});

test("every screen opens at its top, wherever the previous one was scrolled", async () => {
  const { page } = session.opened;
  const nav = sidebarNav(page);
  await nav.getByRole("button", { name: "Dashboard", exact: true }).click();
  await pageHeading(page, "Operasyon Merkezi").waitFor();
  await page.setViewportSize({ width: 1120, height: 720 });
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await expect.poll(() => page.evaluate(() => window.scrollY)).toBeGreaterThan(0);
  for (const [label, title] of [
    ["Ürün Havuzu", "Ürün Havuzu"],
    ["Siparişler", "Siparişler"],
  ] as const) {
    await nav.getByRole("button", { name: label, exact: true }).click();
    await pageHeading(page, title).waitFor();
    expect(await page.evaluate(() => window.scrollY), label).toBe(0);
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  }
  await nav.getByRole("button", { name: "Dashboard", exact: true }).click();
  await pageHeading(page, "Operasyon Merkezi").waitFor();
  expect(await page.evaluate(() => window.scrollY)).toBe(0);
  await page.screenshot({ path: screenshotPath("frame-opened-at-top") });
});
