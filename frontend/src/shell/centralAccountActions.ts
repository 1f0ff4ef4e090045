// The central account tab's handlers. Each clears the settings screen's message line, sets its own
// busy flag, and shows the command's error text as it came.
import { errorText } from "../lib/inputError";
import { invokeCommand } from "../lib/ipc";
import { trimmedOrNull } from "../lib/text";
import type { SyncTabProps } from "../screens/settings/SyncTab";
import { versionCheckMessage } from "../screens/settings/syncTabModel";
import type { CentralAccountForm, FrameState, FrameStore } from "./frameState";
import type { CentralAppVersionResult, MembershipProfilesOverview } from "./records";

type BusyFlag =
  | "isSavingMembershipSyncMode"
  | "isConnectingCentralAccount"
  | "isRefreshingCentralAccount"
  | "isDisconnectingCentralAccount"
  | "isCheckingCentralAppVersion";

interface CentralAccountResult {
  overview: MembershipProfilesOverview;
}

export function setCentralAccountField(store: FrameStore, change: Partial<CentralAccountForm>) {
  store.update(({ centralAccountForm }) => ({
    centralAccountForm: { ...centralAccountForm, ...change },
  }));
}

/** Puts the stored mode and address into their fields, replacing whatever was typed there. */
export function copySyncSummaryToForm(store: FrameStore) {
  const summary = store.get().profileOverview?.sync_summary;
  setCentralAccountField(store, {
    syncMode: summary?.mode || "local",
    serverBaseUrl: summary?.server_base_url ?? "",
  });
}

async function run(
  store: FrameStore,
  busy: BusyFlag,
  call: () => Promise<Partial<FrameState>>,
): Promise<void> {
  store.update({ profileMessage: null, [busy]: true });
  try {
    store.update(await call());
  } catch (error) {
    store.update({ profileMessage: errorText(error) });
  } finally {
    store.update({ [busy]: false });
  }
}

const withForm = (store: FrameStore, change: Partial<CentralAccountForm>) => ({
  centralAccountForm: { ...store.get().centralAccountForm, ...change },
});

export function handleUpdateMembershipSyncMode(store: FrameStore): Promise<void> {
  return run(store, "isSavingMembershipSyncMode", async () => {
    const { syncMode, serverBaseUrl } = store.get().centralAccountForm;
    const overview = await invokeCommand<MembershipProfilesOverview>(
      "update_membership_sync_mode",
      { request: { sync_mode: syncMode, server_base_url: trimmedOrNull(serverBaseUrl) } },
    );
    return {
      profileOverview: overview,
      profileMessage:
        overview.sync_summary.mode === "server"
          ? "Sunucu senkronizasyon modu kaydedildi."
          : "Yerel mod kaydedildi.",
    };
  });
}

/** The connect command and its request; name, e-mail and password go as typed. */
export function connectCall(form: CentralAccountForm) {
  const server_base_url = trimmedOrNull(form.serverBaseUrl);
  const { name, email, password } = form;
  return form.mode === "register"
    ? {
        command: "connect_central_account_register",
        args: { request: { name, email, password, server_base_url } },
      }
    : {
        command: "connect_central_account_login",
        args: { request: { email, password, server_base_url } },
      };
}

export async function handleConnectCentralAccount(store: FrameStore): Promise<void> {
  // The typed password lives only until its call ends, whatever the outcome.
  const { command, args } = connectCall(store.get().centralAccountForm);
  try {
    await run(store, "isConnectingCentralAccount", async () => {
      const result = await invokeCommand<CentralAccountResult>(command, args);
      return {
        profileOverview: result.overview,
        ...withForm(store, { syncMode: "server" }),
        profileMessage: "Merkez hesap bağlandı.",
      };
    });
  } finally {
    setCentralAccountField(store, { password: "" });
  }
}

export function handleRefreshCentralAccount(store: FrameStore): Promise<void> {
  return run(store, "isRefreshingCentralAccount", async () => {
    const result = await invokeCommand<CentralAccountResult>("refresh_central_account");
    return {
      profileOverview: result.overview,
      profileMessage: "Merkez hesap bilgileri yenilendi.",
    };
  });
}

export function handleDisconnectCentralAccount(store: FrameStore): Promise<void> {
  return run(store, "isDisconnectingCentralAccount", async () => {
    const result = await invokeCommand<CentralAccountResult>("disconnect_central_account");
    return {
      profileOverview: result.overview,
      ...withForm(store, { syncMode: "local" }),
      profileMessage: "Merkez hesap bağlantısı kesildi. Uygulama yerel moda alındı.",
    };
  });
}

export function handleCheckCentralAppVersion(store: FrameStore): Promise<void> {
  return run(store, "isCheckingCentralAppVersion", async () => {
    const result = await invokeCommand<CentralAppVersionResult>("check_central_app_version");
    return { centralAppVersion: result, profileMessage: versionCheckMessage(result) };
  });
}

/** The settings screen's share of the frame for the central account tab. */
export function syncTabProps(state: FrameState, store: FrameStore): SyncTabProps {
  const form = state.centralAccountForm;
  const set = (field: keyof CentralAccountForm) => (value: string) =>
    setCentralAccountField(store, { [field]: value });
  return {
    profileOverview: state.profileOverview,
    membershipSyncMode: form.syncMode,
    membershipServerBaseUrl: form.serverBaseUrl,
    centralAccountMode: form.mode,
    centralAccountName: form.name,
    centralAccountEmail: form.email,
    centralAccountPassword: form.password,
    centralAppVersion: state.centralAppVersion,
    isSavingMembershipSyncMode: state.isSavingMembershipSyncMode,
    isConnectingCentralAccount: state.isConnectingCentralAccount,
    isRefreshingCentralAccount: state.isRefreshingCentralAccount,
    isDisconnectingCentralAccount: state.isDisconnectingCentralAccount,
    isCheckingCentralAppVersion: state.isCheckingCentralAppVersion,
    setMembershipSyncMode: set("syncMode"),
    setMembershipServerBaseUrl: set("serverBaseUrl"),
    setCentralAccountMode: set("mode"),
    setCentralAccountName: set("name"),
    setCentralAccountEmail: set("email"),
    setCentralAccountPassword: set("password"),
    handleUpdateMembershipSyncMode: () => void handleUpdateMembershipSyncMode(store),
    handleConnectCentralAccount: () => void handleConnectCentralAccount(store),
    handleRefreshCentralAccount: () => void handleRefreshCentralAccount(store),
    handleDisconnectCentralAccount: () => void handleDisconnectCentralAccount(store),
    handleCheckCentralAppVersion: () => void handleCheckCentralAppVersion(store),
  };
}
