import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { handleSaveBunnySettings } from "./bunnySettingsActions";
import { initialSettingsState, settingsStore } from "./settingsState";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
const store = settingsStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store.update({
    ...initialSettingsState(),
    bunnySettingsMessage: info("eski"),
    bunnyForm: {
      storageZone: " /zone/ ",
      storageRegion: "  ",
      pullZoneUrl: "https://cdn.test/ ",
      accessKey: "  gizli-anahtar ",
      hasAccessKey: false,
    },
  });
});

describe("saving the image storage settings", () => {
  it("sends zone and address as typed, region and key trimmed, and forgets the typed key", async () => {
    backEnd.answer("save_bunny_settings", {
      storage_zone: "/zone/",
      storage_region: null,
      pull_zone_url: "https://cdn.test/",
      has_access_key: true,
    });
    await handleSaveBunnySettings();
    expect(backEnd.calls[0].args).toEqual({
      request: {
        storage_zone: " /zone/ ",
        storage_region: null,
        pull_zone_url: "https://cdn.test/ ",
        access_key: "gizli-anahtar",
      },
    });
    expect(store.get()).toMatchObject({
      bunnyForm: {
        storageZone: "/zone/",
        storageRegion: "",
        pullZoneUrl: "https://cdn.test/",
        accessKey: "",
        hasAccessKey: true,
      },
      bunnySettingsMessage: info("Bunny.net ayarları kaydedildi."),
      isSavingBunnySettings: false,
    });
  });

  it("keeps the drafts and shows the refusal", async () => {
    backEnd.fail("save_bunny_settings", "Storage zone boş olamaz.");
    const before = store.get().bunnyForm;
    const running = handleSaveBunnySettings();
    expect(store.get()).toMatchObject({ bunnySettingsMessage: null, isSavingBunnySettings: true });
    await running;
    expect(store.get()).toMatchObject({
      bunnyForm: before,
      bunnySettingsMessage: failure("Storage zone boş olamaz."),
      isSavingBunnySettings: false,
    });
  });
});
