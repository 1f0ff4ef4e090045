// The settings screen's drafts and busy markers: the new profile's form, the profile being
// switched, themed or deleted, the image storage form and the central account form. They live as
// long as the program, so a draft survives leaving the screen. The profile message line and the
// overview belong to the frame.
import type { CentralAppVersionResult } from "../../lib/records/centralAccount";
import type { Notice } from "../../lib/notice";
import type { ProfileDto } from "../../lib/records/profiles";
import { createStore } from "../../lib/store";

/** The image storage tab's fields; the access key is only ever sent, never shown back. */
export interface BunnyForm {
  storageZone: string;
  storageRegion: string;
  pullZoneUrl: string;
  accessKey: string;
  hasAccessKey: boolean;
}

/** The central account tab's form fields; the password is cleared when its call ends. */
export interface CentralAccountForm {
  syncMode: string;
  serverBaseUrl: string;
  /** "login" or "register". */
  mode: string;
  name: string;
  email: string;
  password: string;
}

export interface SettingsState {
  profileName: string;
  profileCatalogScope: string;
  profileMainCatalogProfileId: string;
  isCreatingProfile: boolean;
  activatingProfileId: number | null;
  deletingProfileId: number | null;
  updatingProfileThemeId: number | null;
  deleteProfileCandidate: ProfileDto | null;

  bunnyForm: BunnyForm;
  bunnySettingsMessage: Notice | null;
  isSavingBunnySettings: boolean;

  centralAccountForm: CentralAccountForm;
  centralAppVersion: CentralAppVersionResult | null;
  isSavingMembershipSyncMode: boolean;
  isConnectingCentralAccount: boolean;
  isRefreshingCentralAccount: boolean;
  isDisconnectingCentralAccount: boolean;
  isCheckingCentralAppVersion: boolean;
}

export function initialSettingsState(): SettingsState {
  return {
    profileName: "",
    profileCatalogScope: "private",
    profileMainCatalogProfileId: "",
    isCreatingProfile: false,
    activatingProfileId: null,
    deletingProfileId: null,
    updatingProfileThemeId: null,
    deleteProfileCandidate: null,
    bunnyForm: {
      storageZone: "",
      storageRegion: "",
      pullZoneUrl: "",
      accessKey: "",
      hasAccessKey: false,
    },
    bunnySettingsMessage: null,
    isSavingBunnySettings: false,
    centralAccountForm: {
      syncMode: "local",
      serverBaseUrl: "",
      mode: "login",
      name: "",
      email: "",
      password: "",
    },
    centralAppVersion: null,
    isSavingMembershipSyncMode: false,
    isConnectingCentralAccount: false,
    isRefreshingCentralAccount: false,
    isDisconnectingCentralAccount: false,
    isCheckingCentralAppVersion: false,
  };
}

export const settingsStore = createStore(initialSettingsState());
