import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { overview, profile } from "../../../test/profileFixtures";
import type { MembershipProfilesOverview } from "../../lib/records/profiles";
import { frameStore, initialFrameState } from "../../lib/frame/frameState";
import {
  followSyncSummary,
  handleCheckCentralAppVersion,
  handleConnectCentralAccount,
  handleDisconnectCentralAccount,
  handleRefreshCentralAccount,
  handleUpdateMembershipSyncMode,
} from "./centralAccountActions";
import { type CentralAccountForm, initialSettingsState, settingsStore } from "./settingsState";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
/** The frame's overview and message line with the tab's own state, as the tab shows them. */
const state = () => ({ ...frameStore.get(), ...settingsStore.get() });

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
  frameStore.update({ ...initialFrameState(), profileMessage: info("eski") });
  settingsStore.update({ ...initialSettingsState(), centralAccountForm: form() });
});

describe("saving the connection mode", () => {
  it.each([
    ["server", "  https://merkez.test/  ", "https://merkez.test/", "Sunucu senkronizasyon modu kaydedildi."],
    ["local", "   ", null, "Yerel mod kaydedildi."],
  ])("mode %s with address %j sends %j and says %j", async (mode, typed, sent, message) => {
    settingsStore.update({ centralAccountForm: form({ syncMode: mode, serverBaseUrl: typed }) });
    const answer = overviewWith(mode, sent);
    backEnd.answer("update_membership_sync_mode", answer);
    await handleUpdateMembershipSyncMode();
    expect(backEnd.calls[0]).toEqual({
      command: "update_membership_sync_mode",
      args: { request: { sync_mode: mode, server_base_url: sent } },
    });
    expect(state()).toMatchObject({
      profileOverview: answer,
      profileMessage: info(message),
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
    settingsStore.update({ centralAccountForm: form({ mode }) });
    const answer = overviewWith("server", "https://api.kalvento.com");
    backEnd.answer(command, { overview: answer });
    await handleConnectCentralAccount();
    expect(backEnd.calls).toEqual([{ command, args: { request } }]);
    expect(state()).toMatchObject({
      profileOverview: answer,
      profileMessage: info("Merkez hesap bağlandı."),
      isConnectingCentralAccount: false,
      centralAccountForm: form({ mode, syncMode: "server", password: "" }),
    });
  });

  it("shows the refusal, keeps the name and e-mail and forgets the password", async () => {
    settingsStore.update({ centralAccountForm: form({ email: "  ", serverBaseUrl: " http://127.0.0.1:9/ " }) });
    const held = backEnd.hold("connect_central_account_login");
    const running = handleConnectCentralAccount();
    expect(state()).toMatchObject({ profileMessage: null, isConnectingCentralAccount: true });
    expect(backEnd.calls[0].args).toEqual({
      request: { email: "  ", password: "  gizli ", server_base_url: "http://127.0.0.1:9/" },
    });
    held.reject("E-posta ve şifre zorunlu.");
    await running;
    expect(state()).toMatchObject({
      profileMessage: failure("E-posta ve şifre zorunlu."),
      isConnectingCentralAccount: false,
      centralAccountForm: form({ email: "  ", serverBaseUrl: " http://127.0.0.1:9/ ", password: "" }),
    });
  });
});

describe("refreshing and disconnecting", () => {
  it("refresh replaces the overview and confirms", async () => {
    const answer = overviewWith("server", null);
    backEnd.answer("refresh_central_account", { overview: answer });
    await handleRefreshCentralAccount();
    expect(backEnd.calls).toEqual([{ command: "refresh_central_account", args: {} }]);
    expect(state()).toMatchObject({
      profileOverview: answer,
      profileMessage: info("Merkez hesap bilgileri yenilendi."),
      isRefreshingCentralAccount: false,
    });
  });

  it("disconnect returns the selector to local mode", async () => {
    settingsStore.update({ centralAccountForm: form({ syncMode: "server" }) });
    const answer = overviewWith("local", "https://merkez.test");
    backEnd.answer("disconnect_central_account", { overview: answer });
    await handleDisconnectCentralAccount();
    expect(state()).toMatchObject({
      profileOverview: answer,
      profileMessage: info("Merkez hesap bağlantısı kesildi. Uygulama yerel moda alındı."),
      isDisconnectingCentralAccount: false,
      centralAccountForm: { syncMode: "local" },
    });
  });

  it.each([
    ["refresh_central_account", handleRefreshCentralAccount, "isRefreshingCentralAccount"],
    ["disconnect_central_account", handleDisconnectCentralAccount, "isDisconnectingCentralAccount"],
    ["check_central_app_version", handleCheckCentralAppVersion, "isCheckingCentralAppVersion"],
    ["update_membership_sync_mode", handleUpdateMembershipSyncMode, "isSavingMembershipSyncMode"],
  ] as const)("%s failing: its text is shown and nothing else changes", async (command, handler, flag) => {
    const before = state();
    await handler();
    expect(state()).toMatchObject({
      profileMessage: failure(`command ${command} not found`),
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
    await handleCheckCentralAppVersion();
    expect(state()).toMatchObject({
      centralAppVersion: result,
      profileMessage: info(message),
      isCheckingCentralAppVersion: false,
    });
  });
});

describe("keeping the mode and address in step with the stored ones", () => {
  it.each([
    [overviewWith("server", "https://merkez.test"), "server", "https://merkez.test"],
    [overviewWith("", null), "local", ""],
    [null, "local", ""],
  ])("overview %# gives mode %j and address %j over unsaved edits", (shared, mode, address) => {
    const release = followSyncSummary();
    settingsStore.update({ centralAccountForm: form({ syncMode: "server", serverBaseUrl: "yazılıyor" }) });
    frameStore.update({ profileOverview: shared ?? overviewWith("server", "önceki") });
    frameStore.update({ profileOverview: shared });
    release();
    expect(settingsStore.get().centralAccountForm).toEqual(form({ syncMode: mode, serverBaseUrl: address }));
  });

  it("leaves the typed values alone while the overview stays the same", () => {
    const release = followSyncSummary();
    settingsStore.update({ centralAccountForm: form({ syncMode: "server", serverBaseUrl: "yazılıyor" }) });
    frameStore.update({ profileMessage: info("başka bir değişiklik") });
    release();
    frameStore.update({ profileOverview: overviewWith("local", null) });
    expect(settingsStore.get().centralAccountForm).toMatchObject({ serverBaseUrl: "yazılıyor" });
  });
});
