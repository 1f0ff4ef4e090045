// The feed sources screen in browser mode, as a new user meets it: a supplier's feed served on this
// machine is set up and imported through the screens, followed in its card, re-imported from the
// health panel after a price change (the report lists the change), imported once more cut inside
// a product (the failure shows and the products beyond the cut stay as they were), and deleted
// while its products stay in the pool.
import { expect, test } from "vitest";
import type { Locator } from "playwright-core";
import { feedServerSession } from "./support/feedServer";
import { jobPanel, runNextJob } from "./support/jobs";
import {
  expectTexts,
  MINIMUM_WINDOW,
  openPageSession,
  openScreen,
  pageHeading,
  screenshotPath,
  sidebarNav,
  WIDE_WINDOW,
} from "./support/page";
import { type FeedProduct, sampleProducts, supplierFeed } from "./support/supplierFeed";

const FEED = "tedarik.xml";
const PRODUCTS = sampleProducts(30, 2);
// Long enough for the screen's progress to be seen, short enough for the test.
const FEED_DELAY_MS = 1_500;

interface ProductRow {
  id: number;
  name: string;
  status: string;
  xml_source_name: string;
}

interface VariantRow {
  stock_quantity: number;
}

const supplier = feedServerSession((origin) => ({ [FEED]: supplierFeed(PRODUCTS, origin) }));
const session = openPageSession({ viewport: MINIMUM_WINDOW, timeout: 15_000 });

const template = () => session.opened.page.getByRole("dialog", { name: "XML Ürün Şablonu" });
const importDialog = () => session.opened.page.getByRole("dialog", { name: "XML ürün aktarımı" });
const healthPanel = () =>
  session.opened.page.getByRole("dialog", { name: "XML Sorunlarını İncele ve Düzelt" });
const card = () => session.opened.page.getByRole("article", { name: "127.0.0.1 / tedarik.xml" });
const messageLine = () => session.opened.page.locator(".feed-sources-screen > .inline-message");

/** One of the card's further actions, from its fold-out menu. */
async function moreAction(name: string): Promise<void> {
  await card().getByText("Diğer işlemler").click();
  await card().locator(".feed-more-menu").getByRole("button", { name, exact: true }).click();
}

async function closeImportDialog(): Promise<void> {
  await importDialog().getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.").waitFor({
    timeout: 30_000,
  });
  await importDialog().locator("footer").getByRole("button", { name: "Kapat" }).click();
  await importDialog().waitFor({ state: "detached" });
}

async function reimportFromHealthPanel(): Promise<void> {
  await moreAction("Sorunları İncele");
  await healthPanel().getByText("Düzeltme planı").waitFor();
  await healthPanel().getByRole("button", { name: "Tekrar içe aktar" }).first().click();
  await healthPanel().waitFor({ state: "detached" });
}

/** The value beside a label of a figure list inside `scope`. */
function figure(scope: Locator, label: string): Locator {
  return scope
    .locator("dt", { hasText: new RegExp(`^${label.replace(/[/]/g, "\\/")}$`) })
    .locator("xpath=following-sibling::dd[1]");
}

async function productsOfPool(): Promise<ProductRow[]> {
  return session.app.invoke<ProductRow[]>("list_products", {});
}

async function stocksOf(productId: number): Promise<number[]> {
  const variants = await session.app.invoke<VariantRow[]>("list_product_variants", { productId });
  return variants.map((variant) => variant.stock_quantity);
}

