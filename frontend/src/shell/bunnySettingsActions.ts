// The image storage tab's handlers: its fields live in the frame, so a draft survives leaving the
// settings screen, and the access key is only ever sent, never shown back.
import { errorText } from "../lib/inputError";
import { invokeCommand } from "../lib/ipc";
import { trimmedOrNull } from "../lib/text";
import type { BunnyForm, FrameStore } from "./frameState";
import type { BunnySettingsDto } from "./records";

export function setBunnyField(store: FrameStore, change: Partial<Omit<BunnyForm, "hasAccessKey">>) {
  store.update(({ bunnyForm }) => ({ bunnyForm: { ...bunnyForm, ...change } }));
}

export async function handleSaveBunnySettings(store: FrameStore): Promise<void> {
  store.update({ bunnySettingsMessage: null, isSavingBunnySettings: true });
  const { storageZone, storageRegion, pullZoneUrl, accessKey } = store.get().bunnyForm;
  try {
    const saved = await invokeCommand<BunnySettingsDto>("save_bunny_settings", {
      request: {
        storage_zone: storageZone,
        storage_region: trimmedOrNull(storageRegion),
        pull_zone_url: pullZoneUrl,
        access_key: trimmedOrNull(accessKey),
      },
    });
    store.update({
      bunnyForm: {
        storageZone: saved.storage_zone,
        storageRegion: saved.storage_region ?? "",
        pullZoneUrl: saved.pull_zone_url,
        accessKey: "",
        hasAccessKey: saved.has_access_key,
      },
      bunnySettingsMessage: "Bunny.net ayarları kaydedildi.",
    });
  } catch (error) {
    store.update({ bunnySettingsMessage: errorText(error) });
  } finally {
    store.update({ isSavingBunnySettings: false });
  }
}
