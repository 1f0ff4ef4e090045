// A second supplier set up by a seller who takes every proposal as it stands. The first supplier's
// feed has already filled the category tree ("Giyim > Erkek > Gömlek", "Ayakkabı > Çocuk > Bot",
// "Ayakkabı > Erkek > Gömlek"); the second sends an RSS shopping feed, one item per variant, whose
// paths share those last levels under other upper levels, write the same paths with "|" and "»",
// or name only the last level. Every product keeps the category its own feed names, the import
// dialog counts and lists products rather than rows, and the health report asks only for what is
// really missing afterwards: the Trendyol mappings, on the catalog mapping screen.
import { expect, test } from "vitest";
import type { Locator } from "playwright-core";
import { feedServerSession } from "./support/feedServer";
import { expectTexts, MINIMUM_WINDOW, openPageSession, openScreen, pageHeading, screenshotPath } from "./support/page";
import { profileDatabase, runSql } from "./support/sqlite";
import { type FeedProduct, sampleProducts, shoppingRssFeed, supplierFeed } from "./support/supplierFeed";

const FIRST_CATEGORIES = ["Giyim > Erkek > Gömlek", "Ayakkabı > Çocuk > Bot", "Ayakkabı > Erkek > Gömlek"];
const SECOND_CATEGORIES = [
  "Giyim > Kadın > Gömlek",
  "Kozmetik > Çocuk > Bot",
  "Giyim | Erkek | Gömlek",
  "Ayakkabı » Erkek » Gömlek",
  "Giyim > Erkek > Gömlek",
  "Gömlek",
];
// Enough for the screens to show a real seller's load.
const SECOND_PRODUCTS = 1_500;
const SECOND_VARIANTS = 3;

/** The products with the categories given in turn. */
function withCategories(products: FeedProduct[], categories: readonly string[]): FeedProduct[] {
  return products.map((product, index) => ({ ...product, category: categories[index % categories.length] }));
}

const FIRST = withCategories(sampleProducts(12, 2), FIRST_CATEGORIES);
const SECOND = withCategories(sampleProducts(SECOND_PRODUCTS, SECOND_VARIANTS), SECOND_CATEGORIES).map(
  (product) => ({ ...product, code: product.code.replace("TD-", "IK-") }),
);

/** A path as the category tree stores it: its levels, split at ">", "/", "|" and "»", joined by " > ". */
function treePath(path: string): string {
  return path
    .split(/[>/|»]/)
    .map((level) => level.trim())
    .filter((level) => level !== "")
    .join(" > ");
}

const supplier = feedServerSession((origin) => ({
  "birinci.xml": supplierFeed(FIRST, origin),
  "ikinci.xml": shoppingRssFeed(SECOND, origin),
}));
const session = openPageSession({ viewport: MINIMUM_WINDOW, timeout: 20_000 });

const template = () => session.opened.page.getByRole("dialog", { name: "XML Ürün Şablonu" });
const importDialog = () => session.opened.page.getByRole("dialog", { name: "XML ürün aktarımı" });
const healthPanel = () => session.opened.page.getByRole("dialog", { name: "XML Sorunlarını İncele ve Düzelt" });
const primary = (name: string) => template().getByRole("button", { name, exact: true });

/** The value beside a label of a figure list inside `scope`. */
function figure(scope: Locator, label: string): Locator {
  return scope.locator("dt", { hasText: new RegExp(`^${label}$`) }).locator("xpath=following-sibling::dd[1]");
}

/** Scans the feed as a new source and takes every proposal and decision through to the import. */
async function setUpTakingEveryProposal(supplierName: string, feed: string, onCategories?: () => Promise<void>) {
  const { page } = session.opened;
  await openScreen(page, "XML Kaynakları");
  await page.getByLabel("Tedarikçi adı").fill(supplierName);
  await page.getByLabel("XML URL").fill(supplier.feeds.url(feed));
  await page.getByRole("button", { name: "XML’i Tara ve Şablon Oluştur" }).click();
  await expectTexts(template(), ["Alan şablonu ve simülasyon", "Import Simülasyonu"]);
  await template().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve kategori eşleşmeye geç").click();
  await expectTexts(template(), ["Kategori eşleştirme", "XML'den Gelen Kategoriler"]);
  await onCategories?.();
  await template().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve marka eşleşmeye geç").click();
  await expectTexts(template(), ["Marka eşleştirme"]);
  await template().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve seçenek eşleşmeye geç").click();
  await expectTexts(template(), ["Seçenek eşleştirme"]);
  const approveOptions = template().getByRole("button", { name: "Tümünü Onayla" });
  if (await approveOptions.isEnabled()) await approveOptions.click();
  await primary("Eşleştirmeleri Onayla ve Kaydet").click();
  await importDialog()
    .getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.")
    .waitFor({ timeout: 60_000 });
}

async function closeImportDialog(): Promise<void> {
  await importDialog().locator("footer").getByRole("button", { name: "Kapat" }).click();
  await importDialog().waitFor({ state: "detached" });
}

/**
 * Each product of the source as its code beside its category path, checked to be the path of the
 * local category it is linked to.
 */