test("a supplier's feed is set up through the screens and imported with its progress and result", async () => {
  const { page } = session.opened;
  await openScreen(page, "XML Kaynakları");
  await expectTexts(page, ["Henüz XML kaynağı yok.", "Yeni XML Kurulumu"]);
  await page.screenshot({ path: screenshotPath("feed-sources-empty-1120") });

  await page.getByLabel("Tedarikçi adı").fill("Deniz Tekstil");
  await page.getByLabel("Tedarikçi kodu").fill("DNZ");
  await page.getByLabel("XML URL").fill(supplier.feeds.url(FEED));
  await page.getByRole("button", { name: "XML’i Tara ve Şablon Oluştur" }).click();

  await expectTexts(template(), ["Alan şablonu ve simülasyon", "Import Simülasyonu", PRODUCTS[0].name]);
  expect(await template().getByLabel("Ürün adı: XML alanı").inputValue()).toBe("/Urunler/Urun/UrunAdi");
  // Colour and size are the variants' options here, not a variant code and an option name.
  await template().getByLabel("Tedarikçi varyant kodu: hedef alan").selectOption("option_1_value");
  await template().getByLabel("Seçenek 1 adı: hedef alan").selectOption("option_2_value");
  await template().getByRole("button", { name: "Tümünü Onayla" }).click();
  await template().getByRole("button", { name: "Onayla ve kategori eşleşmeye geç", exact: true }).click();

  await expectTexts(template(), ["Kategori eşleştirme", "4 XML kategorisi karar bekliyor"]);
  await template().getByRole("button", { name: "Tümünü Onayla" }).click();
  await template().getByRole("button", { name: "Onayla ve marka eşleşmeye geç", exact: true }).click();
  await expectTexts(template(), ["Marka eşleştirme", "5 XML markası karar bekliyor"]);
  await template().getByRole("button", { name: "Tümünü Onayla" }).click();
  await template().getByRole("button", { name: "Onayla ve seçenek eşleşmeye geç", exact: true }).click();
  await expectTexts(template(), ["Seçenek eşleştirme", "Renk", "Beden"]);
  const approveOptions = template().getByRole("button", { name: "Tümünü Onayla" });
  if (await approveOptions.isEnabled()) await approveOptions.click();

  supplier.feeds.setDelay(FEED_DELAY_MS);
  await template().getByRole("button", { name: "Eşleştirmeleri Onayla ve Kaydet", exact: true }).click();
  await expectTexts(importDialog(), [
    "Ürün Aktarımı",
    "Ürünler aktarılıyor",
    "Aktarım tamamlanana kadar ekranı kapatmayın.",
  ]);
  expect(await importDialog().locator("footer").getByRole("button", { name: "Kapat" }).isDisabled()).toBe(true);
  await page.screenshot({ path: screenshotPath("feed-sources-import-progress-1120") });
  supplier.feeds.setDelay(0);

  await importDialog().getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.").waitFor({
    timeout: 30_000,
  });
  const figures = importDialog().locator(".feed-import-figures");
  expect(await figure(figures, "Toplam").textContent()).toBe("30");
  expect(await figure(figures, "Hatalı").textContent()).toBe("0");
  await expectTexts(importDialog(), ["İlk import olduğu için eksik ürün kontrolü uygulanmadı.", PRODUCTS[1].name]);
  await page.screenshot({ path: screenshotPath("feed-sources-import-result-1120") });
  await closeImportDialog();

  await expectTexts(messageLine(), ["30/30 ürün/varyant içe aktarıldı."]);
  const lastImport = page.getByRole("region", { name: "Son Import" });
  expect(await figure(lastImport, "Toplam").textContent()).toBe("30");
  expect(await figure(lastImport, "Node").textContent()).toBe("/Urunler/Urun");
  await expectTexts(card(), ["Deniz Tekstil", "Varyant bağlamı", "Kaynak sağlıklı", "Şimdi Kontrol Et"]);
  expect(await figure(card().locator(".feed-card-facts"), "Ürün").textContent()).toBe("30");

  await card().getByRole("button", { name: "Detay", exact: true }).click();
  await expectTexts(card(), [
    "Sıradaki önerilen işlem",
    "30 / 30 ürün hazır",
    "Katalog eşleştirmesi tamam",
    "30 kayıt ürün havuzuna yazıldı; 0 kayıt mevcut politika veya veri eksikliği nedeniyle atlandı.",
  ]);
  await page.screenshot({ path: screenshotPath("feed-sources-card-1120"), fullPage: true });
  await page.setViewportSize(WIDE_WINDOW);
  await page.screenshot({ path: screenshotPath("feed-sources-card-1440"), fullPage: true });
  await page.setViewportSize(MINIMUM_WINDOW);

  await moreAction("Ürün havuzunda göster");
  await pageHeading(page, "Ürün Havuzu").waitFor();
  await expectTexts(page, [PRODUCTS[0].name, PRODUCTS[29].name]);
  expect((await productsOfPool()).length).toBe(30);
});

