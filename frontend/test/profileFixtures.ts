// Records shaped like the back end's answers, for the frame's tests.
import type { MembershipProfilesOverview, ProfileDto } from "../src/lib/records/profiles";

export function profile(id: number, fields: Partial<ProfileDto> = {}): ProfileDto {
  return {
    id,
    membership_account_id: 1,
    name: `Profil ${id}`,
    code: `profil-${id}`,
    database_path: `/data/profiles/profil-${id}/dorvale.sqlite`,
    catalog_scope: "private",
    main_catalog_profile_id: null,
    theme_key: "default",
    is_active: 0,
    product_count: 0,
    active_marketplace_count: 0,
    created_at: "2025-03-07T05:04:00+00:00",
    updated_at: "2025-03-07T05:04:00+00:00",
    ...fields,
  };
}

/** An overview whose running database is `running`'s and whose registry flag is on `active`. */
export function overview(
  profiles: ProfileDto[],
  running: ProfileDto,
  mode = "local",
): MembershipProfilesOverview {
  return {
    membership: {
      id: 1,
      account_code: "local-main-account",
      owner_name: "Deniz Yılmaz",
      status: "active",
      sync_mode: mode,
      server_account_id: null,
      server_base_url: null,
      last_synced_at: null,
      created_at: "2025-03-07T05:04:00+00:00",
      updated_at: "2025-03-07T05:04:00+00:00",
    },
    profiles,
    active_profile: profiles.find((p) => p.is_active === 1) ?? null,
    active_profile_database_path: running.database_path,
    sync_summary: { mode, server_base_url: null, last_synced_at: null },
  };
}
