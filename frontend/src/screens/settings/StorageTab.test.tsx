import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { StorageTab, type StorageTabProps } from "./StorageTab";

const props = (change: Partial<StorageTabProps> = {}): StorageTabProps => ({
  bunnyStorageZone: "kalvento-zone",
  bunnyStorageRegion: "",
  bunnyPullZoneUrl: "https://cdn.test",
  bunnyAccessKey: "",
  bunnyHasAccessKey: false,
  isSavingBunnySettings: false,
  setBunnyStorageZone: () => {},
  setBunnyStorageRegion: () => {},
  setBunnyPullZoneUrl: () => {},
  setBunnyAccessKey: () => {},
  handleSaveBunnySettings: () => {},
  ...change,
});

describe("StorageTab", () => {
  it.each([
    [false, "Bunny Access Key", "Access key henüz kayıtlı değil."],
    [true, "Boş bırakırsanız mevcut keychain kaydı korunur.", "Access key keychain içinde kayıtlı."],
  ])("with a stored key %s shows the key field empty, %j and %j", (stored, placeholder, note) => {
    const html = renderToStaticMarkup(<StorageTab {...props({ bunnyHasAccessKey: stored })} />);
    expect(html).toContain(`<input type="password" autoComplete="new-password" placeholder="${placeholder}" value=""/>`);
    expect(html).toContain(note);
    expect(html).toContain("Kaydet");
  });

  it("reads Kaydediliyor and blocks a second save while one runs", () => {
    const html = renderToStaticMarkup(<StorageTab {...props({ isSavingBunnySettings: true })} />);
    expect(html).toMatch(/<button type="submit" class="primary-action" disabled="">.*Kaydediliyor<\/button>/);
  });
});