test("a check queued while the automatic worker is off says it waits and where it is run", async () => {
  const { page } = session.opened;
  await openScreen(page, "XML Kaynakları");
  const operation = card().locator(".feed-operation");
  await operation.getByRole("button", { name: "Şimdi Kontrol Et" }).click();
  const jobId = Number(/Job #(\d+)/.exec((await messageLine().getByText(/kuyruğa alındı\. Job #\d+/).textContent()) ?? "")?.[1]);
  await expectTexts(operation, [
    "Kuyrukta",
    "Aktarım kuyrukta bekliyor",
    "Otomatik worker kapalı; kendiliğinden çalışmaz. XML Kaynakları ekranındaki İşlem Durumu panelinden çalıştırın veya Otomatik Worker'ı açın.",
  ]);
  expect(await card().getByText("Aktarım sürüyor").count()).toBe(0);
  await page.screenshot({ path: screenshotPath("feed-sources-check-queued-1120") });

  // The card's action shows the waiting job in the panel, where it is run.
  await operation.getByRole("button", { name: "Bekleyen işi göster" }).click();
  const panel = jobPanel(page);
  const row = panel.locator("article").filter({ hasText: `#${jobId}` });
  await row.locator(".status-badge").getByText("Bekliyor").waitFor();
  await runNextJob(session.app, page, jobId);
  await expectTexts(card(), ["Kaynak sağlıklı", "Şimdi Kontrol Et"]);
  await panel.getByRole("button", { name: "Filtreyi Temizle" }).click();
});

test("a price change is re-imported from the health panel and listed by the report", async () => {
  const { page } = session.opened;
  const changed: FeedProduct[] = PRODUCTS.map((product, index) =>
    index < 3
      ? { ...product, variants: product.variants.map((variant) => ({ ...variant, price: variant.price + 25 })) }
      : product,
  );
  supplier.feeds.setFeed(FEED, supplierFeed(changed, supplier.feeds.origin));
  await openScreen(page, "XML Kaynakları");
  await moreAction("Sorunları İncele");
  await healthPanel().getByText("Düzeltme planı").waitFor();
  const counts = healthPanel().locator(".feed-health-figures");
  expect(await figure(counts, "Ürün").textContent()).toBe("30");
  expect(await figure(counts, "Varyant").textContent()).toBe("60");
  expect(await figure(counts, "Katalog hazır").textContent()).toBe("30");
  await page.screenshot({ path: screenshotPath("feed-sources-health-1120") });
  await healthPanel().getByRole("button", { name: "Tekrar içe aktar" }).first().click();
  await healthPanel().waitFor({ state: "detached" });

  await importDialog().getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.").waitFor({
    timeout: 30_000,
  });
  const priceStock = importDialog().locator(".feed-policy-panel").nth(1);
  expect(await figure(priceStock, "Fiyat/stok değişen ürün").textContent()).toBe("3");
  expect(await figure(priceStock, "Değişen varyant").textContent()).toBe("6");
  await closeImportDialog();

  const pending = await session.app.invoke<unknown[]>("list_xml_price_stock_changes", {
    request: { status: "pending", limit: 300 },
  });
  expect(pending.length).toBeGreaterThan(0);
  await expectTexts(card(), ["Değişim var", `${pending.length} fiyat/stok değişimi işlem bekliyor.`]);
  await card().locator(".feed-operation").getByRole("button", { name: "Değişimleri Gör" }).click();
  await pageHeading(page, "XML Fiyat/Stok Raporu").waitFor();
  const changes = page.getByRole("table", { name: "Değişimler" });
  await expectTexts(changes, [PRODUCTS[0].name, PRODUCTS[1].name, PRODUCTS[2].name]);
  await expect.poll(() => changes.getByText(PRODUCTS[3].name).count()).toBe(0);
});

