import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  copySyncSummaryToForm,
  handleCheckCentralAppVersion,
  handleConnectCentralAccount,
  handleDisconnectCentralAccount,
  handleRefreshCentralAccount,
  handleUpdateMembershipSyncMode,
} from "./centralAccountActions";
import { overview, profile } from "./fixtures";
import { type CentralAccountForm, type FrameState, type FrameStore, initialFrameState } from "./frameState";
import type { MembershipProfilesOverview } from "./records";
import { createStore } from "./store";
import { type FakeBackEnd, fakeBackEnd } from "./testing";

vi.mock("../lib/ipc");

let backEnd: FakeBackEnd;
let store: FrameStore;

const main = profile(1, { is_active: 1 });
function overviewWith(mode: string, serverBaseUrl: string | null): MembershipProfilesOverview {
  const base = overview([main], main, mode);
  return { ...base, sync_summary: { ...base.sync_summary, server_base_url: serverBaseUrl } };
}

const form = (change: Partial<CentralAccountForm> = {}): CentralAccountForm => ({
  syncMode: "local",
  serverBaseUrl: "",
  mode: "login",
  name: " Ayşe ",
  email: " ayse@firma.test ",
  password: "  gizli ",
  ...change,
});

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = createStore<FrameState>({
    ...initialFrameState(),
    profileMessage: "eski",
    centralAccountForm: form(),
  });
});

describe("saving the connection mode", () => {
  it.each([
    ["server", "  https://merkez.test/  ", "https://merkez.test/", "Sunucu senkronizasyon modu kaydedildi."],
    ["local", "   ", null, "Yerel mod kaydedildi."],
  ])("mode %s with address %j sends %j and says %j", async (mode, typed, sent, message) => {
    store.update({ centralAccountForm: form({ syncMode: mode, serverBaseUrl: typed }) });
    const answer = overviewWith(mode, sent);
    backEnd.answer("update_membership_sync_mode", answer);
    await handleUpdateMembershipSyncMode(store);
    expect(backEnd.calls[0]).toEqual({
      command: "update_membership_sync_mode",
      args: { request: { sync_mode: mode, server_base_url: sent } },
    });
    expect(store.get()).toMatchObject({
      profileOverview: answer,
      profileMessage: message,
      isSavingMembershipSyncMode: false,
    });
  });
});

describe("connecting the central account", () => {
  it.each([
    [
      "login",
      "connect_central_account_login",
      { email: " ayse@firma.test ", password: "  gizli ", server_base_url: null },
    ],
    [
      "register",
      "connect_central_account_register",
      { name: " Ayşe ", email: " ayse@firma.test ", password: "  gizli ", server_base_url: null },
    ],
  ])("in %s mode calls %s with the fields as typed", async (mode, command, request) => {
    store.update({ centralAccountForm: form({ mode }) });
    const answer = overviewWith("server", "https://api.kalvento.com");
    backEnd.answer(command, { overview: answer });
    await handleConnectCentralAccount(store);
    expect(backEnd.calls).toEqual([{ command, args: { request } }]);
    expect(store.get()).toMatchObject({
      profileOverview: answer,
      profileMessage: "Merkez hesap bağlandı.",
      isConnectingCentralAccount: false,
      centralAccountForm: form({ mode, syncMode: "server", password: "" }),
    });
  });

  it("shows the refusal, keeps the name and e-mail and forgets the password", async () => {
    store.update({ centralAccountForm: form({ email: "  ", serverBaseUrl: " http://127.0.0.1:9/ " }) });
    const held = backEnd.hold("connect_central_account_login");
    const running = handleConnectCentralAccount(store);
    expect(store.get()).toMatchObject({ profileMessage: null, isConnectingCentralAccount: true });
    expect(backEnd.calls[0].args).toEqual({
      request: { email: "  ", password: "  gizli ", server_base_url: "http://127.0.0.1:9/" },
    });
    held.reject("E-posta ve şifre zorunlu.");
    await running;
    expect(store.get()).toMatchObject({
      profileMessage: "E-posta ve şifre zorunlu.",
      isConnectingCentralAccount: false,
      centralAccountForm: form({ email: "  ", serverBaseUrl: " http://127.0.0.1:9/ ", password: "" }),
    });
  });
});

