// The feed template dialog in browser mode: a new feed URL is scanned, its fields are proposed and
// previewed and confirmed as proposed; the catalog steps pass categories (through the search box),
// brands (through the bulk bar) and options; the import starts on its own; "Analiz" reopens the
// saved template unconfirmed.
import { expect, test } from "vitest";
import { feedServerSession } from "./support/feedServer";
import {
  expectTexts,
  MINIMUM_WINDOW,
  openPageSession,
  screenshotPath,
  sidebarNav,
  WIDE_WINDOW,
} from "./support/page";
import { sampleProducts, supplierFeed } from "./support/supplierFeed";

interface LocalCategory {
  id: number;
  full_path: string;
}

const supplier = feedServerSession((origin) => ({
  "urunler.xml": supplierFeed(sampleProducts(40, 2), origin),
}));
const session = openPageSession({
  viewport: MINIMUM_WINDOW,
  timeout: 15_000,
  async prepare(app) {
    const [top] = await app.invoke<LocalCategory[]>("save_local_category", {
      request: { parent_id: null, name: "Ev & Yaşam" },
    });
    await app.invoke("save_local_category", { request: { parent_id: top.id, name: "Mutfak" } });
    await app.invoke("save_local_brand", { request: { name: "Anka Home" } });
  },
});

const dialog = () => session.opened.page.getByRole("dialog", { name: "XML Ürün Şablonu" });
const primary = (name: string) => dialog().getByRole("button", { name, exact: true });

test("a new feed URL opens the template with its proposals and the preview of its first products", async () => {
  const { page } = session.opened;
  await sidebarNav(page).getByText("XML Kaynakları").click();
  await page.getByLabel("Tedarikçi adı").fill("Anka Toptan");
  await page.getByLabel("Tedarikçi kodu").fill("ANK");
  await page.getByLabel("XML URL").fill(supplier.feeds.url("urunler.xml"));
  await page.getByRole("button", { name: "XML’i Tara ve Şablon Oluştur" }).click();

  await expectTexts(dialog(), [
    "Alan şablonu ve simülasyon",
    "XML tarandı. Ürün şablonunu kontrol edip kaydedin.",
    "Import Simülasyonu",
    "Alan Şablonu",
    "Varyant bağlamı · /Urunler/Urun/Varyantlar/Varyant",
    "Marka Çağ Ürün 1 Şık & Rahat",
    "Eşleşen XML verileri",
  ]);
  expect(await dialog().getByLabel("Ürün adı: XML alanı").inputValue()).toBe("/Urunler/Urun/UrunAdi");
  const nameRow = dialog().locator(".template-field-row").first();
  await expectTexts(nameRow, ["Kesin eşleşme"]);
  await page.screenshot({ path: screenshotPath("feed-template-fields-1120") });
  await page.setViewportSize(WIDE_WINDOW);
  await page.screenshot({ path: screenshotPath("feed-template-fields-1440") });
  await page.setViewportSize(MINIMUM_WINDOW);
});

