import {
  Boxes,
  CircleCheck,
  GitBranch,
  ListChecks,
  type LucideIcon,
  PackageSearch,
  Store,
  UserRound,
  WalletCards,
} from "lucide-react";
import type { ViewKey } from "../../lib/frame/views";
import { databaseStatusLabel, syncModeLabel } from "../../lib/labels";
import { formatCount } from "../../lib/numberFormat";
import type { DatabaseStatus } from "../../lib/records/database";
import type { MembershipProfilesOverview } from "../../lib/records/profiles";
import { type DashboardLists, dashboardCounters } from "./dashboardCounters";
import {
  type CardIcon,
  checklistFor,
  nextActionFor,
  operationCardsFor,
  profileProductCount,
  signalsFor,
  verdictFor,
} from "./dashboardModel";
import "./dashboard.css";

const ICONS: Record<CardIcon, LucideIcon> = {
  products: Boxes,
  stock: PackageSearch,
  sources: GitBranch,
  marketplaces: Store,
  jobs: ListChecks,
};

export interface DashboardScreenProps extends DashboardLists {
  profileOverview: MembershipProfilesOverview | null;
  databaseStatus: DatabaseStatus | null;
  onNavigate: (view: ViewKey) => void;
  onNavigateFocus: (target: string) => void;
}

/** The first screen: the state of the active profile's work, computed from the shared lists. */
export function DashboardScreen(props: DashboardScreenProps) {
  const { profileOverview: overview, onNavigateFocus } = props;
  const counters = dashboardCounters(props);
  const verdict = verdictFor(counters);
  const next = nextActionFor(counters);
  const profile = overview?.active_profile ?? null;
  const profileLine = [
    overview?.membership.owner_name ?? "Kalvento Üyeliği",
    syncModeLabel(overview?.sync_summary.mode),
    props.databaseStatus ? databaseStatusLabel(props.databaseStatus.status) : "Veritabanı hazırlanıyor",
  ].join(" · ");

  return (
    <section>
      <header className="topbar">
        <div>
          <h1>Operasyon Merkezi</h1>
          <p>Aktif profilinizin ürün, XML ve pazaryeri durumunu tek ekrandan izleyin.</p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action"
            onClick={() => props.onNavigate("settings")}
          >
            <WalletCards size={18} aria-hidden="true" />
            Profil ve Ayarlar
          </button>
        </div>
      </header>

      <section className={`dashboard-hero ${verdict.tone}`}>
        <div className="dashboard-hero-main">
          <span className="dashboard-kicker">{verdict.label}</span>
          <h2>{verdict.title}</h2>
          <p>{verdict.text}</p>
          <div className="dashboard-profile-strip">
            <strong>{profile?.name ?? "Ana Profil"}</strong>
            <span>{profileLine}</span>
          </div>
          <div className="dashboard-signals" aria-label="Operasyon sinyalleri">
            {signalsFor(counters).map((signal) => (
              <div key={signal.label} className={`dashboard-signal ${signal.tone}`}>
                <span>{signal.label}</span>
                <strong>{formatCount(signal.value)}</strong>
                <small>{signal.note}</small>
              </div>
            ))}
          </div>
        </div>
        <div className="dashboard-next-action">
          <span className="dashboard-kicker">Sıradaki işlem</span>
          <strong>{next.title}</strong>
          <p>{next.text}</p>
          <button
            type="button"
            className="primary-action"
            onClick={() => onNavigateFocus(next.target)}
          >
            <ListChecks size={18} aria-hidden="true" />
            {next.button}
          </button>
        </div>
      </section>

      <section className="dashboard-operation-grid" aria-label="Operasyon kartları">
        {operationCardsFor(counters).map((card) => {
          const Icon = ICONS[card.icon];
          return (
            <article key={card.label} className={`dashboard-operation-card ${card.tone}`}>
              <div>
                <span className="dashboard-kicker">{card.label}</span>
                <strong>{card.value}</strong>
                <p>{card.note}</p>
                <span className={`dashboard-pill ${card.tone}`}>{card.status}</span>
              </div>
              <button
                type="button"
                className="dashboard-card-button"
                aria-label={`${card.label} sayfasına git`}
                onClick={() => onNavigateFocus(card.target)}
              >
                <Icon size={18} aria-hidden="true" />
              </button>
            </article>
          );
        })}
      </section>

      <div className="dashboard-content-grid">
        <section className="panel dashboard-action-panel">
          <div className="panel-header">
            <div>
              <h2>Operasyon Kontrol Listesi</h2>
              <p>Bugün takip edilmesi gereken ana iş akışları.</p>
            </div>
            <CircleCheck className="status-icon" size={22} aria-hidden="true" />
          </div>
          <div className="module-list">
            {checklistFor(counters).map((row) => {
              const Icon = ICONS[row.icon];
              return (
                <div key={row.area} className={`module-row workspace-action-row ${row.tone}`}>
                  <span className="module-icon">
                    <Icon size={20} aria-hidden="true" />
                  </span>
                  <div className="module-text">
                    <div className="module-title">
                      <strong>{row.title}</strong>
                      <span className={`dashboard-pill ${row.tone}`}>{row.status}</span>
                    </div>
                    <p>{row.text}</p>
                    <small>{row.area}</small>
                  </div>
                  <button
                    type="button"
                    className="small-action"
                    onClick={() => onNavigateFocus(row.target)}
                  >
                    {row.button}
                  </button>
                </div>
              );
            })}
          </div>
        </section>

        <section className="panel dashboard-profile-panel">
          <div className="panel-header compact">
            <h2>Profil Özeti</h2>
            <UserRound className="status-icon" size={22} aria-hidden="true" />
          </div>
          <div className="dashboard-profile-card">
            <span>Aktif profil</span>
            <strong>{profile?.name ?? "Ana Profil"}</strong>
            <small>{profile?.code ?? "Varsayılan profil"}</small>
          </div>
          <dl className="dashboard-profile-metrics">
            <div>
              <dt>Katalog</dt>
              <dd>
                {profile?.catalog_scope === "main_catalog" ? "Ana kataloğa bağlı" : "Özel katalog"}
              </dd>
            </div>
            <div>
              <dt>Ürün</dt>
              <dd>{profileProductCount(counters)}</dd>
            </div>
            <div>
              <dt>Pazaryeri</dt>
              <dd>{formatCount(counters.connectedMarketplaces)}</dd>
            </div>
          </dl>
        </section>
      </div>
    </section>
  );
}
