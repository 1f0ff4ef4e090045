import { expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import {
  expectTexts,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";

interface ListedBrand {
  id: number;
  name: string;
  product_count: number;
}

interface ListedCategory {
  id: number;
  parent_id: number | null;
  full_path: string;
}

interface ListedProduct {
  name: string;
  brand: string | null;
}

const session = openPageSession();

/** An outcome in the plain tone. */
async function expectMessage(page: Page, text: string): Promise<void> {
  await page.getByRole("status").getByText(text, { exact: true }).waitFor();
}

/** A refusal, in the danger tone. */
async function expectFailure(page: Page, text: string): Promise<void> {
  await page.locator(".inline-message.danger[role='alert']").getByText(text, { exact: true }).waitFor();
}

async function openPage(page: Page, entry: string): Promise<void> {
  await sidebarNav(page).getByRole("button", { name: entry }).click();
  await pageHeading(page, entry).waitFor();
}

const table = (page: Page, name: string) => page.getByRole("table", { name });
/** The row whose name or path is exactly `text`. */
const row = (list: Locator, text: string) =>
  list.getByRole("row").filter({ has: list.page().getByText(text, { exact: true }) });
const editedRow = (list: Locator) =>
  list.getByRole("row").filter({ has: list.page().locator("input") });

async function listedNames(list: Locator): Promise<string[]> {
  return list.locator(".local-catalog-row strong").allTextContents();
}

test("the brand page adds, refuses blanks, renames and deletes brands", async () => {
  const { page } = session.opened;
  await openPage(page, "Markalar");
  await expectTexts(page, [
    "Ürünlerde kullanılacak yerel marka ana verisini yönetin.",
    "Marka Ekle",
    "Henüz marka yok.",
  ]);
  await page.screenshot({ path: screenshotPath("dictionary-brands-empty"), fullPage: true });

  const form = page.locator("form.local-brand-form");
  const name = form.getByLabel("Marka adı");
  // Blanks pass the field's own required check; the command refuses them.
  await name.fill("   ");
  await form.getByRole("button", { name: "Kaydet" }).click();
  await expectFailure(page, "Marka adı bos olamaz.");
  expect(await name.inputValue()).toBe("   ");

  for (const brand of ["Nike", "Adidas", "Puma"]) {
    await name.fill(brand);
    await form.getByRole("button", { name: "Kaydet" }).click();
    await expectMessage(page, "Marka kaydedildi.");
    expect(await name.inputValue()).toBe("");
  }
  const brands = table(page, "Markalar");
  await expect.poll(() => listedNames(brands)).toEqual(["Adidas", "Nike", "Puma"]);

  await session.app.invoke("create_manual_product", {
    request: { name: "Koşu Ayakkabısı", brand: "Nike", sale_price: 1999, stock_quantity: 4 },
  });
  await page.getByRole("button", { name: "Yenile" }).click();
  await expectTexts(row(brands, "Nike"), ["1"]);

  await row(brands, "Nike").getByRole("button", { name: "Düzenle" }).click();
  await editedRow(brands).getByLabel("Marka adı").fill("Nike Türkiye");
  await editedRow(brands).getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(page, "Marka güncellendi.");
  await expect.poll(() => listedNames(brands)).toEqual(["Adidas", "Nike Türkiye", "Puma"]);
  expect(await brands.locator("input").count()).toBe(0);
  const products = await session.app.invoke<ListedProduct[]>("list_products", { request: null });
  expect(products.map((product) => product.brand)).toEqual(["Nike Türkiye"]);

  // A rename onto another brand's name is refused; the row still leaves edit mode.
  await row(brands, "Adidas").getByRole("button", { name: "Düzenle" }).click();
  await editedRow(brands).getByLabel("Marka adı").fill("nike türkiye");
  await editedRow(brands).getByRole("button", { name: "Kaydet" }).click();
  await expectFailure(page, "Bu marka zaten kayıtlı.");
  expect(await brands.locator("input").count()).toBe(0);

  // Deleting another brand leaves the edited row open; deleting the edited one closes it.
  await row(brands, "Nike Türkiye").getByRole("button", { name: "Düzenle" }).click();
  await row(brands, "Adidas").getByRole("button", { name: "Sil" }).click();
  await expectMessage(page, "Marka silindi.");
  await expect.poll(() => listedNames(brands)).toEqual(["Puma"]);
  expect(await editedRow(brands).getByLabel("Marka adı").inputValue()).toBe("Nike Türkiye");
  await row(brands, "Puma").getByRole("button", { name: "Düzenle" }).click();
  expect(await editedRow(brands).getByLabel("Marka adı").inputValue()).toBe("Puma");
  await editedRow(brands).getByRole("button", { name: "Sil" }).click();
  await expectMessage(page, "Marka silindi.");
  await expect.poll(() => listedNames(brands)).toEqual(["Nike Türkiye"]);
  expect(await brands.locator("input").count()).toBe(0);
  const stored = await session.app.invoke<ListedBrand[]>("list_local_brands");
  expect(stored.map(({ name, product_count }) => [name, product_count])).toEqual([
    ["Nike Türkiye", 1],
  ]);
  await page.screenshot({ path: screenshotPath("dictionary-brands"), fullPage: true });
});

test("a Trendyol pull without a Trendyol account shows the back end's refusal", async () => {
  const { page } = session.opened;
  const pull = page.getByRole("button", { name: "Trendyol Markalarını Güncelle" });
  await pull.click();
  await expectFailure(page, "Aktif Trendyol hesabı bulunamadı.");
  expect(await pull.isEnabled()).toBe(true);
});

test("an open brand edit survives a visit to another dictionary page", async () => {
  const { page } = session.opened;
  const brands = table(page, "Markalar");
  await row(brands, "Nike Türkiye").getByRole("button", { name: "Düzenle" }).click();
  await openPage(page, "Kategoriler");
  await openPage(page, "Markalar");
  expect(await editedRow(brands).getByLabel("Marka adı").inputValue()).toBe("Nike Türkiye");
  await editedRow(brands).getByRole("button", { name: "İptal" }).click();
  expect(await brands.locator("input").count()).toBe(0);
});

test("the category page builds a tree, moves a branch and deactivates it", async () => {
  const { page } = session.opened;
  await openPage(page, "Kategoriler");
  await expectTexts(page, [
    "Ürünlerde kullanılacak yerel kategori ağacını yönetin.",
    "Kategori Ekle",
    "Henüz kategori yok.",
  ]);
  const form = page.locator("form.local-category-form");
  const add = async (parent: string, name: string) => {
    await form.getByLabel("Üst kategori").selectOption({ label: parent });
    await form.getByLabel("Kategori adı").fill(name);
    await form.getByRole("button", { name: "Kaydet" }).click();
    await expectMessage(page, "Kategori kaydedildi.");
  };
  await add("Ana kategori", "Elektronik");
  await add("Elektronik", "Telefon");
  await add("Elektronik > Telefon", "Kılıf");
  await add("Ana kategori", "Aksesuar");
  expect(await form.getByLabel("Üst kategori").inputValue()).toBe("");
  const categories = table(page, "Kategoriler");
  await expect
    .poll(() => listedNames(categories))
    .toEqual(["Aksesuar", "Elektronik", "Elektronik > Telefon", "Elektronik > Telefon > Kılıf"]);

  // The parent choices of an edited row leave out the row's own subtree.
  await row(categories, "Elektronik > Telefon").getByRole("button", { name: "Düzenle" }).click();
  const parent = editedRow(categories).getByLabel("Üst kategori");
  expect(await parent.locator("option").allTextContents()).toEqual([
    "Ana kategori",
    "Aksesuar",
    "Elektronik",
  ]);
  expect(await parent.inputValue()).not.toBe("");
  await parent.selectOption({ label: "Aksesuar" });
  await editedRow(categories).getByLabel("Kategori adı").fill("Akıllı Telefon");
  await page.screenshot({ path: screenshotPath("dictionary-categories-edit"), fullPage: true });
  await editedRow(categories).getByRole("button", { name: "Kaydet" }).click();
  await expectMessage(page, "Kategori güncellendi.");
  await expect
    .poll(() => listedNames(categories))
    .toEqual([
      "Aksesuar",
      "Aksesuar > Akıllı Telefon",
      "Aksesuar > Akıllı Telefon > Kılıf",
      "Elektronik",
    ]);

  // Deleting a category takes its whole subtree with it.
  await row(categories, "Aksesuar > Akıllı Telefon").getByRole("button", { name: "Sil" }).click();
  await expectMessage(page, "Kategori silindi.");
  await expect.poll(() => listedNames(categories)).toEqual(["Aksesuar", "Elektronik"]);
  const stored = await session.app.invoke<ListedCategory[]>("list_local_categories");
  expect(stored.map((category) => category.full_path)).toEqual(["Aksesuar", "Elektronik"]);
  await page.screenshot({ path: screenshotPath("dictionary-categories"), fullPage: true });
});

test("the option page shows the seeded options and adds an option and a value", async () => {
  const { page } = session.opened;
  await openPage(page, "Seçenekler");
  await expectTexts(page, [
    "Varyant ve XML eşleştirme sözlüğünde kullanılacak seçenekleri yönetin.",
    "Seçenek Sözlüğü",
    "Seçenekler ve Değerler",
  ]);
  const card = (name: string) =>
    page.locator(".local-option-card").filter({
      has: page.getByText(name, { exact: true }),
    });
  const cardNames = () => page.locator(".local-option-card-header strong").allTextContents();
  // The seeded options, in the byte order of their names.
  await expect
    .poll(cardNames)
    .toEqual([
      "Ağırlık",
      "Beden",
      "Boy",
      "Boyut",
      "Desen",
      "Hacim",
      "Materyal",
      "Numara",
      "Renk",
      "Uzunluk",
    ]);
  await expectTexts(card("Renk"), ["10 değer", "Siyah", "Kahverengi"]);
  await expectTexts(card("Hacim"), ["0 değer"]);

  const valueForm = page.locator("form.local-option-value-form");
  // A select's accessible name also holds its chosen entry, so it is found as the form's select.
  await valueForm.locator("select").selectOption({ label: "Renk" });
  await valueForm.getByLabel("Değer").fill("Turuncu");
  await valueForm.getByRole("button", { name: "Değer Kaydet" }).click();
  await expectMessage(page, "Seçenek değeri kaydedildi.");
  await expectTexts(card("Renk"), ["11 değer", "Turuncu"]);
  expect(await valueForm.getByLabel("Değer").inputValue()).toBe("");

  await page.getByLabel("Seçenek adı").fill("Kalıp");
  await page.getByRole("button", { name: "Seçenek Kaydet" }).click();
  await expectMessage(page, "Seçenek kaydedildi.");
  await expectTexts(card("Kalıp"), ["0 değer"]);
  await page.screenshot({ path: screenshotPath("dictionary-options"), fullPage: true });
});