test("the template is checked, confirmed as proposed and saved, and the catalog steps follow", async () => {
  const { page } = session.opened;
  await primary("Onayla ve kategori eşleşmeye geç").click();
  await dialog().getByRole("alert").filter({ hasText: "alanlarını onaylayın veya gereksizse silin." }).waitFor();

  // Colour and size are proposed as the option values, and the variant code stays unmapped.
  expect(await dialog().getByLabel("Seçenek 1: XML alanı").inputValue()).toBe("/Urunler/Urun/Varyantlar/Varyant/Renk");
  expect(await dialog().getByLabel("Seçenek 2: XML alanı").inputValue()).toBe("/Urunler/Urun/Varyantlar/Varyant/Beden");
  expect(await dialog().getByLabel("Tedarikçi varyant kodu: XML alanı").inputValue()).toBe("");
  await dialog().getByRole("button", { name: "Yenile" }).click();
  await expectTexts(dialog(), ["Renk: Mavi / Beden: S"]);
  await dialog().getByRole("button", { name: "Tümünü Onayla" }).click();
  await expect.poll(() => dialog().locator(".template-count").textContent()).not.toBe("0 onaylı");

  await primary("Onayla ve kategori eşleşmeye geç").click();
  await expectTexts(dialog(), [
    "Kategori eşleştirme",
    "Alan şablonu kaydedildi. Kategori eşleştirme adımını kontrol edin.",
    "4 XML kategorisi karar bekliyor",
  ]);
  expect(await primary("Onayla ve marka eşleşmeye geç").isDisabled()).toBe(true);
  // Choosing a target through the search box takes an approval back.
  const kitchen = dialog().locator(".catalog-step-row", { hasText: "Ev & Yaşam > Mutfak" });
  await kitchen.getByRole("button", { name: "Onayla" }).click();
  await expectTexts(kitchen, ["Onaylandı", "Kullanıcı tarafından onaylandı."]);
  await kitchen.getByRole("button", { name: "Değiştir" }).click();
  await kitchen.getByPlaceholder("Kategori ara").fill("Mutfak");
  await kitchen.getByRole("option", { name: /Ev & Yaşam > Mutfak/ }).click();
  await kitchen.getByRole("button", { name: "Onayla", exact: true }).waitFor();
  await expectTexts(kitchen, ["Mutfak"]);
  await dialog().getByRole("button", { name: "Tümünü Onayla" }).click();
  await expectTexts(dialog(), ["Tüm kategori kararları tamam"]);
  await primary("Onayla ve marka eşleşmeye geç").click();

  await expectTexts(dialog(), ["Marka eşleştirme", "5 XML markası karar bekliyor"]);
  await dialog().getByLabel("Toplu bağlanacak marka").selectOption({ label: "Anka Home" });
  await dialog().getByRole("button", { name: "Tümünü bağla" }).click();
  await expect.poll(() => dialog().locator(".catalog-step-row", { hasText: "Anka Home" }).count()).toBe(5);
  await dialog().getByRole("button", { name: "Tümünü Onayla" }).click();
  await primary("Onayla ve seçenek eşleşmeye geç").click();

  await expectTexts(dialog(), ["Seçenek eşleştirme", "Renk", "Beden"]);
  const approveAll = dialog().getByRole("button", { name: "Tümünü Onayla" });
  if (await approveAll.isEnabled()) await approveAll.click();
  await primary("Eşleştirmeleri Onayla ve Kaydet").click();

  const importDialog = page.getByRole("dialog", { name: "XML ürün aktarımı" });
  await importDialog.getByText("Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz.").waitFor({
    timeout: 30_000,
  });
  await importDialog.getByRole("button", { name: "Kapat" }).last().click();
  // The set-up is over: its form is empty for the next feed and the new source's card is in view.
  expect(await page.getByLabel("Tedarikçi adı").inputValue()).toBe("");
  expect(await page.getByLabel("XML URL").inputValue()).toBe("");
  const card = page.getByRole("article", { name: "127.0.0.1 / urunler.xml" });
  await expect
    .poll(async () => {
      const box = await card.boundingBox();
      return box !== null && box.y >= 0 && box.y < MINIMUM_WINDOW.height;
    })
    .toBe(true);
  await page.screenshot({ path: screenshotPath("feed-template-set-up-done-1120") });

  const [source] = await session.app.invoke<Array<{ id: number; name: string; product_count: number }>>(
    "list_xml_sources",
  );
  expect(source).toMatchObject({ name: "127.0.0.1 / urunler.xml", product_count: 40 });
  const saved = await session.app.invoke<Array<{ target_field: string; source_field_path: string }>>(
    "list_field_mappings",
    { xmlSourceId: source.id },
  );
  expect(saved).toEqual(
    expect.arrayContaining([
      expect.objectContaining({ target_field: "option_1_value", source_field_path: "/Urunler/Urun/Varyantlar/Varyant/Renk" }),
      expect.objectContaining({ target_field: "option_2_value", source_field_path: "/Urunler/Urun/Varyantlar/Varyant/Beden" }),
    ]),
  );
  expect(saved.map((mapping) => mapping.target_field)).not.toContain("external_variant_code");
});

test("Analiz reopens the saved template, every row to be confirmed again", async () => {
  const { page, pageErrors } = session.opened;
  await page.getByRole("button", { name: "Analiz", exact: true }).click();
  await expectTexts(dialog(), ["Alan şablonu ve simülasyon", "0 onaylı"]);
  expect(await dialog().getByLabel("Seçenek 1: XML alanı").inputValue()).toBe(
    "/Urunler/Urun/Varyantlar/Varyant/Renk",
  );
  await dialog().getByRole("button", { name: "Vazgeç" }).click();
  await dialog().waitFor({ state: "detached" });
  expect(pageErrors).toEqual([]);
});
