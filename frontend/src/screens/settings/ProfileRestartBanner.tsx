import { RefreshCw } from "lucide-react";

interface ProfileRestartBannerProps {
  runningName: string;
  registryActiveName: string;
  isRestartingApp: boolean;
  onRestart: () => void;
}

export function ProfileRestartBanner(props: ProfileRestartBannerProps) {
  const { runningName, registryActiveName, isRestartingApp, onRestart } = props;
  return (
    <div className="profile-restart-banner" role="status">
      <RefreshCw size={18} aria-hidden="true" />
      <div>
        <strong>{registryActiveName} için geçiş tamamlanıyor</strong>
        <span>
          Şu an çalışan oturum {runningName} veritabanını kullanıyor. Ürünler, XML kaynakları,
          pazaryeri hesapları ve menü yetkileri yeni profile göre yenileniyor.
        </span>
      </div>
      <button type="button" className="small-action" disabled={isRestartingApp} onClick={onRestart}>
        <RefreshCw size={16} aria-hidden="true" />
        {isRestartingApp ? "Yeniden başlatılıyor" : "Sorun devam ederse yeniden başlat"}
      </button>
    </div>
  );
}
