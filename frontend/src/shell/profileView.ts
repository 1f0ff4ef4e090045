// What the frame derives from the profiles overview and the database status on every render.
import type { ProfileView, ViewKey } from "../lib/frame/views";
import type { DatabaseStatus } from "../lib/records/database";
import type { MembershipProfilesOverview } from "../lib/records/profiles";
import { defaultViewFor, isViewAllowed } from "./navigation";

export function deriveProfileView(
  overview: MembershipProfilesOverview | null,
  status: DatabaseStatus | null,
): ProfileView {
  const activeDatabasePath = overview?.active_profile_database_path || status?.path || "";
  const profiles = overview?.profiles ?? [];
  const running = overview
    ? profiles.find((profile) => profile.database_path === overview.active_profile_database_path)
    : undefined;
  const activeProfile = running ?? overview?.active_profile ?? null;
  const registryActiveProfile = profiles.find((profile) => profile.is_active === 1) ?? null;
  return {
    activeDatabasePath,
    activeProfile,
    registryActiveProfile,
    switchPending:
      activeProfile !== null &&
      registryActiveProfile !== null &&
      activeProfile.id !== registryActiveProfile.id,
    mainCatalogMode: activeProfile?.catalog_scope === "main_catalog",
  };
}

/** The view on screen: the requested one when the profile may use it, else its fallback. */
export function shownViewFor(requested: ViewKey, mainCatalogMode: boolean): ViewKey {
  return isViewAllowed(requested, mainCatalogMode) ? requested : defaultViewFor(mainCatalogMode);
}
