import { frameStore } from "../../lib/frame/frameState";
import { handleRestartApplication } from "../../lib/frame/restart";
import { useStoreState } from "../../lib/store";
import { handleSaveBunnySettings, setBunnyField } from "./bunnySettingsActions";
import * as central from "./centralAccountActions";
import * as profile from "./profileActions";
import { SettingsScreen } from "./SettingsScreen";
import { type CentralAccountForm, settingsStore } from "./settingsState";

const set = settingsStore.update;

const setCentral = (field: keyof CentralAccountForm) => (value: string) =>
  central.setCentralAccountField({ [field]: value });

/** The settings screen with its drafts and the frame's overview and profile message line. */
export function SettingsView() {
  const frame = useStoreState(frameStore);
  const state = useStoreState(settingsStore);
  const form = state.centralAccountForm;
  const bunny = state.bunnyForm;
  return (
    <SettingsScreen
      profileOverview={frame.profileOverview}
      profileMessage={frame.profileMessage}
      isRestartingApp={frame.isRestartingApp}
      handleRestartApplication={() => void handleRestartApplication()}
      profileName={state.profileName}
      profileCatalogScope={state.profileCatalogScope}
      profileMainCatalogProfileId={state.profileMainCatalogProfileId}
      isCreatingProfile={state.isCreatingProfile}
      activatingProfileId={state.activatingProfileId}
      deletingProfileId={state.deletingProfileId}
      updatingProfileThemeId={state.updatingProfileThemeId}
      deleteProfileCandidate={state.deleteProfileCandidate}
      setProfileName={(profileName) => set({ profileName })}
      setProfileCatalogScope={(profileCatalogScope) => set({ profileCatalogScope })}
      setProfileMainCatalogProfileId={(profileMainCatalogProfileId) =>
        set({ profileMainCatalogProfileId })
      }
      handleCreateProfile={() => void profile.handleCreateProfile()}
      handleActivateProfile={(id) => void profile.handleActivateProfile(id)}
      handleUpdateProfileTheme={(id, key) => void profile.handleUpdateProfileTheme(id, key)}
      handleDeleteProfile={profile.handleDeleteProfile}
      handleConfirmDeleteProfile={() => void profile.handleConfirmDeleteProfile()}
      handleCancelDeleteProfile={profile.handleCancelDeleteProfile}
      bunnySettingsMessage={state.bunnySettingsMessage}
      bunnyStorageZone={bunny.storageZone}
      bunnyStorageRegion={bunny.storageRegion}
      bunnyPullZoneUrl={bunny.pullZoneUrl}
      bunnyAccessKey={bunny.accessKey}
      bunnyHasAccessKey={bunny.hasAccessKey}
      isSavingBunnySettings={state.isSavingBunnySettings}
      setBunnyStorageZone={(storageZone) => setBunnyField({ storageZone })}
      setBunnyStorageRegion={(storageRegion) => setBunnyField({ storageRegion })}
      setBunnyPullZoneUrl={(pullZoneUrl) => setBunnyField({ pullZoneUrl })}
      setBunnyAccessKey={(accessKey) => setBunnyField({ accessKey })}
      handleSaveBunnySettings={() => void handleSaveBunnySettings()}
      membershipSyncMode={form.syncMode}
      membershipServerBaseUrl={form.serverBaseUrl}
      centralAccountMode={form.mode}
      centralAccountName={form.name}
      centralAccountEmail={form.email}
      centralAccountPassword={form.password}
      centralAppVersion={state.centralAppVersion}
      isSavingMembershipSyncMode={state.isSavingMembershipSyncMode}
      isConnectingCentralAccount={state.isConnectingCentralAccount}
      isRefreshingCentralAccount={state.isRefreshingCentralAccount}
      isDisconnectingCentralAccount={state.isDisconnectingCentralAccount}
      isCheckingCentralAppVersion={state.isCheckingCentralAppVersion}
      setMembershipSyncMode={setCentral("syncMode")}
      setMembershipServerBaseUrl={setCentral("serverBaseUrl")}
      setCentralAccountMode={setCentral("mode")}
      setCentralAccountName={setCentral("name")}
      setCentralAccountEmail={setCentral("email")}
      setCentralAccountPassword={setCentral("password")}
      handleUpdateMembershipSyncMode={() => void central.handleUpdateMembershipSyncMode()}
      handleConnectCentralAccount={() => void central.handleConnectCentralAccount()}
      handleRefreshCentralAccount={() => void central.handleRefreshCentralAccount()}
      handleDisconnectCentralAccount={() => void central.handleDisconnectCentralAccount()}
      handleCheckCentralAppVersion={() => void central.handleCheckCentralAppVersion()}
    />
  );
}