async function categoriesOf(sourceName: string): Promise<Record<string, string>> {
  const database = await profileDatabase(session.app);
  const rows = runSql(
    database,
    `SELECT COALESCE(p.group_code, p.external_product_code), p.category_path, c.full_path
       FROM products p JOIN xml_sources s ON s.id = p.xml_source_id
       LEFT JOIN local_categories c ON c.id = p.local_category_id
      WHERE s.name = '${sourceName}'`,
  )
    .split("\n")
    .map((line) => line.split("|"));
  for (const [code, path, linked] of rows) expect(linked, code).toBe(path);
  return Object.fromEntries(rows.map(([code, path]) => [code, path]));
}

/** Each product sits in the category its feed names. */
async function expectFeedCategories(sourceName: string, feed: readonly FeedProduct[]): Promise<void> {
  expect(await categoriesOf(sourceName)).toEqual(
    Object.fromEntries(feed.map((product) => [product.code, treePath(product.category)])),
  );
}

test("the first supplier's feed fills the category tree", async () => {
  await setUpTakingEveryProposal("Birinci Tedarik", "birinci.xml");
  await closeImportDialog();
  await expectFeedCategories("127.0.0.1 / birinci.xml", FIRST);
});

test("a second supplier taking every proposal keeps every product in the category its feed names", async () => {
  const { page } = session.opened;
  await setUpTakingEveryProposal("İkinci Tedarik", "ikinci.xml", async () => {
    const row = (value: string) =>
      template()
        .locator(".catalog-step-row")
        .filter({ has: page.locator(".catalog-step-source").getByText(value, { exact: true }) });
    // The same last level under other upper levels is no certain match: it is to be created.
    for (const value of ["Giyim > Kadın > Gömlek", "Kozmetik > Çocuk > Bot", "Gömlek"]) {
      await expect.poll(() => row(value).textContent()).not.toContain("Kesin eşleştirme");
    }
    // The same path written with other separators is the first supplier's category, for certain.
    for (const value of ["Giyim | Erkek | Gömlek", "Ayakkabı » Erkek » Gömlek"]) {
      await expect.poll(() => row(value).textContent()).toContain("Kesin eşleştirme 100");
    }
    await row("Kozmetik > Çocuk > Bot").scrollIntoViewIfNeeded();
    await page.screenshot({ path: screenshotPath("feed-second-supplier-categories-1120") });
  });

  // One item per variant: the dialog counts and lists products, each once.
  const figures = importDialog().locator(".feed-import-figures");
  expect(await figure(figures, "Toplam").textContent()).toBe(String(SECOND_PRODUCTS));
  expect(await figure(figures, "Yeni").textContent()).toBe(String(SECOND_PRODUCTS));
  const rows = importDialog().locator(".feed-item-row.table-row");
  expect(await rows.count()).toBe(300);
  await expectTexts(rows.first(), [`${SECOND_VARIANTS} kayıt`]);
  expect(await rows.first().textContent()).toContain(SECOND[0].name);
  await expectTexts(importDialog(), [`+${SECOND_PRODUCTS - 300} kayıt daha`]);
  await page.screenshot({ path: screenshotPath("feed-second-supplier-import-1120") });
  await closeImportDialog();

  await expectFeedCategories("127.0.0.1 / ikinci.xml", SECOND);
  await expectFeedCategories("127.0.0.1 / birinci.xml", FIRST);
  expect(session.opened.pageErrors).toEqual([]);
});

test("the health report after such an import asks only for the Trendyol mappings", async () => {
  const { page } = session.opened;
  await openScreen(page, "XML Kaynakları");
  const card = page.getByRole("article", { name: "127.0.0.1 / ikinci.xml" });
  await card.getByText("Diğer işlemler").click();
  await card.locator(".feed-more-menu").getByRole("button", { name: "Sorunları İncele", exact: true }).click();
  await healthPanel().getByText("Düzeltme planı").waitFor();
  const plan = healthPanel().locator(".feed-fix-plan");
  expect(await figure(healthPanel().locator(".feed-health-figures"), "Kategori eksik").textContent()).toBe("0");
  await expect.poll(() => plan.textContent()).toContain("Trendyol kategori eşleştirmelerini tamamla");
  expect(await plan.textContent()).not.toContain("Kategori eşleşmelerini tamamla");
  expect(await plan.textContent()).not.toContain("Marka eşleşmelerini tamamla");
  expect(await healthPanel().textContent()).not.toContain("kullanıcı onayı gerekir");
  await page.screenshot({ path: screenshotPath("feed-second-supplier-health-1120") });
  const categoryIssues = healthPanel().locator(".feed-issue-column").first();
  await categoryIssues.scrollIntoViewIfNeeded();
  await expectTexts(categoryIssues, ["Katalog Eşleştirme ekranında Trendyol kategorisini seç."]);
  await page.screenshot({ path: screenshotPath("feed-second-supplier-health-issues-1120") });

  const step = plan.locator(".feed-fix-step", { hasText: "Trendyol kategori eşleştirmelerini tamamla" });
  await step.getByRole("button", { name: "Katalog Eşleştirme'yi aç" }).click();
  await pageHeading(page, "Katalog Eşleştirme").waitFor();
  // The products' most used text, opened on the category form with Trendyol chosen.
  await expect.poll(() => page.getByLabel("Kaynak kategori").inputValue()).toBe("Giyim > Erkek > Gömlek");
  await expect.poll(() => page.locator(".catalog-toolbar-summary strong").textContent()).toBe("Trendyol");
  await page.screenshot({ path: screenshotPath("feed-second-supplier-mapping-1120") });
  expect(session.opened.pageErrors).toEqual([]);
});
