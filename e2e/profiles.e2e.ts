import { existsSync } from "node:fs";
import path from "node:path";
import { expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import {
  expectStyle,
  expectTexts,
  openPageSession,
  pageHeading,
  screenshotPath,
  sidebarNav,
} from "./support/page";

interface Overview {
  profiles: Array<{ id: number; name: string }>;
  active_profile_database_path: string;
}

const session = openPageSession();

function profileRow(page: Page, name: string): Locator {
  return page
    .locator(".profile-list > *")
    .filter({ has: page.getByText(name, { exact: true }) });
}

function messageLine(page: Page, text: string): Locator {
  return page.locator(".inline-message").getByText(text, { exact: true });
}

function sidebarProfileLine(page: Page, line: string): Locator {
  return page.getByRole("complementary").getByText(line, { exact: true });
}

async function databasePath(): Promise<string> {
  return (await session.app.invoke<{ path: string }>("database_status")).path;
}

test("the settings screen opens on the profile tab with its texts", async () => {
  const { page } = session.opened;
  await sidebarNav(page).getByRole("button", { name: "Ayarlar" }).click();
  await pageHeading(page, "Ayarlar").waitFor();
  await expectTexts(page, [
    "Uygulama genelinde kullanılacak servis bağlantılarını yönetin.",
    "Kontrol Merkezi",
    "Profil, senkron ve görsel depolama ayarlarını ayrı bölümlerde yönetin.",
    "Ana üyelik",
    "Aktif profil",
    "0 ürün · 0 aktif pazaryeri",
    "Sunucu bağlantısı",
    "Profil ve Üyelik",
    "Profil ürün havuzu bağımsız olabilir veya ana katalogdan beslenebilir.",
    "Yeni çalışma profili oluştur",
    "Ürün kaynağını oluştururken seçin. Ana katalog modunda bu profil XML, marka, kategori ve seçenek yönetemez; kendi pazaryeri hesaplarını yönetir.",
    "Kendi ürün havuzu",
    "XML ve katalog yönetimi bu profilde yapılır.",
    "Ana katalogdan kullan",
    "Ürün ana verisi merkezden gelir; pazaryeri işlemleri bu profilde kalır.",
    "Ana Profil için uygulama teması",
    "Bu ayar profile özeldir; menü, zemin, kartlar ve ana vurgu renkleri birlikte değişir.",
  ]);
  const tabs = page.getByRole("navigation", { name: "Ayar bölümleri" }).getByRole("button");
  expect(await tabs.allTextContents()).toEqual([
    "Profil ve Üyelik",
    "Senkronizasyon",
    "Görsel Depolama",
  ]);
  const nameField = page.getByLabel("Yeni profil adı");
  expect(await nameField.getAttribute("placeholder")).toBe("Örn. Ana Mağaza, Outlet, Müşteri A");
  expect(await page.getByRole("radiogroup", { name: "Ürün havuzu modu" }).isVisible()).toBe(true);

  const running = profileRow(page, "Ana Profil");
  await expectTexts(running, [
    "default · Kendi ürün havuzu",
    "Şu an kullanılan profil",
    "0 ürün · 0 aktif pazaryeri",
  ]);
  expect(await running.getByRole("button", { name: "Seçili" }).isDisabled()).toBe(true);
  expect(await running.getByRole("button", { name: "Sil" }).count()).toBe(0);
  await page.screenshot({ path: screenshotPath("profiles-default"), fullPage: true });
});

test("an empty name reaches the back end and its refusal is shown", async () => {
  const { page } = session.opened;
  await page.getByRole("button", { name: "Profil Oluştur" }).click();
  await messageLine(page, "Profil adı zorunlu.").waitFor();
});

test("a typed name creates a profile that can be switched to", async () => {
  const { page } = session.opened;
  const before = await databasePath();
  const nameField = page.getByLabel("Yeni profil adı");
  await nameField.fill("Outlet Mağaza");

  // The draft outlives the screen; the screen itself always comes back on its profile tab.
  const tabs = page.getByRole("navigation", { name: "Ayar bölümleri" });
  await tabs.getByRole("button", { name: "Senkronizasyon" }).click();
  await nameField.waitFor({ state: "detached" });
  await sidebarNav(page).getByRole("button", { name: "Dashboard" }).click();
  await pageHeading(page, "Operasyon Merkezi").waitFor();
  await page.getByRole("complementary").getByRole("button", { name: /Kalvento Üyeliği/ }).click();
  await pageHeading(page, "Ayarlar").waitFor();
  const profileTab = tabs.getByRole("button", { name: "Profil ve Üyelik" });
  expect(await profileTab.getAttribute("aria-current")).toBe("page");
  expect(await nameField.inputValue()).toBe("Outlet Mağaza");

  await page.getByRole("button", { name: "Profil Oluştur" }).click();
  await messageLine(
    page,
    "Profil oluşturuldu. İsterseniz bu profili aktif profil olarak seçebilirsiniz.",
  ).waitFor();
  expect(await nameField.inputValue()).toBe("");
  const created = profileRow(page, "Outlet Mağaza");
  await expectTexts(created, [
    "outlet-magaza · Kendi ürün havuzu",
    "Bu profile geçilebilir",
    "0 ürün · 0 aktif pazaryeri",
  ]);

  await created.getByRole("button", { name: "Seç" }).click();
  await sidebarProfileLine(page, "Outlet Mağaza · Yerel mod").waitFor();
  await messageLine(page, "Profil değiştirildi. Yeni çalışma alanı hazır.").waitFor();
  await expectTexts(created, ["Şu an kullanılan profil"]);
  expect(await created.getByRole("button", { name: "Seçili" }).isDisabled()).toBe(true);
  await expectTexts(profileRow(page, "Ana Profil"), ["Bu profile geçilebilir"]);
  await expectTexts(page, ["Outlet Mağaza için uygulama teması"]);

  const after = await databasePath();
  expect(after).not.toBe(before);
  expect(after).toBe(path.join(session.app.dataDir, "profiles", "outlet-magaza", "dorvale.sqlite"));
  const overview = await session.app.invoke<Overview>("list_membership_profiles");
  expect(overview.active_profile_database_path).toBe(after);
});

test("choosing the graphite theme recolours the frame at once", async () => {
  const { page } = session.opened;
  const shell = page.locator(".app-shell");
  const sidebar = page.getByRole("complementary");
  const picker = page.getByRole("region", { name: "Profil teması" });
  expect(await shell.getAttribute("class")).toContain("profile-theme-default");
  await expectStyle(sidebar, "background-color", "rgb(16, 24, 39)");
  await expectTexts(picker, ["Kalvento"]);

  const graphite = picker.getByRole("button", { name: /Graphite/ });
  await expectTexts(graphite, ["Graphite", "Minimal siyah gri tema"]);
  await graphite.click();
  await messageLine(page, "Profil teması kaydedildi.").waitFor();
  await page.waitForFunction(() =>
    document.querySelector(".app-shell")?.classList.contains("profile-theme-graphite"),
  );
  expect(await shell.getAttribute("class")).not.toContain("profile-theme-default");
  await expectStyle(sidebar, "background-color", "rgb(17, 17, 19)");
  // The sidebar keeps a light accent while the content's buttons take the dark grey.
  const activeEntry = sidebarNav(page).getByRole("button", { name: "Ayarlar" });
  await expectStyle(activeEntry, "box-shadow", "rgb(209, 213, 219)");
  const createButton = page.getByRole("button", { name: "Profil Oluştur" });
  await expectStyle(createButton, "background-color", "rgb(63, 63, 70)");
  expect(await graphite.getAttribute("aria-pressed")).toBe("true");
  await picker.locator(".profile-theme-current").getByText("Graphite", { exact: true }).waitFor();
  await page.screenshot({ path: screenshotPath("profiles-graphite"), fullPage: true });
});

test("a profile that became the running one elsewhere is refused with its reason", async () => {
  const { page } = session.opened;
  const { profiles } = await session.app.invoke<Overview>("list_membership_profiles");
  const idOf = (name: string) => profiles.find((profile) => profile.name === name)!.id;
  const [ana, outlet] = [idOf("Ana Profil"), idOf("Outlet Mağaza")];
  // Another client switches back; this page still offers the old profile for deletion.
  await session.app.invoke("activate_profile", { request: { profile_id: ana } });
  try {
    await profileRow(page, "Ana Profil").getByRole("button", { name: "Sil" }).click();
    const dialog = page.getByRole("dialog", { name: "Profili Sil" });
    await dialog.getByRole("button", { name: "Profili Sil" }).click();
    // The refusal is read in the dialog, which stays open; the screen's line behind it agrees.
    const refusal =
      "Profil silinemedi: Şu an kullanılan profil silinemez. Önce başka bir profile geçin.";
    await dialog.getByRole("alert").getByText(refusal, { exact: true }).waitFor();
    await messageLine(page, refusal).first().waitFor();
    await page.screenshot({ path: screenshotPath("profiles-delete-refused") });
    await dialog.getByRole("button", { name: "Vazgeç" }).click();
    await dialog.waitFor({ state: "hidden" });
  } finally {
    await session.app.invoke("activate_profile", { request: { profile_id: outlet } });
  }
  expect((await session.app.invoke<Overview>("list_membership_profiles")).profiles).toHaveLength(2);
});

test("deleting the other profile asks first, and cancelling deletes nothing", async () => {
  const { page } = session.opened;
  const ana = profileRow(page, "Ana Profil");
  const dialog = page.getByRole("dialog", { name: "Profili Sil" });

  await ana.getByRole("button", { name: "Sil" }).click();
  await expectTexts(dialog, [
    "Ana Profil",
    "Bu profilin kendi ürün havuzu, XML kaynakları, pazaryeri bağlantıları ve yerel çalışma verileri kaldırılır. Bu işlem geri alınamaz.",
    "default",
    "Kendi ürün havuzunu kullanan çalışma profili",
  ]);
  await page.screenshot({ path: screenshotPath("profiles-delete-dialog") });
  await dialog.getByRole("button", { name: "Vazgeç" }).click();
  await dialog.waitFor({ state: "hidden" });
  expect(await ana.isVisible()).toBe(true);
  expect((await session.app.invoke<Overview>("list_membership_profiles")).profiles).toHaveLength(2);

  const anaFolder = path.join(session.app.dataDir, "profiles", "default");
  expect(existsSync(anaFolder)).toBe(true);
  await ana.getByRole("button", { name: "Sil" }).click();
  await dialog.getByRole("button", { name: "Profili Sil" }).click();
  await messageLine(page, "Ana Profil profili silindi.").waitFor();
  await dialog.waitFor({ state: "hidden" });
  await ana.waitFor({ state: "detached" });
  const overview = await session.app.invoke<Overview>("list_membership_profiles");
  expect(overview.profiles.map((profile) => profile.name)).toEqual(["Outlet Mağaza"]);
  expect(existsSync(anaFolder)).toBe(false);
  expect(await page.locator(".app-shell").getAttribute("class")).toContain(
    "profile-theme-graphite",
  );
  await page.screenshot({ path: screenshotPath("profiles-after-delete"), fullPage: true });
  expect(session.opened.pageErrors).toEqual([]);
});
