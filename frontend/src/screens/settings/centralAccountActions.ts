// The central account tab's handlers. Each clears the profile message line, sets its own busy
// flag, and shows the command's error text as it came; the account commands answer the profiles
// overview, which goes to the frame.
import { frameStore } from "../../lib/frame/frameState";
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import type { MembershipProfilesOverview } from "../../lib/records/profiles";
import { trimmedOrNull } from "../../lib/text";
import { type CentralAccountForm, type SettingsState, settingsStore } from "./settingsState";
import { versionCheckMessage } from "./syncTabModel";

type BusyFlag =
  | "isSavingMembershipSyncMode"
  | "isConnectingCentralAccount"
  | "isRefreshingCentralAccount"
  | "isDisconnectingCentralAccount"
  | "isCheckingCentralAppVersion";

/** What a handler's call changes: the overview and message of the frame, and the tab's state. */
interface Outcome {
  overview?: MembershipProfilesOverview;
  message: string;
  settings?: Partial<SettingsState>;
}

export function setCentralAccountField(change: Partial<CentralAccountForm>): void {
  settingsStore.update(({ centralAccountForm }) => ({
    centralAccountForm: { ...centralAccountForm, ...change },
  }));
}

/** Puts the stored mode and address into their fields, replacing whatever was typed there. */
export function copySyncSummaryToForm(overview: MembershipProfilesOverview | null): void {
  const summary = overview?.sync_summary;
  setCentralAccountField({
    syncMode: summary?.mode || "local",
    serverBaseUrl: summary?.server_base_url ?? "",
  });
}

/** Keeps the two fields in step with every new overview the frame receives; answers the release. */
export function followSyncSummary(): () => void {
  let seen = frameStore.get().profileOverview;
  copySyncSummaryToForm(seen);
  return frameStore.subscribe(() => {
    const { profileOverview } = frameStore.get();
    if (profileOverview === seen) return;
    seen = profileOverview;
    copySyncSummaryToForm(profileOverview);
  });
}

async function run(busy: BusyFlag, call: () => Promise<Outcome>): Promise<void> {
  frameStore.update({ profileMessage: null });
  settingsStore.update({ [busy]: true });
  try {
    const { overview, message, settings } = await call();
    if (settings) settingsStore.update(settings);
    frameStore.update({
      ...(overview ? { profileOverview: overview } : {}),
      profileMessage: info(message),
    });
  } catch (error) {
    frameStore.update({ profileMessage: failure(error) });
  } finally {
    settingsStore.update({ [busy]: false });
  }
}

export function handleUpdateMembershipSyncMode(): Promise<void> {
  return run("isSavingMembershipSyncMode", async () => {
    const { syncMode, serverBaseUrl } = settingsStore.get().centralAccountForm;
    const overview = await invokeCommand("update_membership_sync_mode", {
      request: { sync_mode: syncMode, server_base_url: trimmedOrNull(serverBaseUrl) },
    });
    return {
      overview,
      message:
        overview.sync_summary.mode === "server"
          ? "Sunucu senkronizasyon modu kaydedildi."
          : "Yerel mod kaydedildi.",
    };
  });
}

/** The connect command and its request; name, e-mail and password go as typed. */
function connectCall(form: CentralAccountForm) {
  const server_base_url = trimmedOrNull(form.serverBaseUrl);
  const { name, email, password } = form;
  return form.mode === "register"
    ? () =>
        invokeCommand("connect_central_account_register", {
          request: { name, email, password, server_base_url },
        })
    : () =>
        invokeCommand("connect_central_account_login", {
          request: { email, password, server_base_url },
        });
}

const withSyncMode = (syncMode: string): Partial<SettingsState> => ({
  centralAccountForm: { ...settingsStore.get().centralAccountForm, syncMode },
});

export async function handleConnectCentralAccount(): Promise<void> {
  // The typed password lives only until its call ends, whatever the outcome.
  const connect = connectCall(settingsStore.get().centralAccountForm);
  try {
    await run("isConnectingCentralAccount", async () => {
      const result = await connect();
      return {
        overview: result.overview,
        settings: withSyncMode("server"),
        message: "Merkez hesap bağlandı.",
      };
    });
  } finally {
    setCentralAccountField({ password: "" });
  }
}

export function handleRefreshCentralAccount(): Promise<void> {
  return run("isRefreshingCentralAccount", async () => {
    const result = await invokeCommand("refresh_central_account");
    return { overview: result.overview, message: "Merkez hesap bilgileri yenilendi." };
  });
}

export function handleDisconnectCentralAccount(): Promise<void> {
  return run("isDisconnectingCentralAccount", async () => {
    const result = await invokeCommand("disconnect_central_account");
    return {
      overview: result.overview,
      settings: withSyncMode("local"),
      message: "Merkez hesap bağlantısı kesildi. Uygulama yerel moda alındı.",
    };
  });
}

export function handleCheckCentralAppVersion(): Promise<void> {
  return run("isCheckingCentralAppVersion", async () => {
    const result = await invokeCommand("check_central_app_version");
    return { settings: { centralAppVersion: result }, message: versionCheckMessage(result) };
  });
}
