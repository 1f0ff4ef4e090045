// The handlers of the profile area: creating, switching, theming and deleting profiles, and the
// application restart that completes a switch. Each writes its outcome into the profile message.
import { errorText } from "../lib/inputError";
import { invokeCommand } from "../lib/ipc";
import type { FrameStore } from "./frameState";
import { loadProfilesOverview } from "./loaders";
import type { ActivateProfileResult, MembershipProfilesOverview, ProfileDto } from "./records";

export async function handleCreateProfile(store: FrameStore): Promise<void> {
  store.update({ profileMessage: null });
  const { profileName, profileCatalogScope, profileMainCatalogProfileId } = store.get();
  const mainCatalog = profileCatalogScope === "main_catalog";
  if (mainCatalog && profileMainCatalogProfileId === "") {
    store.update({
      profileMessage: "Ana katalogdan kullanmak için ürün havuzu olan bir profil seçmelisiniz.",
    });
    return;
  }
  store.update({ isCreatingProfile: true });
  try {
    const overview = await invokeCommand<MembershipProfilesOverview>("create_profile", {
      request: {
        name: profileName,
        catalog_scope: profileCatalogScope,
        main_catalog_profile_id: mainCatalog ? Number(profileMainCatalogProfileId) : null,
      },
    });
    store.update({
      profileOverview: overview,
      profileName: "",
      profileCatalogScope: "private",
      profileMainCatalogProfileId: "",
      profileMessage: "Profil oluşturuldu. İsterseniz bu profili aktif profil olarak seçebilirsiniz.",
    });
  } catch (error) {
    store.update({ profileMessage: errorText(error) });
  } finally {
    store.update({ isCreatingProfile: false });
  }
}

export async function handleActivateProfile(store: FrameStore, profileId: number): Promise<void> {
  store.update({ profileMessage: null, activatingProfileId: profileId });
  try {
    const result = await invokeCommand<ActivateProfileResult>("activate_profile", {
      request: { profile_id: profileId },
    });
    await loadProfilesOverview(store);
    store.update({ profileMessage: result.message });
  } catch (error) {
    store.update({ profileMessage: errorText(error) });
  } finally {
    store.update({ activatingProfileId: null });
  }
}

export async function handleUpdateProfileTheme(
  store: FrameStore,
  profileId: number,
  themeKey: string,
): Promise<void> {
  store.update({ profileMessage: null, updatingProfileThemeId: profileId });
  try {
    const overview = await invokeCommand<MembershipProfilesOverview>("update_profile_theme", {
      request: { profile_id: profileId, theme_key: themeKey },
    });
    store.update({ profileOverview: overview, profileMessage: "Profil teması kaydedildi." });
  } catch (error) {
    store.update({ profileMessage: errorText(error) });
  } finally {
    store.update({ updatingProfileThemeId: null });
  }
}

/** Opens the delete confirmation, unless the profile is running or marked active. */
export function handleDeleteProfile(store: FrameStore, profile: ProfileDto): void {
  const overview = store.get().profileOverview;
  if (profile.database_path === overview?.active_profile_database_path || profile.is_active === 1) {
    store.update({
      profileMessage: `${profile.name} profili şu anda kullanılan profil olduğu için silinemez. Önce başka bir profili aktif hale getirin.`,
    });
    return;
  }
  store.update({ profileMessage: null, deleteProfileCandidate: profile });
}

export async function handleConfirmDeleteProfile(store: FrameStore): Promise<void> {
  const candidate = store.get().deleteProfileCandidate;
  if (!candidate) return;
  store.update({ profileMessage: null, deletingProfileId: candidate.id });
  try {
    const overview = await invokeCommand<MembershipProfilesOverview>("delete_profile", {
      request: { profile_id: candidate.id },
    });
    store.update({ profileOverview: overview });
    await loadProfilesOverview(store);
    store.update({
      profileMessage: `${candidate.name} profili silindi.`,
      deleteProfileCandidate: null,
    });
  } catch (error) {
    store.update({ profileMessage: `Profil silinemedi: ${errorText(error)}` });
  } finally {
    store.update({ deletingProfileId: null });
  }
}

export function handleCancelDeleteProfile(store: FrameStore): void {
  store.update({ deleteProfileCandidate: null });
}

/** Restarts the program; a successful restart never answers, the page simply starts again. */
export async function handleRestartApplication(store: FrameStore): Promise<void> {
  store.update({ profileMessage: null, isRestartingApp: true });
  try {
    await invokeCommand("restart_app");
  } catch (error) {
    store.update({
      isRestartingApp: false,
      profileMessage: `Uygulama yeniden başlatılamadı: ${errorText(error)}`,
    });
  }
}
