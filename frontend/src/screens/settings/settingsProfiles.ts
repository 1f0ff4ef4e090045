// What the settings screen derives from the profiles overview on every render. It finds the
// running profile by its database path only; the registry's flag names the profile chosen to run.
import type { MembershipProfilesOverview, ProfileDto } from "../../lib/records/profiles";

export interface SettingsProfiles {
  running: ProfileDto | null;
  registryActive: ProfileDto | null;
  switchPending: boolean;
  privateProfiles: ProfileDto[];
}

export function settingsProfiles(overview: MembershipProfilesOverview | null): SettingsProfiles {
  const profiles = overview?.profiles ?? [];
  const running =
    profiles.find((profile) => profile.database_path === overview?.active_profile_database_path) ??
    null;
  const registryActive = profiles.find((profile) => profile.is_active === 1) ?? null;
  return {
    running,
    registryActive,
    switchPending: running !== null && registryActive !== null && running.id !== registryActive.id,
    privateProfiles: profiles.filter((profile) => profile.catalog_scope === "private"),
  };
}
