import { RefreshCw } from "lucide-react";

interface ProfileSwitchWarningProps {
  runningName: string;
  registryActiveName: string;
  isRestarting: boolean;
  onRestart: () => void;
}

/** Shown above every screen while the registry names a profile other than the running one. */
export function ProfileSwitchWarning({
  runningName,
  registryActiveName,
  isRestarting,
  onRestart,
}: ProfileSwitchWarningProps) {
  return (
    <div className="profile-session-warning" role="status">
      <RefreshCw size={20} aria-hidden="true" />
      <div>
        <strong>{registryActiveName} için geçiş tamamlanıyor</strong>
        <p>
          Şu an çalışan oturum {runningName} veritabanını kullanıyor. Profil verileri yenileniyor;
          işlem bitince menüler ve yetkiler yeni profile göre güncellenir.
        </p>
      </div>
      <button type="button" className="small-action" disabled={isRestarting} onClick={onRestart}>
        <RefreshCw size={16} aria-hidden="true" />
        {isRestarting ? "Yeniden başlatılıyor" : "Sorun devam ederse yeniden başlat"}
      </button>
    </div>
  );
}
