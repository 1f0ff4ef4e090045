import { describe, expect, it } from "vitest";
import type { CentralAppVersion } from "../../lib/records/centralAccount";
import { updateStatus } from "./syncTabModel";

const release = (change: Partial<CentralAppVersion>): CentralAppVersion => ({
  id: 7,
  version: "1.0.0",
  platform: "macos",
  download_url: null,
  sha256: null,
  notes: null,
  is_required: 0,
  is_active: 1,
  released_at: null,
  created_at: "2025-03-07T05:04:00+00:00",
  ...change,
});

const time = (value: string) => `<${value}>`;

describe("the update status card", () => {
  it("before any check says nothing was read, without pill or link", () => {
    expect(updateStatus(null, time)).toEqual({
      tone: "",
      statusLine: "Merkez sunucudan uygulama sürümü okunmadı.",
      detailLine: null,
      pill: null,
      downloadUrl: null,
      awaitingLink: false,
    });
  });

  it("without a published release says so", () => {
    expect(updateStatus({ current_version: "0.1.0", latest: null }, time)).toEqual({
      tone: "",
      statusLine: "Mevcut 0.1.0 · Bu platform için yayın yok",
      detailLine: "Admin panelde bu platform için aktif sürüm kaydı bulunmuyor.",
      pill: { label: "Yayın yok", className: "pending" },
      downloadUrl: null,
      awaitingLink: false,
    });
  });

  it.each([
    // version, required, url, released, notes → tone, pill, detail, url shown, awaiting link
    ["0.1.0", 1, null, null, null, "", ["Güncel", "synced"], "Yayın tarihi belirtilmedi.", null, false],
    ["1.0.0", 0, null, null, null, "warning", ["Yeni sürüm var", "pending"], "Yayın tarihi belirtilmedi.", null, true],
    ["1.0.0", 1, "https://indir.test/k.dmg", "2025-03-07T05:04:00+00:00", "Hata düzeltmeleri", "danger", ["Zorunlu güncelleme", "failed"], "Yayın: <2025-03-07T05:04:00+00:00> · Hata düzeltmeleri", "https://indir.test/k.dmg", false],
    ["0.1.0 ", 0, "", null, "", "warning", ["Yeni sürüm var", "pending"], "Yayın tarihi belirtilmedi.", null, true],
    ["0.0.9", 0, "https://indir.test/eski", "dün", null, "warning", ["Yeni sürüm var", "pending"], "Yayın: <dün>", "https://indir.test/eski", false],
    // Only http and https addresses reach the opener; any other waits for a link.
    ["1.0.0", 0, "file:///Applications/Kalvento.app", null, null, "warning", ["Yeni sürüm var", "pending"], "Yayın tarihi belirtilmedi.", null, true],
    ["0.1.0", 0, "javascript:alert(1)", null, null, "", ["Güncel", "synced"], "Yayın tarihi belirtilmedi.", null, false],
  ] as const)(
    "release %j (required %s) while 0.1.0 runs",
    (version, required, url, released, notes, tone, [label, className], detail, shownUrl, awaiting) => {
      const latest = release({ version, is_required: required, download_url: url, released_at: released, notes });
      expect(updateStatus({ current_version: "0.1.0", latest }, time)).toEqual({
        tone,
        statusLine: `Mevcut 0.1.0 · Merkez ${version}`,
        detailLine: detail,
        pill: { label, className },
        downloadUrl: shownUrl,
        awaitingLink: awaiting,
      });
    },
  );
});
