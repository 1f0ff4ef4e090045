import { RefreshCw, ServerCog } from "lucide-react";
import type { FormEvent } from "react";
import { formatShortDateTime } from "../../lib/dateFormat";
import type { CentralAppVersionResult } from "../../lib/records/centralAccount";
import type { MembershipProfilesOverview } from "../../lib/records/profiles";
import { updateStatus } from "./syncTabModel";
import "./sync-tab.css";

/** Shown as the address field's hint: where the application connects when the field is empty. */
export const DEFAULT_CENTRAL_API_BASE_URL = "https://api.kalvento.com/v1";

export interface SyncTabProps {
  profileOverview: MembershipProfilesOverview | null;
  membershipSyncMode: string;
  membershipServerBaseUrl: string;
  centralAccountMode: string;
  centralAccountName: string;
  centralAccountEmail: string;
  centralAccountPassword: string;
  centralAppVersion: CentralAppVersionResult | null;
  isSavingMembershipSyncMode: boolean;
  isConnectingCentralAccount: boolean;
  isRefreshingCentralAccount: boolean;
  isDisconnectingCentralAccount: boolean;
  isCheckingCentralAppVersion: boolean;
  setMembershipSyncMode: (value: string) => void;
  setMembershipServerBaseUrl: (value: string) => void;
  setCentralAccountMode: (value: string) => void;
  setCentralAccountName: (value: string) => void;
  setCentralAccountEmail: (value: string) => void;
  setCentralAccountPassword: (value: string) => void;
  handleUpdateMembershipSyncMode: () => void;
  handleConnectCentralAccount: () => void;
  handleRefreshCentralAccount: () => void;
  handleDisconnectCentralAccount: () => void;
  handleCheckCentralAppVersion: () => void;
}

const submitWith = (handler: () => void) => (event: FormEvent) => {
  event.preventDefault();
  handler();
};

/** The link to the central account service and the application's update status. */
export function SyncTab(props: SyncTabProps) {
  const summary = props.profileOverview?.sync_summary;
  const connected = summary?.mode === "server";
  const register = props.centralAccountMode === "register";
  const status = updateStatus(props.centralAppVersion, formatShortDateTime);
  return (
    <section className="panel wide form-panel sync-settings-panel">
      <div className="panel-header compact">
        <h2>Merkez API senkronizasyonu</h2>
        <ServerCog className="status-icon" size={22} aria-hidden="true" />
      </div>
      <form className="sync-form" onSubmit={submitWith(props.handleUpdateMembershipSyncMode)}>
        <label>
          Çalışma modu
          <select
            value={props.membershipSyncMode}
            onChange={(event) => props.setMembershipSyncMode(event.target.value)}
          >
            <option value="local">Yerel mod</option>
            <option value="server">Sunucu modu</option>
          </select>
        </label>
        <label>
          API adresi
          <input
            value={props.membershipServerBaseUrl}
            placeholder={DEFAULT_CENTRAL_API_BASE_URL}
            onChange={(event) => props.setMembershipServerBaseUrl(event.target.value)}
          />
        </label>
        <button
          type="submit"
          className="small-action"
          disabled={props.isSavingMembershipSyncMode}
        >
          {props.isSavingMembershipSyncMode ? "Kaydediliyor" : "Modu Kaydet"}
        </button>
      </form>
      <form className="sync-form" onSubmit={submitWith(props.handleConnectCentralAccount)}>
        <label>
          Hesap işlemi
          <select
            value={props.centralAccountMode}
            onChange={(event) => props.setCentralAccountMode(event.target.value)}
          >
            <option value="login">Mevcut hesapla giriş</option>
            <option value="register">Yeni merkez hesabı aç</option>
          </select>
        </label>
        {register && (
          <label>
            Ad soyad
            <input
              value={props.centralAccountName}
              placeholder="Firma yetkilisi"
              onChange={(event) => props.setCentralAccountName(event.target.value)}
            />
          </label>
        )}
        <label>
          E-posta
          <input
            type="email"
            autoComplete="email"
            value={props.centralAccountEmail}
            placeholder="ornek@firma.com"
            onChange={(event) => props.setCentralAccountEmail(event.target.value)}
          />
        </label>
        <label>
          Şifre
          <input
            type="password"
            autoComplete={register ? "new-password" : "current-password"}
            value={props.centralAccountPassword}
            onChange={(event) => props.setCentralAccountPassword(event.target.value)}
          />
        </label>
        <button
          type="submit"
          className="small-action"
          disabled={props.isConnectingCentralAccount}
        >
          {props.isConnectingCentralAccount
            ? "Bağlanıyor"
            : register
              ? "Hesap Aç ve Bağla"
              : "Giriş Yap ve Bağla"}
        </button>
      </form>
      <div className="sync-connection">
        <span className="form-message">
          {summary?.last_synced_at
            ? `Son senkron: ${formatShortDateTime(summary.last_synced_at)}`
            : "Henüz sunucu senkron kaydı yok."}
        </span>
        <div className="row-actions">
          <button
            type="button"
            className="small-action"
            disabled={!connected || props.isRefreshingCentralAccount}
            onClick={props.handleRefreshCentralAccount}
          >
            {props.isRefreshingCentralAccount ? "Yenileniyor" : "Yenile"}
          </button>
          <button
            type="button"
            className="small-action danger"
            disabled={!connected || props.isDisconnectingCentralAccount}
            onClick={props.handleDisconnectCentralAccount}
          >
            {props.isDisconnectingCentralAccount ? "Kesiliyor" : "Bağlantıyı Kes"}
          </button>
        </div>
      </div>
      <div className={`update-status-card ${status.tone}`.trim()}>
        <div className="update-status-text">
          <strong>Güncelleme durumu</strong>
          <span>{status.statusLine}</span>
          {status.detailLine && <small>{status.detailLine}</small>}
        </div>
        <div className="row-actions">
          {status.pill && (
            <span className={`sync-status-pill ${status.pill.className}`}>{status.pill.label}</span>
          )}
          {status.downloadUrl ? (
            <a
              className="small-action"
              href={status.downloadUrl}
              target="_blank"
              rel="noopener noreferrer"
            >
              İndir
            </a>
          ) : (
            status.awaitingLink && <span className="sync-status-pill pending">Link bekleniyor</span>
          )}
          <button
            type="button"
            className="small-action"
            disabled={props.isCheckingCentralAppVersion}
            onClick={props.handleCheckCentralAppVersion}
          >
            <RefreshCw size={16} aria-hidden="true" />
            {props.isCheckingCentralAppVersion ? "Kontrol ediliyor" : "Sürümü Kontrol Et"}
          </button>
        </div>
      </div>
    </section>
  );
}
