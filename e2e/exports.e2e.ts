import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { expect, test } from "vitest";
import {
  expectTexts,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";

const session = openPageSession();

const SEEDS = [
  {
    name: "Keten Gömlek",
    brand: "Kalvento Tekstil",
    sku: "KG-1",
    sale_price: 1249.9,
    stock_quantity: 12,
  },
  { name: "Deri Cüzdan", brand: "Atölye", sku: "DC-1", sale_price: 450, stock_quantity: 3 },
];

test("the catalog is exported as CSV and the screen shows where it went", async () => {
  for (const seed of SEEDS) {
    await session.app.invoke("create_manual_product", { request: seed });
  }
  const { page, pageErrors } = session.opened;
  await sidebarNav(page).getByRole("button", { name: "Dışa Aktarım" }).click();
  await pageHeading(page, "Dışa Aktarım").waitFor();
  await expectTexts(page, ["Henüz export alınmadı."]);
  await page.getByRole("button", { name: "CSV dışa aktar" }).click();
  await expectTexts(page, ["2 satır CSV dosyasına aktarıldı."]);
  const filePath = await page.locator(".export-result-panel .path-value").textContent();
  expect(filePath).toMatch(/\/exports\/dorvale-products-\d{14}\.csv$/);
  expect(filePath!.startsWith(session.app.dataDir)).toBe(true);
  expect(existsSync(filePath!)).toBe(true);
  expect(readFileSync(filePath!, "utf8")).toContain("Deri Cüzdan");
  expect(await page.locator(".export-result-panel dd").first().textContent()).toBe("2");
  await page.screenshot({ path: screenshotPath("exports-csv"), fullPage: true });
  expect(pageErrors).toEqual([]);
});

test("a workbook export keeps the standard layout and the pool's search", async () => {
  const { page } = session.opened;
  await page.getByLabel("Format").selectOption("xlsx");
  await expect.poll(() => page.getByLabel("Export profili").isDisabled()).toBe(true);
  await page.getByLabel("Arama filtresi").fill("DC-1");
  await page.getByRole("button", { name: "XLSX dışa aktar" }).click();
  await expectTexts(page, ["1 satır CSV dosyasına aktarıldı."]);
  const filePath = await page.locator(".export-result-panel .path-value").textContent();
  expect(path.extname(filePath!)).toBe(".xlsx");
  await page.screenshot({ path: screenshotPath("exports-xlsx"), fullPage: true });
  await sidebarNav(page).getByRole("button", { name: "Ürün Havuzu" }).click();
  await pageHeading(page, "Ürün Havuzu").waitFor();
  const poolSearch = page.getByPlaceholder("Ürün, marka, kategori, tedarikçi veya kod");
  expect(await poolSearch.inputValue()).toBe("DC-1");
});

test("the central account tab saves the mode and shows the commands' refusals", async () => {
  const { page } = session.opened;
  await sidebarNav(page).getByRole("button", { name: "Ayarlar" }).click();
  await pageHeading(page, "Ayarlar").waitFor();
  await page.getByRole("button", { name: "Senkronizasyon" }).click();
  const refresh = page.getByRole("button", { name: "Yenile", exact: true });
  const disconnect = page.getByRole("button", { name: "Bağlantıyı Kes" });
  expect(await refresh.isDisabled()).toBe(true);
  expect(await disconnect.isDisabled()).toBe(true);
  await page.getByLabel("Çalışma modu").selectOption("server");
  // A closed local port: every central call fails at once without leaving the machine.
  await page.getByLabel("API adresi").fill(" http://127.0.0.1:9/ ");
  await page.getByRole("button", { name: "Modu Kaydet" }).click();
  await expectTexts(page, ["Sunucu senkronizasyon modu kaydedildi."]);
  expect(await page.getByLabel("API adresi").inputValue()).toBe("http://127.0.0.1:9");
  await expect.poll(() => refresh.isDisabled()).toBe(false);
  expect(await disconnect.isDisabled()).toBe(false);

  await page.getByLabel("E-posta").fill("  ");
  await page.getByLabel("Şifre").fill("gizli");
  await page.getByRole("button", { name: "Giriş Yap ve Bağla" }).click();
  await expectTexts(page, ["E-posta ve şifre zorunlu."]);
  expect(await page.getByLabel("Şifre").inputValue()).toBe("");

  await page.getByRole("button", { name: "Sürümü Kontrol Et" }).click();
  await page.locator(".inline-message", { hasText: "Merkez API bağlantı hatası" }).waitFor();
  await expectTexts(page, ["Merkez sunucudan uygulama sürümü okunmadı."]);
  await page.screenshot({ path: screenshotPath("sync-server-mode"), fullPage: true });

  await disconnect.click();
  await expectTexts(page, ["Merkez hesap bağlantısı kesildi. Uygulama yerel moda alındı."]);
  expect(await page.getByLabel("Çalışma modu").inputValue()).toBe("local");
  await expect.poll(() => refresh.isDisabled()).toBe(true);
  await page.screenshot({ path: screenshotPath("sync-disconnected"), fullPage: true });
});
