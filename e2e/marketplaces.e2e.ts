import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { fakeMarketplaceSession } from "./support/fakeMarketplace";
import {
  expectMessage,
  expectTexts,
  MINIMUM_WINDOW,
  noSidewaysScroll,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";
import { trendyolTabs } from "./support/publishing";

// A new user connects Trendyol on the marketplaces screen against the fake marketplace on this
// machine, which serves 260 approved listings, two variants to a product; three manual products
// carry the barcodes of the first three, and two more products are linked to listings by hand.
const LISTINGS = 260;
const PROBE = {
  method: "GET",
  path: "/integration/product/sellers/{supplierId}/products/approved",
  query: "page=0&size=1",
};

let linkedProductId: number;
let secondLinkedProductId: number;

const marketplace = fakeMarketplaceSession({ listings: LISTINGS });
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  env: () => ({ KALVENTO_TRENDYOL_BASE_URL: marketplace.fake.baseUrl }),
  async prepare(app) {
    for (const k of [0, 1, 2]) {
      await app.invoke("create_manual_product", {
        request: {
          name: `Eşleşen ürün ${k + 1}`,
          barcode: `8691000${100000 + k}`,
          sale_price: 149.9,
          stock_quantity: 4,
        },
      });
    }
    linkedProductId = await app.invoke<number>("create_manual_product", {
      request: { name: "Elle Bağlanan Ürün", sku: "ELLE-1", sale_price: 99, stock_quantity: 1 },
    });
    secondLinkedProductId = await app.invoke<number>("create_manual_product", {
      request: { name: "Elle Bağlanan Beden", sku: "ELLE-2", sale_price: 99, stock_quantity: 1 },
    });
  },
});

const screen = (page: Page) => page.locator("main.workspace");

test("the overview shows the profile's channels before any connection", async () => {
  const { page } = session.opened;
  await sidebarNav(page).getByRole("button", { name: "Pazaryerleri" }).click();
  await pageHeading(page, "Pazaryerleri").waitFor();
  const trendyol = page.getByRole("listitem", { name: "Trendyol" });
  await expectTexts(trendyol, ["Bağlı değil", "0/5"]);
  await expectTexts(page.getByRole("listitem", { name: "EPTT" }), ["Yakında", "0/2"]);
  await expectTexts(page, ["Bu profilde kayıtlı API bilgisi yok.", "Trendyol bağlantısı"]);
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("marketplaces-overview"), fullPage: true });
});

test("wrong credentials keep the connection tab open with the other tabs locked", async () => {
  const { page } = session.opened;
  await marketplace.fake.setRoutes({ ...PROBE, status: 401, body: { message: "Unauthorized" } });
  await page.getByRole("listitem", { name: "Trendyol" }).getByRole("button", { name: "Bağlan" }).click();
  await pageHeading(page, "Trendyol Yönetimi").waitFor();
  expect(await page.getByLabel("Hesap adı").inputValue()).toBe("Trendyol Mağazası");
  await expect.poll(() => trendyolTabs(page).getByRole("button", { name: "Varsayılanlar" }).isDisabled()).toBe(true);

  await page.getByLabel("Trendyol satıcı numarası").fill("55");
  await page.getByLabel("Trendyol API anahtarı").fill("anahtar");
  await page.getByLabel("Trendyol API şifresi").fill("yanlış");
  await page.getByRole("button", { name: "API Bilgilerini Doğrula ve Devam Et" }).click();
  await expectMessage(
    page,
    "Trendyol API bilgileri doğrulanamadı: satıcı numarası, API anahtarı veya API şifresi hatalı. API bilgilerini kontrol edin.",
  );
  expect(await trendyolTabs(page).getByRole("button", { name: "Yayındaki Ürünleri İçeri Al" }).isDisabled()).toBe(true);
  expect(await screen(page).getByRole("alert").count()).toBe(1);
  // The refused credentials are stored, but nothing reads as if they were confirmed.
  await expectTexts(page, ["Kayıtlı API bilgileri doğrulamayı geçemedi."]);
  expect(await page.getByText("API bilgileri bu profilde kayıtlı.").count()).toBe(0);
  await page.screenshot({ path: screenshotPath("marketplaces-refused") });
});

