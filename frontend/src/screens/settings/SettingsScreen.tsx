import { useState } from "react";
import { MessageLine } from "../../components/MessageLine";
import type { Notice } from "../../lib/notice";
import type { ProfileDto } from "../../lib/records/profiles";
import { DeleteProfileDialog } from "./DeleteProfileDialog";
import { ProfileTab, type ProfileTabProps } from "./ProfileTab";
import { SettingsSummary } from "./SettingsSummary";
import { StorageTab, type StorageTabProps } from "./StorageTab";
import { SyncTab, type SyncTabProps } from "./SyncTab";
import "./settings.css";

type SettingsTab = "profile" | "sync" | "storage";

const TABS: ReadonlyArray<[SettingsTab, string]> = [
  ["profile", "Profil ve Üyelik"],
  ["sync", "Senkronizasyon"],
  ["storage", "Görsel Depolama"],
];

export interface SettingsScreenProps extends ProfileTabProps, SyncTabProps, StorageTabProps {
  profileMessage: Notice | null;
  bunnySettingsMessage: Notice | null;
  deleteProfileCandidate: ProfileDto | null;
  handleConfirmDeleteProfile: () => void;
  handleCancelDeleteProfile: () => void;
}

export function SettingsScreen(props: SettingsScreenProps) {
  // The tab is the screen's own state: every visit starts on the profile tab.
  const [tab, setTab] = useState<SettingsTab>("profile");
  return (
    <section>
      <header className="topbar">
        <div>
          <h1>Ayarlar</h1>
          <p>Uygulama genelinde kullanılacak servis bağlantılarını yönetin.</p>
        </div>
      </header>
      <MessageLine notice={props.bunnySettingsMessage} />
      <MessageLine notice={props.profileMessage} />
      {props.deleteProfileCandidate && (
        <DeleteProfileDialog
          candidate={props.deleteProfileCandidate}
          deletingProfileId={props.deletingProfileId}
          message={props.profileMessage}
          onConfirm={props.handleConfirmDeleteProfile}
          onCancel={props.handleCancelDeleteProfile}
        />
      )}
      <div className="settings-control-center">
        <SettingsSummary overview={props.profileOverview} />
        <nav className="settings-tabs tab-bar" aria-label="Ayar bölümleri">
          {TABS.map(([key, label]) => (
            <button
              key={key}
              type="button"
              className={key === tab ? "tab-button active" : "tab-button"}
              aria-current={key === tab ? "page" : undefined}
              onClick={() => setTab(key)}
            >
              {label}
            </button>
          ))}
        </nav>
        {tab === "profile" && <ProfileTab {...props} />}
        {tab === "sync" && <SyncTab {...props} />}
        {tab === "storage" && <StorageTab {...props} />}
      </div>
    </section>
  );
}
