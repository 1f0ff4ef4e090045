// The image storage tab's loader and handlers. The access key is only ever sent, never shown back.
import { invokeCommand } from "../../lib/ipc";
import { attempt, recordAnswer } from "../../lib/loading";
import { failure, info } from "../../lib/notice";
import { trimmedOrNull } from "../../lib/text";
import { type BunnyForm, settingsStore } from "./settingsState";

export function setBunnyField(change: Partial<Omit<BunnyForm, "hasAccessKey">>): void {
  settingsStore.update(({ bunnyForm }) => ({ bunnyForm: { ...bunnyForm, ...change } }));
}

/** Fills the form from the stored settings; a profile without any leaves the form alone. */
export async function loadBunnySettings(): Promise<void> {
  const isCurrent = settingsStore.begin("bunny-settings");
  const result = await attempt(() => recordAnswer("get_bunny_settings"));
  if (!isCurrent()) return;
  if (!result.ok) {
    settingsStore.update({ bunnySettingsMessage: failure(result.error) });
    return;
  }
  const settings = result.value;
  if (!settings) return;
  settingsStore.update(({ bunnyForm }) => ({
    bunnyForm: {
      ...bunnyForm,
      storageZone: settings.storage_zone,
      storageRegion: settings.storage_region ?? "",
      pullZoneUrl: settings.pull_zone_url,
      hasAccessKey: settings.has_access_key,
    },
  }));
}

export async function handleSaveBunnySettings(): Promise<void> {
  settingsStore.update({ bunnySettingsMessage: null, isSavingBunnySettings: true });
  const { storageZone, storageRegion, pullZoneUrl, accessKey } = settingsStore.get().bunnyForm;
  try {
    const saved = await invokeCommand("save_bunny_settings", {
      request: {
        storage_zone: storageZone,
        storage_region: trimmedOrNull(storageRegion),
        pull_zone_url: pullZoneUrl,
        access_key: trimmedOrNull(accessKey),
      },
    });
    settingsStore.update({
      bunnyForm: {
        storageZone: saved.storage_zone,
        storageRegion: saved.storage_region ?? "",
        pullZoneUrl: saved.pull_zone_url,
        accessKey: "",
        hasAccessKey: saved.has_access_key,
      },
      bunnySettingsMessage: info("Bunny.net ayarları kaydedildi."),
    });
  } catch (error) {
    settingsStore.update({ bunnySettingsMessage: failure(error) });
  } finally {
    settingsStore.update({ isSavingBunnySettings: false });
  }
}