test("a verified account opens its defaults and saves them", async () => {
  const { page } = session.opened;
  await marketplace.fake.setRoutes({ ...PROBE, body: { totalElements: LISTINGS, content: [] } });
  await page.getByLabel("Trendyol API şifresi").fill("gizli");
  await page.getByRole("button", { name: "API Bilgilerini Doğrula ve Devam Et" }).click();
  await expectMessage(page, "API bilgileri doğrulandı. Varsayılan ayarları tamamlayın.");
  await page.getByRole("heading", { name: "Trendyol Varsayılanları" }).waitFor();
  expect(await trendyolTabs(page).getByRole("button", { name: "Varsayılanlar" }).getAttribute("aria-current")).toBe("page");
  expect(await page.getByLabel("Varsayılan KDV %").inputValue()).toBe("20");

  await page.getByLabel("Varsayılan kargo şirketi ID").fill("10");
  await page.getByLabel("Fiyat yuvarlama").selectOption("x.90");
  // The account's price and stock policy is kept, and the form says that no send reads it.
  await page.getByLabel("Fiyat/stok güncelleme politikası").selectOption("price_only");
  await expectTexts(page, [
    "Bu seçim hesapta saklanır ancak gönderimlere uygulanmaz; fiyat ve stok gönderimini XML kaynağının fiyat/stok politikası belirler.",
  ]);
  await page.getByRole("button", { name: "Varsayılanları Kaydet" }).click();
  await expectMessage(page, "Pazaryeri hesabı güncellendi.");
  const [account] = await session.app.invoke<Array<{ settings: string; is_active: number }>>(
    "list_marketplace_accounts",
  );
  expect(account.is_active).toBe(1);
  expect(JSON.parse(account.settings)).toMatchObject({
    supplier_id: "55",
    default_cargo_company_id: "10",
    default_dimensional_weight: 1,
    default_vat_rate: 20,
    price_rounding_rule: "x.90",
    price_stock_update_policy: "price_only",
    auth_type: "basic",
    base_url: "https://apigw.trendyol.com",
  });
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("marketplaces-defaults"), fullPage: true });
});

test("the import tab reads the counts, previews and links a queued listing by hand", async () => {
  const { page } = session.opened;
  await trendyolTabs(page).getByRole("button", { name: "Yayındaki Ürünleri İçeri Al" }).click();
  await expectMessage(page, "Trendyol ürün sayıları okundu. Toplam: 260, yayında: 195, satışa kapalı: 65.");

  await page.getByRole("button", { name: "Önizle" }).click();
  await expectMessage(
    page,
    "260 Trendyol kaydı analiz edildi; 3 kayıt eşleşti, 257 kayıt manuel kontrol bekliyor, 0 kayıt yönetim dışı bırakıldı.",
  );
  await expectTexts(page, [
    "Aktarım mutabakatı tamam",
    "257 Trendyol ürünü barkod/SKU ile otomatik bağlanamadı.",
    "İlk 50 manuel kayıt gösteriliyor. Filtreli ve kalıcı manuel eşleştirme ekranı bir sonraki adımda genişletilecek.",
    "İlk 250 kayıt gösteriliyor. Tam veri ürün havuzu ve eşleştirme kayıtlarına işlendi.",
  ]);
  const queue = page.getByRole("region", { name: "Manuel eşleştirme kuyruğu" });
  expect(await queue.locator(".queue-row").count()).toBe(50);
  await page.screenshot({ path: screenshotPath("marketplaces-preview") });

  const queueRow = (listing: string) =>
    queue.locator(".queue-row").filter({ has: page.getByText(listing, { exact: true }) });
  /** Links the queue row of the listing to the product's one variant. */
  const link = async (listing: string, productId: number) => {
    const row = queueRow(listing);
    await expectTexts(row, [listing, "Bekliyor"]);
    await row.getByLabel("Kalvento ürün adayı").fill(`#${productId}`);
    await expectTexts(row, ["Ürün seçildi"]);
    const variant = row.getByLabel("Local varyant");
    await expect.poll(() => variant.inputValue()).not.toBe("");
    const variantId = await variant.inputValue();
    await row.getByRole("button", { name: "Kaydet" }).click();
    await expectMessage(
      queue,
      `Kaydedildi: Trendyol ürünü local ürün #${productId} / varyant #${variantId} ile bağlandı.`,
    );
    await expectTexts(row, [`Bağlandı #${productId}/${variantId}`]);
    expect(await row.getByRole("button", { name: "Kaydedildi" }).isDisabled()).toBe(true);
    return row;
  };
  const row = await link("Yayındaki ürün 4", linkedProductId);
  // Listings 5 and 6 are two variants of one product: linking one leaves the other waiting.
  await link("Yayındaki ürün 5", secondLinkedProductId);
  const sibling = queueRow("Yayındaki ürün 6");
  await expectTexts(sibling, ["Bekliyor"]);
  expect(await sibling.getByRole("button", { name: "Kaydet" }).isDisabled()).toBe(true);
  expect(await sibling.getByText("Kaydedildi").count()).toBe(0);
  await row.scrollIntoViewIfNeeded();
  await noSidewaysScroll(page);
  await page.screenshot({ path: screenshotPath("marketplaces-manual-match") });
});

