import { RefreshCw } from "lucide-react";
import { formatCount } from "../../lib/numberFormat";
import { loadMarketplaceAccounts } from "../../lib/state/marketplaceAccountState";
import { openTrendyolManagement } from "./channelActions";
import { ChannelCard } from "./ChannelCard";
import {
  CHANNELS,
  type MarketplaceOverview,
  TRENDYOL,
  TRENDYOL_READINESS_MAX,
  trendyolStatus,
} from "./marketplaceOverview";
import type { MarketplacesState } from "./marketplacesState";
import { MessageLine } from "../../components/MessageLine";

export type Tone = "ready" | "warning" | "danger" | "neutral";

interface OverviewProps {
  state: MarketplacesState;
  overview: MarketplaceOverview;
  profileName: string;
  profileCode: string;
}

/** The profile's channels: its metrics, its context, the operations summary and the cards. */
export function MarketplacesOverview({ state, overview, profileName, profileCode }: OverviewProps) {
  const { counts } = state;
  const summary: ReadonlyArray<[string, string, string, Tone]> = [
    overview.connected > 0
      ? ["Bağlı pazaryeri", formatCount(overview.connected), "API bilgileri bu profilde kayıtlı.", "ready"]
      : ["Bağlı pazaryeri", "0", "Bu profilde kayıtlı API bilgisi yok.", "warning"],
    overview.active > 0
      ? ["Doğrulanmış pazaryeri", formatCount(overview.active), "Yönetim sekmeleri aktif kullanılabilir.", "ready"]
      : ["Doğrulanmış pazaryeri", "0", "API doğrulanmadan sekmeler kilitli kalır.", "danger"],
    overview.missing.length > 0
      ? ["Eksik varsayılan", formatCount(overview.missing.length), overview.missing.join(", "), "warning"]
      : ["Eksik varsayılan", "0", "Trendyol varsayılanları tamamlandı.", "ready"],
    counts
      ? [
          "Yayındaki ürün",
          formatCount(counts.total),
          `${formatCount(counts.on_sale)} yayında · ${formatCount(counts.not_on_sale)} kapalı`,
          "ready",
        ]
      : ["Yayındaki ürün", "-", "İçeri alma sekmesinde sayım yapılınca görünür.", "neutral"],
  ];
  const account = overview.trendyolAccount;
  return (
    <section className="marketplaces-screen">
      <header className="topbar">
        <div>
          <h1>Pazaryerleri</h1>
          <p>API bağlantılarını kurun, yetkileri açın ve hesapların çalışma durumunu takip edin.</p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action"
            onClick={() => void loadMarketplaceAccounts()}
          >
            <RefreshCw size={18} aria-hidden="true" />
            Yenile
          </button>
        </div>
      </header>

      <div className="metrics-grid three-metrics" role="region" aria-label="Pazaryeri metrikleri">
        <Metric title="Aktif Pazaryeri" value={overview.active} note="Bu profilde doğrulanmış bağlantı" />
        <Metric
          title="Bağlı Pazaryeri"
          value={overview.connected}
          note="API bilgileri kaydedilmiş kanal"
        />
        <Metric
          title="Trendyol"
          value={overview.verified ? 1 : 0}
          note={overview.verified ? "Bu profilde aktif yönetiliyor" : "API doğrulaması bekliyor"}
        />
      </div>

      <MessageLine notice={state.accountForm.accountMessage} />

      <div className="marketplace-context" role="region" aria-label="Profil bağlamı">
        <div className="panel">
          <span className="section-kicker">Aktif profil</span>
          <strong>{profileName}</strong>
          <p>
            Bu ekranda eklenen API bilgileri, içeri aktarımlar ve eşleştirmeler yalnızca bu profile
            aittir.
          </p>
        </div>
        <div className="panel">
          <span className="section-kicker">Profil kodu</span>
          <strong>{profileCode}</strong>
          <p>Profil değiştirmek için Ayarlar ekranını kullanın.</p>
        </div>
      </div>

      <section className="panel marketplace-summary" aria-label="Profil operasyon özeti">
        <div className="panel-header">
          <div>
            <span className="section-kicker">Profil operasyon özeti</span>
            <h2>{profileName} pazaryeri durumu</h2>
            <p>
              Bağlantı, doğrulama, varsayılan ayarlar ve içeri alma hazırlığını bu profilde takip
              edin.
            </p>
          </div>
        </div>
        <div className="summary-cards">
          {summary.map(([label, value, detail, tone]) => (
            <div key={label} className={`summary-card tone-${tone}`}>
              <span>{label}</span>
              <strong>{value}</strong>
              <small>{detail}</small>
            </div>
          ))}
        </div>
      </section>

      <div className="channel-grid" role="list" aria-label="Satış kanalları">
        {CHANNELS.map((channel) =>
          channel.code === TRENDYOL ? (
            <ChannelCard
              key={channel.code}
              channel={channel}
              status={trendyolStatus(account, overview.verified)}
              points={overview.readiness}
              maximum={TRENDYOL_READINESS_MAX}
              action={account ? "Yönet" : "Bağlan"}
              onAction={openTrendyolManagement}
            />
          ) : (
            <ChannelCard
              key={channel.code}
              channel={channel}
              status="Yakında"
              points={0}
              maximum={channel.modules.length}
              action="Yakında"
            />
          ),
        )}
      </div>
    </section>
  );
}

function Metric({ title, value, note }: { title: string; value: number; note: string }) {
  return (
    <div className="metric-card">
      <span>{title}</span>
      <strong>{formatCount(value)}</strong>
      <small>{note}</small>
    </div>
  );
}
