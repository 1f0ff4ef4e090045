import { Trash2, WalletCards } from "lucide-react";
import { formatCount } from "../../lib/numberFormat";
import type { MembershipProfilesOverview, ProfileDto } from "../../lib/records/profiles";

interface ProfileListProps {
  overview: MembershipProfilesOverview | null;
  activatingProfileId: number | null;
  deletingProfileId: number | null;
  onActivate: (profileId: number) => void;
  onDelete: (profile: ProfileDto) => void;
}

function stateLine(running: boolean, registryActive: boolean): string {
  if (running) return "Şu an kullanılan profil";
  if (registryActive) return "Aktif profil olarak seçildi";
  return "Bu profile geçilebilir";
}

export function ProfileList(props: ProfileListProps) {
  const { overview, activatingProfileId, deletingProfileId, onActivate, onDelete } = props;
  const busy = activatingProfileId !== null || deletingProfileId !== null;
  return (
    <div className="profile-list">
      {(overview?.profiles ?? []).map((profile) => {
        const running = profile.database_path === overview?.active_profile_database_path;
        const registryActive = profile.is_active === 1;
        const mainCatalog = profile.catalog_scope === "main_catalog";
        const marketplaces = `${formatCount(profile.active_marketplace_count)} aktif pazaryeri`;
        const rowState = running ? " active" : registryActive ? " pending" : "";
        return (
          <div key={profile.id} className={`profile-row${rowState}`}>
            <div className="profile-row-main">
              <WalletCards size={19} aria-hidden="true" />
              <div>
                <strong>{profile.name}</strong>
                <span>
                  {`${profile.code} · ${mainCatalog ? "Ana katalog bağlı" : "Kendi ürün havuzu"}`}
                </span>
              </div>
            </div>
            <div className="profile-row-meta">
              <strong>{stateLine(running, registryActive)}</strong>
              <span>
                {mainCatalog
                  ? `Ana ürün havuzu okunur · ${marketplaces}`
                  : `${formatCount(profile.product_count)} ürün · ${marketplaces}`}
              </span>
            </div>
            <div className="profile-row-actions">
              <button
                type="button"
                className="small-action"
                disabled={running || busy}
                onClick={() => onActivate(profile.id)}
              >
                {running ? "Seçili" : activatingProfileId === profile.id ? "Seçiliyor" : "Seç"}
              </button>
              {!running && !registryActive && (
                <button
                  type="button"
                  className="small-action danger"
                  disabled={busy}
                  onClick={() => onDelete(profile)}
                >
                  <Trash2 size={16} aria-hidden="true" />
                  {deletingProfileId === profile.id ? "Siliniyor" : "Sil"}
                </button>
              )}
            </div>
          </div>
        );
      })}
    </div>
  );
}
