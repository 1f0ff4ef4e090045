import { CircleUserRound } from "lucide-react";
import { syncModeLabel } from "../../lib/labels";
import { formatCount } from "../../lib/numberFormat";
import type { MembershipProfilesOverview } from "../../lib/records/profiles";

function SummaryCard({ label, value, note }: { label: string; value: string; note?: string }) {
  return (
    <div>
      <span>{label}</span>
      <strong>{value}</strong>
      {note !== undefined && <small>{note}</small>}
    </div>
  );
}

/** The control centre's summary: membership, the profile marked active, and the connection mode. */
export function SettingsSummary({ overview }: { overview: MembershipProfilesOverview | null }) {
  const active = overview?.active_profile ?? null;
  return (
    <section className="panel settings-overview-panel">
      <div className="panel-header compact">
        <div>
          <h2>Kontrol Merkezi</h2>
          <p>Profil, senkron ve görsel depolama ayarlarını ayrı bölümlerde yönetin.</p>
        </div>
        <CircleUserRound className="status-icon" size={22} aria-hidden="true" />
      </div>
      <div className="membership-summary">
        <SummaryCard
          label="Ana üyelik"
          value={overview?.membership.owner_name ?? "Kalvento Üyeliği"}
        />
        <SummaryCard
          label="Aktif profil"
          value={active?.name ?? "Profil yok"}
          note={
            active
              ? `${formatCount(active.product_count)} ürün · ` +
                `${formatCount(active.active_marketplace_count)} aktif pazaryeri`
              : "-"
          }
        />
        <SummaryCard label="Sunucu bağlantısı" value={syncModeLabel(overview?.sync_summary.mode)} />
      </div>
    </section>
  );
}
