import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { overview, profile } from "../../../test/profileFixtures";
import { SyncTab, type SyncTabProps } from "./SyncTab";

const main = profile(1, { is_active: 1 });
const noop = () => {};
const props = (change: Partial<SyncTabProps> = {}): SyncTabProps => ({
  profileOverview: overview([main], main, "local"),
  membershipSyncMode: "local",
  membershipServerBaseUrl: "",
  centralAccountMode: "login",
  centralAccountName: "",
  centralAccountEmail: "",
  centralAccountPassword: "",
  centralAppVersion: null,
  isSavingMembershipSyncMode: false,
  isConnectingCentralAccount: false,
  isRefreshingCentralAccount: false,
  isDisconnectingCentralAccount: false,
  isCheckingCentralAppVersion: false,
  setMembershipSyncMode: noop,
  setMembershipServerBaseUrl: noop,
  setCentralAccountMode: noop,
  setCentralAccountName: noop,
  setCentralAccountEmail: noop,
  setCentralAccountPassword: noop,
  handleUpdateMembershipSyncMode: noop,
  handleConnectCentralAccount: noop,
  handleRefreshCentralAccount: noop,
  handleDisconnectCentralAccount: noop,
  handleCheckCentralAppVersion: noop,
  ...change,
});

const buttons = (html: string) =>
  [...html.matchAll(/<button[^>]*?( disabled="")?>(?:<svg.*?<\/svg>)?([^<]*)<\/button>/g)].map(
    ([, disabled, label]) => `${label}${disabled ? " (kapalı)" : ""}`,
  );

describe("SyncTab", () => {
  it.each([
    ["local", {}, ["Modu Kaydet", "Giriş Yap ve Bağla", "Yenile (kapalı)", "Bağlantıyı Kes (kapalı)", "Sürümü Kontrol Et"]],
    ["server", {}, ["Modu Kaydet", "Giriş Yap ve Bağla", "Yenile", "Bağlantıyı Kes", "Sürümü Kontrol Et"]],
    [
      "server",
      {
        isSavingMembershipSyncMode: true,
        isConnectingCentralAccount: true,
        isRefreshingCentralAccount: true,
        isDisconnectingCentralAccount: true,
        isCheckingCentralAppVersion: true,
      },
      ["Kaydediliyor (kapalı)", "Bağlanıyor (kapalı)", "Yenileniyor (kapalı)", "Kesiliyor (kapalı)", "Kontrol ediliyor (kapalı)"],
    ],
  ])("stored mode %s with %j shows %j", (mode, busy, expected) => {
    const html = renderToStaticMarkup(
      <SyncTab {...props({ profileOverview: overview([main], main, mode), ...busy })} />,
    );
    expect(buttons(html)).toEqual(expected);
  });

  it.each([
    ["login", "current-password", false, "Giriş Yap ve Bağla"],
    ["register", "new-password", true, "Hesap Aç ve Bağla"],
  ])("in %s mode the password hint is %s", (mode, hint, showsName, label) => {
    const html = renderToStaticMarkup(
      <SyncTab {...props({ centralAccountMode: mode, centralAccountPassword: "" })} />,
    );
    expect(html).toContain(`<input type="password" autoComplete="${hint}" value=""/>`);
    expect(html.includes('placeholder="Firma yetkilisi"')).toBe(showsName);
    expect(buttons(html)).toContain(label);
  });

  it("shows the last sync time or says there is none", () => {
    const shared = overview([main], main, "server");
    const synced = { ...shared, sync_summary: { ...shared.sync_summary, last_synced_at: "kayıt" } };
    expect(renderToStaticMarkup(<SyncTab {...props()} />)).toContain("Henüz sunucu senkron kaydı yok.");
    expect(renderToStaticMarkup(<SyncTab {...props({ profileOverview: synced })} />)).toContain(
      "Son senkron: kayıt",
    );
  });

  it("marks a mandatory update and opens its download in a new window without a referrer", () => {
    const html = renderToStaticMarkup(
      <SyncTab
        {...props({
          centralAppVersion: {
            current_version: "0.1.0",
            latest: {
              id: 1, version: "1.0.0", platform: "macos", download_url: "https://indir.test/k.dmg",
              sha256: null, notes: null, is_required: 1, is_active: 1, released_at: null,
              created_at: "2025-03-07T05:04:00+00:00",
            },
          },
        })}
      />,
    );
    expect(html).toContain('class="update-status-card danger"');
    expect(html).toContain('<span class="sync-status-pill failed">Zorunlu güncelleme</span>');
    expect(html).toContain(
      '<a class="small-action" href="https://indir.test/k.dmg" target="_blank" rel="noopener noreferrer">İndir</a>',
    );
  });
});
