// What the central account tab says about the application version. Versions are compared as exact
// texts: any difference from the running version, older or newer, counts as an update.
import { httpUrlOrNull } from "../../lib/links";
import type { CentralAppVersionResult } from "../../lib/records/centralAccount";

export interface UpdateStatus {
  /** The card's mark: "danger" for a mandatory update, "warning" for any other. */
  tone: "" | "warning" | "danger";
  statusLine: string;
  detailLine: string | null;
  pill: { label: string; className: string } | null;
  downloadUrl: string | null;
  awaitingLink: boolean;
}

export function isUpdateAvailable(result: CentralAppVersionResult | null): boolean {
  return result?.latest != null && result.current_version !== result.latest.version;
}

/** The message line after a successful version check. */
export function versionCheckMessage(result: CentralAppVersionResult): string {
  if (!result.latest) return "Bu platform için yayınlanmış sürüm bulunamadı.";
  if (result.current_version === result.latest.version) return "Uygulama sürümü güncel.";
  return `Merkezde ${result.latest.version} sürümü görünüyor.`;
}

export function updateStatus(
  result: CentralAppVersionResult | null,
  formatTime: (value: string) => string,
): UpdateStatus {
  const none = { detailLine: null, pill: null, downloadUrl: null, awaitingLink: false };
  if (!result) {
    return { tone: "", statusLine: "Merkez sunucudan uygulama sürümü okunmadı.", ...none };
  }
  const latest = result.latest;
  if (!latest) {
    return {
      ...none,
      tone: "",
      statusLine: `Mevcut ${result.current_version} · Bu platform için yayın yok`,
      detailLine: "Admin panelde bu platform için aktif sürüm kaydı bulunmuyor.",
      pill: { label: "Yayın yok", className: "pending" },
    };
  }
  const update = isUpdateAvailable(result);
  const mandatory = update && latest.is_required === 1;
  const released = latest.released_at
    ? `Yayın: ${formatTime(latest.released_at)}`
    : "Yayın tarihi belirtilmedi.";
  // Only an http or https address becomes the "İndir" link; anything else waits for one.
  const downloadUrl = httpUrlOrNull(latest.download_url);
  let pill = { label: "Güncel", className: "synced" };
  if (mandatory) pill = { label: "Zorunlu güncelleme", className: "failed" };
  else if (update) pill = { label: "Yeni sürüm var", className: "pending" };
  return {
    tone: mandatory ? "danger" : update ? "warning" : "",
    statusLine: `Mevcut ${result.current_version} · Merkez ${latest.version}`,
    detailLine: latest.notes ? `${released} · ${latest.notes}` : released,
    pill,
    downloadUrl,
    awaitingLink: !downloadUrl && update,
  };
}