test("a feed cut inside a product fails visibly and leaves the products beyond the cut as they were", async () => {
  const { page } = session.opened;
  await openScreen(page, "XML Kaynakları");
  await moreAction("Politika");
  const policy = page.getByRole("dialog", { name: "Eksik Ürün Politikası" });
  await policy.getByLabel("Bekleme süresi").fill("0");
  await policy.getByRole("button", { name: "Politikayı Kaydet" }).click();
  await policy.waitFor({ state: "detached" });
  await expectTexts(messageLine(), ["Eksik ürün politikası kaydedildi."]);
  await expectTexts(card(), ["Eksik ürün: 0 gün sonra stok 0 + pasife al / Fiyat-stok: fiyat+stok"]);

  const pool = await productsOfPool();
  const beyond = pool.find((product) => product.name === PRODUCTS[25].name)!;
  const stocksBefore = await stocksOf(beyond.id);
  const whole = supplierFeed(PRODUCTS, supplier.feeds.origin);
  const cutAt = whole.indexOf(`<UrunKodu>${PRODUCTS[10].code}</UrunKodu>`) + 30;
  supplier.feeds.setFeed(FEED, whole.slice(0, cutAt));

  await reimportFromHealthPanel();
  await importDialog().getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.").waitFor({
    timeout: 30_000,
  });
  const danger = importDialog().locator(".feed-danger-box");
  expect(await danger.textContent()).toMatch(/^XML \d+\. satırda okunamadı: .*okunan 10 kayıt aktarıldı, eksik ürün kontrolü uygulanmadı\.$/);
  await importDialog().locator(".feed-policy-panel.blocked").waitFor();
  await page.screenshot({ path: screenshotPath("feed-sources-broken-feed-1120") });
  await closeImportDialog();

  await expectTexts(card(), ["Sorun var", "Sorunları incele", "hatalı"]);
  const after = (await productsOfPool()).find((product) => product.id === beyond.id)!;
  expect(after.status).toBe("active");
  expect(await stocksOf(beyond.id)).toEqual(stocksBefore);
  await page.screenshot({ path: screenshotPath("feed-sources-problem-card-1120"), fullPage: true });
});

test("deleting the source with its products kept removes its card and keeps the products", async () => {
  const { page, pageErrors } = session.opened;
  await moreAction("Sil");
  const confirm = page.getByRole("dialog", { name: "XML Şablonu Sil" });
  await expectTexts(confirm, ["Ürünleri koru", "Bu XML kaynağından gelen 30 ürünü de sil"]);
  expect(await confirm.getByLabel("Ürünleri koru").isChecked()).toBe(true);
  await confirm.getByRole("button", { name: "Sil", exact: true }).click();
  await confirm.waitFor({ state: "detached" });

  await expectTexts(page, ["XML şablonu silindi.", "Henüz XML kaynağı yok."]);
  await expect.poll(() => card().count()).toBe(0);
  const kept = await productsOfPool();
  expect(kept).toHaveLength(30);
  expect(new Set(kept.map((product) => product.xml_source_name))).toEqual(new Set(["Manuel Giriş"]));
  await sidebarNav(page).getByRole("button", { name: "Ürün Havuzu" }).click();
  await expectTexts(page, [PRODUCTS[0].name]);
  expect(pageErrors).toEqual([]);
});