describe("refreshing and disconnecting", () => {
  it("refresh replaces the overview and confirms", async () => {
    const answer = overviewWith("server", null);
    backEnd.answer("refresh_central_account", { overview: answer });
    await handleRefreshCentralAccount(store);
    expect(backEnd.calls).toEqual([{ command: "refresh_central_account", args: {} }]);
    expect(store.get()).toMatchObject({
      profileOverview: answer,
      profileMessage: "Merkez hesap bilgileri yenilendi.",
      isRefreshingCentralAccount: false,
    });
  });

  it("disconnect returns the selector to local mode", async () => {
    store.update({ centralAccountForm: form({ syncMode: "server" }) });
    const answer = overviewWith("local", "https://merkez.test");
    backEnd.answer("disconnect_central_account", { overview: answer });
    await handleDisconnectCentralAccount(store);
    expect(store.get()).toMatchObject({
      profileOverview: answer,
      profileMessage: "Merkez hesap bağlantısı kesildi. Uygulama yerel moda alındı.",
      isDisconnectingCentralAccount: false,
      centralAccountForm: { syncMode: "local" },
    });
  });

  it.each([
    ["refresh_central_account", handleRefreshCentralAccount, "isRefreshingCentralAccount"],
    ["disconnect_central_account", handleDisconnectCentralAccount, "isDisconnectingCentralAccount"],
    ["check_central_app_version", handleCheckCentralAppVersion, "isCheckingCentralAppVersion"],
    ["update_membership_sync_mode", handleUpdateMembershipSyncMode, "isSavingMembershipSyncMode"],
  ] as const)("%s not built yet: its text is shown and nothing else changes", async (command, handler, flag) => {
    const before = store.get();
    await handler(store);
    expect(store.get()).toMatchObject({
      profileMessage: `Bu komut henüz hazır değil: ${command}`,
      profileOverview: before.profileOverview,
      centralAccountForm: before.centralAccountForm,
      centralAppVersion: null,
      [flag]: false,
    });
  });
});

describe("checking the application version", () => {
  const release = (version: string) => ({
    id: 7, version, platform: "macos", download_url: null, sha256: null, notes: null,
    is_required: 0, is_active: 1, released_at: null, created_at: "2025-03-07T05:04:00+00:00",
  });
  it.each([
    [null, "Bu platform için yayınlanmış sürüm bulunamadı."],
    [release("0.1.0"), "Uygulama sürümü güncel."],
    [release("1.0.0"), "Merkezde 1.0.0 sürümü görünüyor."],
    [release("0.1.0 "), "Merkezde 0.1.0  sürümü görünüyor."],
    [release("0.0.9"), "Merkezde 0.0.9 sürümü görünüyor."],
  ])("latest %j says %j and keeps the result", async (latest, message) => {
    const result = { current_version: "0.1.0", latest };
    backEnd.answer("check_central_app_version", result);
    await handleCheckCentralAppVersion(store);
    expect(store.get()).toMatchObject({
      centralAppVersion: result,
      profileMessage: message,
      isCheckingCentralAppVersion: false,
    });
  });
});

describe("copying the stored mode and address into the form", () => {
  it.each([
    [overviewWith("server", "https://merkez.test"), "server", "https://merkez.test"],
    [overviewWith("", null), "local", ""],
    [null, "local", ""],
  ])("overview %# gives mode %j and address %j over unsaved edits", (shared, mode, address) => {
    store.update({
      profileOverview: shared,
      centralAccountForm: form({ syncMode: "server", serverBaseUrl: "yazılıyor" }),
    });
    copySyncSummaryToForm(store);
    expect(store.get().centralAccountForm).toEqual(form({ syncMode: mode, serverBaseUrl: address }));
  });
});
