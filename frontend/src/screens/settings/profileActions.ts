// The handlers of the profile area: creating, switching, theming and deleting profiles. Each writes
// its outcome into the frame's profile message line; the overview they answer goes to the frame.
import { loadProfilesOverview } from "../../lib/frame/frameLoaders";
import { frameStore } from "../../lib/frame/frameState";
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { failure, info, type Notice } from "../../lib/notice";
import type { ProfileDto } from "../../lib/records/profiles";
import { settingsStore } from "./settingsState";

const showMessage = (profileMessage: Notice | null) => frameStore.update({ profileMessage });

export async function handleCreateProfile(): Promise<void> {
  showMessage(null);
  const { profileName, profileCatalogScope, profileMainCatalogProfileId } = settingsStore.get();
  const mainCatalog = profileCatalogScope === "main_catalog";
  if (mainCatalog && profileMainCatalogProfileId === "") {
    showMessage(failure("Ana katalogdan kullanmak için ürün havuzu olan bir profil seçmelisiniz."));
    return;
  }
  settingsStore.update({ isCreatingProfile: true });
  try {
    const overview = await invokeCommand("create_profile", {
      request: {
        name: profileName,
        catalog_scope: profileCatalogScope,
        main_catalog_profile_id: mainCatalog ? Number(profileMainCatalogProfileId) : null,
      },
    });
    settingsStore.update({
      profileName: "",
      profileCatalogScope: "private",
      profileMainCatalogProfileId: "",
    });
    frameStore.update({
      profileOverview: overview,
      profileMessage: info(
        "Profil oluşturuldu. İsterseniz bu profili aktif profil olarak seçebilirsiniz.",
      ),
    });
  } catch (error) {
    showMessage(failure(error));
  } finally {
    settingsStore.update({ isCreatingProfile: false });
  }
}

export async function handleActivateProfile(profileId: number): Promise<void> {
  showMessage(null);
  settingsStore.update({ activatingProfileId: profileId });
  try {
    const result = await invokeCommand("activate_profile", {
      request: { profile_id: profileId },
    });
    await loadProfilesOverview();
    showMessage(info(result.message));
  } catch (error) {
    showMessage(failure(error));
  } finally {
    settingsStore.update({ activatingProfileId: null });
  }
}

export async function handleUpdateProfileTheme(profileId: number, themeKey: string): Promise<void> {
  showMessage(null);
  settingsStore.update({ updatingProfileThemeId: profileId });
  try {
    const overview = await invokeCommand("update_profile_theme", {
      request: { profile_id: profileId, theme_key: themeKey },
    });
    frameStore.update({ profileOverview: overview, profileMessage: info("Profil teması kaydedildi.") });
  } catch (error) {
    showMessage(failure(error));
  } finally {
    settingsStore.update({ updatingProfileThemeId: null });
  }
}

/** Opens the delete confirmation, unless the profile is running or marked active. */
export function handleDeleteProfile(profile: ProfileDto): void {
  const overview = frameStore.get().profileOverview;
  if (profile.database_path === overview?.active_profile_database_path || profile.is_active === 1) {
    showMessage(
      failure(
        `${profile.name} profili şu anda kullanılan profil olduğu için silinemez. Önce başka bir profili aktif hale getirin.`,
      ),
    );
    return;
  }
  showMessage(null);
  settingsStore.update({ deleteProfileCandidate: profile });
}

export async function handleConfirmDeleteProfile(): Promise<void> {
  const candidate = settingsStore.get().deleteProfileCandidate;
  if (!candidate) return;
  showMessage(null);
  settingsStore.update({ deletingProfileId: candidate.id });
  try {
    const overview = await invokeCommand("delete_profile", {
      request: { profile_id: candidate.id },
    });
    frameStore.update({ profileOverview: overview });
    await loadProfilesOverview();
    showMessage(info(`${candidate.name} profili silindi.`));
    settingsStore.update({ deleteProfileCandidate: null });
  } catch (error) {
    showMessage(failure(`Profil silinemedi: ${errorText(error)}`));
  } finally {
    settingsStore.update({ deletingProfileId: null });
  }
}

export function handleCancelDeleteProfile(): void {
  settingsStore.update({ deleteProfileCandidate: null });
}
