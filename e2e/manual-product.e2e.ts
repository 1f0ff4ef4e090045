import { expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import {
  expectTexts,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";

interface ListedProduct {
  id: number;
  name: string;
  group_code: string | null;
  external_product_code: string | null;
  brand: string | null;
  category_path: string | null;
  option_1_name: string | null;
  option_2_name: string | null;
  warranty_period_months: number | null;
  shipping_time_days: number | null;
  cargo_payment_type: string | null;
  product_condition: string | null;
  origin_country: string | null;
  supplier_name: string;
  xml_source_name: string;
  variant_count: number;
  total_stock: number;
  min_sale_price: number | null;
  currency: string | null;
}

interface StoredSettings {
  storage_zone: string;
  storage_region: string | null;
  pull_zone_url: string;
  has_access_key: boolean;
}

const session = openPageSession();

function messageLine(page: Page): Locator {
  return page.locator(".manual-product-panel .form-footer .form-message");
}

async function listProducts(): Promise<ListedProduct[]> {
  return session.app.invoke<ListedProduct[]>("list_products", { request: null });
}

async function openManualEntry(page: Page): Promise<void> {
  await sidebarNav(page).getByRole("button", { name: "Ürün Havuzu" }).click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  await page.getByRole("button", { name: "Ürün Ekle" }).click();
  await pageHeading(page, "Ürün Ekle").waitFor();
}

test("the pool's Ürün Ekle opens an empty form with its defaults", async () => {
  const { page } = session.opened;
  await openManualEntry(page);
  await expectTexts(page, [
    "Ürün havuzuna tekil ürün ve ilk satış bilgisini ekleyin.",
    "Ürün Bilgileri",
    "Trendyol gönderimine hazırlanacak minimum ürün, fiyat ve stok bilgilerini girin.",
    "Seçenekler",
    "0 seçenek",
    "Ürün Görselleri",
  ]);
  // A select's accessible name also holds its chosen option, so labels match from the start.
  const values = async (labels: string[]) =>
    Promise.all(labels.map((label) => page.getByLabel(label).first().inputValue()));
  expect(
    await values(["Ürün adı", "Para birimi", "Stok", "KDV %", "Ürün durumu", "Menşei ülke"]),
  ).toEqual(["", "TRY", "0", "20", "Yeni", "TR"]);
  // A fresh profile has no brands or categories yet.
  expect(await page.getByLabel("Marka").getAttribute("placeholder")).toBe("Yeni marka girin");
  expect(await page.getByLabel("Kategori").getAttribute("placeholder")).toBe(
    "Ana Kategori > Alt Kategori",
  );
  const removeRow = page.getByRole("button", { name: "Görsel satırını sil" });
  expect(await removeRow.isDisabled()).toBe(true);
  await page.screenshot({ path: screenshotPath("manual-empty"), fullPage: true });
});

test("the page's own checks stop the save with their texts", async () => {
  const { page } = session.opened;
  await page.getByLabel("Ürün adı").fill("Eksik Ürün");
  await page.getByLabel("Satış fiyatı").fill("10");
  await page.getByRole("button", { name: "Renk", exact: true }).click();
  // Blanks pass the input's own required check; the page refuses them itself.
  await page.getByLabel("Renk", { exact: true }).fill("   ");
  await page.getByRole("button", { name: "Ürün Ekle" }).click();
  await messageLine(page).getByText("Renk değeri girilmeli.", { exact: true }).waitFor();

  await page.getByLabel("Renk", { exact: true }).fill("Mavi");
  await page.getByLabel("Satış fiyatı").fill("-5");
  await page.getByRole("button", { name: "Ürün Ekle" }).click();
  await messageLine(page)
    .getByText("Satış fiyatı geçerli bir negatif olmayan sayı olmalı.", { exact: true })
    .waitFor();
  expect(await page.getByLabel("Ürün adı").inputValue()).toBe("Eksik Ürün");
  expect(await page.getByLabel("Renk", { exact: true }).inputValue()).toBe("Mavi");
  await page.screenshot({ path: screenshotPath("manual-validation"), fullPage: true });
  expect(await listProducts()).toEqual([]);
});

test("an image file without storage settings is refused with the back end's text", async () => {
  const { page } = session.opened;
  await page
    .locator(".manual-image-row input[type=file]")
    .first()
    .setInputFiles({
      name: "urun.png",
      mimeType: "image/png",
      buffer: Buffer.from([137, 80, 78, 71]),
    });
  await messageLine(page)
    .getByText(
      "Bunny.net ayarı eksik. Ayarlar > Bunny.net Görsel Depolama alanında Storage Zone, " +
        "Pull Zone URL ve Access Key değerlerini kaydedin.",
      { exact: true },
    )
    .waitFor();
  expect(await page.getByPlaceholder("https://...").first().inputValue()).toBe("");
});

test("a product with two variant options is saved and opens selected in the pool", async () => {
  const { page } = session.opened;
  // Leaving discards the draft: the form comes back empty.
  await page.getByRole("button", { name: "Ürün Havuzuna Dön" }).click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  await page.getByRole("button", { name: "Ürün Ekle" }).click();
  await pageHeading(page, "Ürün Ekle").waitFor();
  expect(await page.getByLabel("Ürün adı").inputValue()).toBe("");

  await page.getByLabel("Ürün adı").fill("Keten Gömlek");
  await page.getByLabel("Marka").fill("Kalvento Tekstil");
  await page.getByRole("button", { name: '"Kalvento Tekstil" markasını ekle' }).waitFor();
  await page
    .getByText("Eşleşen marka yok. Yazdığınız değer yeni marka olarak kaydedilir.")
    .waitFor();
  await page.screenshot({ path: screenshotPath("manual-brand-menu") });
  await page.getByLabel("Kategori").fill("Giyim > Kadın");
  await page.getByRole("button", { name: '"Giyim > Kadın" kategorisini ekle' }).waitFor();
  await page.getByLabel("Tedarikçi ürün kodu").fill("KG-100");
  await page.getByLabel("Barkod").fill("8690000000001");
  await page.getByLabel("SKU", { exact: true }).fill("KG-100-KRM-M");
  await page.getByLabel("Satış fiyatı").fill("1234,5");
  await page.getByLabel("Stok", { exact: true }).fill("7");
  expect(await page.getByLabel("Satış fiyatı").inputValue()).toBe("1.234,50");
  await page.getByLabel("Alış fiyatı").fill("800");
  await page.getByLabel("Desi").fill("2");
  await page.getByLabel("Garanti süresi").fill("24");
  await page.getByLabel("Kargo süresi").fill("3");
  await page.getByLabel("Kargo firması").fill("Trendyol Express");
  await page.getByLabel("Kargo ödeme tipi").selectOption("seller_pays");
  expect(await page.getByLabel("Alış fiyatı").inputValue()).toBe("800,00");

  const options = page.locator(".manual-option-choices");
  await options.getByRole("button", { name: "Renk" }).click();
  await options.getByRole("button", { name: "Beden" }).click();
  await page.getByText("2 seçenek", { exact: true }).waitFor();
  expect(await page.getByLabel("Renk", { exact: true }).getAttribute("placeholder")).toBe(
    "Renk değeri",
  );
  await page.getByLabel("Renk", { exact: true }).fill("Kırmızı");
  await page.getByLabel("Beden", { exact: true }).fill("M");

  const imageUrl = `${session.app.origin}/gorseller/keten-gomlek.jpg`;
  await page.getByPlaceholder("https://...").first().fill(imageUrl);
  await page.getByRole("button", { name: "Görsel Ekle" }).click();
  expect(await page.getByPlaceholder("https://...").count()).toBe(2);
  await page.getByLabel("Açıklama").fill("Yazlık keten gömlek.");
  await page.screenshot({ path: screenshotPath("manual-filled"), fullPage: true });

  await page.getByRole("button", { name: "Ürün Ekle" }).click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  await page.getByText("Keten Gömlek", { exact: true }).first().waitFor();
  await page.screenshot({ path: screenshotPath("manual-saved-pool"), fullPage: true });

  const products = await listProducts();
  expect(products).toHaveLength(1);
  const [product] = products;
  expect(product).toMatchObject({
    name: "Keten Gömlek",
    external_product_code: "KG-100",
    brand: "Kalvento Tekstil",
    category_path: "Giyim > Kadın",
    option_1_name: "Renk",
    option_2_name: "Beden",
    warranty_period_months: 24,
    shipping_time_days: 3,
    cargo_payment_type: "seller_pays",
    product_condition: "Yeni",
    origin_country: "TR",
    supplier_name: "Manuel Ürün",
    xml_source_name: "Manuel Giriş",
    variant_count: 1,
    total_stock: 7,
    min_sale_price: 1234.5,
    currency: "TRY",
  });
  expect(product.group_code).toMatch(/^MAN-[0-9A-Z]+-[0-9A-Z]{6}$/);
  const variants = await session.app.invoke<Array<Record<string, unknown>>>(
    "list_product_variants",
    { productId: product.id },
  );
  expect(variants).toEqual([
    expect.objectContaining({
      external_variant_code: "KG-100",
      sku: "KG-100-KRM-M",
      barcode: "8690000000001",
      option_1_name: "Renk",
      option_1_value: "Kırmızı",
      option_2_name: "Beden",
      option_2_value: "M",
      option_3_name: null,
      purchase_price: 800,
      sale_price: 1234.5,
      tax_rate: 20,
      stock_quantity: 7,
      desi: 2,
      image_url: imageUrl,
    }),
  ]);
});

test("Görsel Depolama saves the CDN settings and never shows the access key back", async () => {
  const { page, pageErrors } = session.opened;
  const secret = "e2e-gizli-erisim-anahtari";
  await sidebarNav(page).getByRole("button", { name: "Ayarlar" }).click();
  await pageHeading(page, "Ayarlar").waitFor();
  const tabs = page.getByRole("navigation", { name: "Ayar bölümleri" });
  await tabs.getByRole("button", { name: "Görsel Depolama" }).click();
  await expectTexts(page, [
    "Bunny.net Görsel Depolama",
    "Bilgisayardan yüklenen ürün görselleri bu storage zone'a aktarılır.",
    "Access key henüz kayıtlı değil.",
  ]);
  const zone = page.getByLabel("Storage zone");
  const region = page.getByLabel("Storage region");
  const pullZone = page.getByLabel("Pull zone / CDN URL");
  const accessKey = page.getByLabel("Access key");
  expect(await zone.getAttribute("placeholder")).toBe("kalvento");
  expect(await region.getAttribute("placeholder")).toBe("Frankfurt için boş bırakın");
  expect(await accessKey.getAttribute("type")).toBe("password");
  expect(await accessKey.getAttribute("placeholder")).toBe("Bunny Access Key");

  // Blanks pass the inputs' own required check and come back refused by the back end.
  await zone.fill("   ");
  await pullZone.fill("https://kalvento-e2e.b-cdn.net");
  await page.getByRole("button", { name: "Kaydet" }).click();
  const refusal = "Storage zone boş olamaz.";
  await page.locator(".inline-message").getByText(refusal, { exact: true }).waitFor();
  await page.screenshot({ path: screenshotPath("storage-refused"), fullPage: true });

  await zone.fill("kalvento-e2e");
  await region.fill("  ");
  await accessKey.fill(secret);
  await page.getByRole("button", { name: "Kaydet" }).click();
  // Whatever the save answers replaces the refusal; a keychain failure shows its own text here.
  const outcome = page.locator(".inline-message").filter({ hasNotText: refusal });
  await outcome.waitFor();
  expect(await outcome.textContent()).toBe("Bunny.net ayarları kaydedildi.");
  await page.getByText("Access key keychain içinde kayıtlı.", { exact: true }).waitFor();
  expect(await accessKey.inputValue()).toBe("");
  expect(await accessKey.getAttribute("placeholder")).toBe(
    "Boş bırakırsanız mevcut keychain kaydı korunur.",
  );
  await page.screenshot({ path: screenshotPath("storage-saved"), fullPage: true });

  expect(await session.app.invoke<StoredSettings>("get_bunny_settings")).toEqual({
    storage_zone: "kalvento-e2e",
    storage_region: null,
    pull_zone_url: "https://kalvento-e2e.b-cdn.net",
    has_access_key: true,
  });

  // Coming back reloads the settings: the zone and address return, the key field stays empty.
  await sidebarNav(page).getByRole("button", { name: "Dashboard" }).click();
  await pageHeading(page, "Operasyon Merkezi").waitFor();
  await sidebarNav(page).getByRole("button", { name: "Ayarlar" }).click();
  await tabs.getByRole("button", { name: "Görsel Depolama" }).click();
  expect(await zone.inputValue()).toBe("kalvento-e2e");
  expect(await pullZone.inputValue()).toBe("https://kalvento-e2e.b-cdn.net");
  expect(await accessKey.inputValue()).toBe("");
  expect(await page.content()).not.toContain(secret);
  expect(pageErrors).toEqual([]);
});
