import { useEffect, useRef } from "react";
import type { ViewKey } from "../lib/frame/views";
import { syncModeLabel } from "../lib/labels";
import type { MembershipProfilesOverview, ProfileDto } from "../lib/records/profiles";
import { visibleNavEntries } from "./navigation";

interface SidebarProps {
  overview: MembershipProfilesOverview | null;
  activeProfile: ProfileDto | null;
  mainCatalogMode: boolean;
  shownView: ViewKey;
  onNavigate: (view: ViewKey) => void;
}

export function Sidebar(props: SidebarProps) {
  const { overview, activeProfile, mainCatalogMode, shownView, onNavigate } = props;
  const profileName = activeProfile?.name ?? "Ana Profil";
  const profileLine = `${profileName} · ${syncModeLabel(overview?.sync_summary.mode)}`;
  // The entries scroll in a short window; the shown view's entry is kept where it can be seen.
  const nav = useRef<HTMLElement>(null);
  useEffect(() => {
    nav.current?.querySelector(".nav-item.active")?.scrollIntoView({ block: "nearest" });
  }, [shownView]);
  return (
    <aside className="sidebar">
      <div className="brand">
        <img className="brand-mark" src="/kalvento-icon.png" alt="" />
        <div>
          <strong className="brand-name">Kalvento</strong>
          <span className="brand-caption">Desktop</span>
        </div>
      </div>
      <button type="button" className="sidebar-profile-card" onClick={() => onNavigate("settings")}>
        <span className="sidebar-profile-label">Aktif üyelik</span>
        <span className="sidebar-profile-owner">
          {overview?.membership.owner_name ?? "Kalvento Üyeliği"}
        </span>
        <span className="sidebar-profile-line">{profileLine}</span>
      </button>
      <nav ref={nav} className="nav-list" aria-label="Ana menü">
        {visibleNavEntries(mainCatalogMode).map(({ key, label, icon: Icon }) => (
          <button
            key={key ?? label}
            type="button"
            className={key !== null && key === shownView ? "nav-item active" : "nav-item"}
            disabled={key === null}
            aria-current={key !== null && key === shownView ? "page" : undefined}
            onClick={key === null ? undefined : () => onNavigate(key)}
          >
            <Icon size={18} aria-hidden="true" />
            <span>{label}</span>
          </button>
        ))}
      </nav>
    </aside>
  );
}