test("the import runs with a live progress bar while the marketplace answers slowly", async () => {
  const { page } = session.opened;
  // Long enough per page that each intermediate count stays on screen while a slow machine polls.
  await marketplace.fake.setListingDelay(1500);
  await page.getByRole("button", { name: "Ürünleri İçeri Al", exact: true }).click();
  const progress = page.getByRole("status", { name: "Aktarım ilerlemesi" });
  await expectTexts(progress, ["Trendyol ürünleri 1 paralel kanaldan okunuyor. 100 / 260 kayıt alındı."]);
  const bar = progress.getByRole("progressbar");
  const early = Number(await bar.getAttribute("aria-valuenow"));
  await page.screenshot({ path: screenshotPath("marketplaces-progress") });
  await expectTexts(progress, ["Trendyol ürünleri 1 paralel kanaldan okunuyor. 200 / 260 kayıt alındı."]);
  expect(Number(await bar.getAttribute("aria-valuenow"))).toBeGreaterThan(early);
  await expectMessage(
    page,
    "260 Trendyol kaydı okundu; 5 kayıt eşleşti, 128 yeni ürün kartı ve 255 yeni varyant/kayıt açıldı, 0 kayıt yönetim dışı bırakıldı.",
  );
  await marketplace.fake.setListingDelay(0);
  await expectTexts(page, ["Yeni ürün kartı", "128"]);
  // The listings linked by hand are their local products: none was created a second time.
  const products = await session.app.invoke<{ name: string }[]>("list_products", {
    request: { query: "Yayındaki ürün 5" },
  });
  expect(products.filter((product) => product.name === "Yayındaki ürün 5")).toEqual([]);
});

test("the link shows on the links tab and is removed there; the overview shows Trendyol active", async () => {
  const { page, pageErrors } = session.opened;
  await trendyolTabs(page).getByRole("button", { name: "Eşleştirmeler" }).click();
  const links = page.locator(".variant-links");
  const link = links.locator(".link-row");
  await expect.poll(() => link.count()).toBe(2);
  await expectTexts(link.filter({ hasText: "Yayındaki ürün 4" }), ["Elle Bağlanan Ürün", "Manuel"]);
  await expectTexts(link.filter({ hasText: "Yayındaki ürün 5" }), ["Elle Bağlanan Beden", "Manuel"]);
  await page.screenshot({ path: screenshotPath("marketplaces-links") });
  for (const remaining of [1, 0]) {
    await link.first().getByRole("button", { name: "Bağı Sil" }).click();
    await expectMessage(links, "Eşleştirme silindi.");
    await expect.poll(() => link.count()).toBe(remaining);
  }
  await expectTexts(links, ["Henüz kalıcı pazaryeri bağlantısı yok."]);

  await page.getByRole("button", { name: "Pazaryerlerine Dön" }).click();
  await pageHeading(page, "Pazaryerleri").waitFor();
  await expectTexts(page.getByRole("listitem", { name: "Trendyol" }), ["Aktif", "5/5", "Yönet"]);
  await expectTexts(page, ["195 yayında · 65 kapalı"]);
  await page.screenshot({ path: screenshotPath("marketplaces-active"), fullPage: true });
  expect(pageErrors).toEqual([]);
});
