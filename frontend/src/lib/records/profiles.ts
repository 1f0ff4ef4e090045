// The profile registry's records: the profiles, the membership account that owns them and the
// overview that every profile command answers.

export type CatalogScope = "private" | "main_catalog";

export interface ProfileDto {
  id: number;
  membership_account_id: number;
  name: string;
  code: string;
  database_path: string;
  catalog_scope: CatalogScope | string;
  main_catalog_profile_id: number | null;
  theme_key: string;
  is_active: number;
  product_count: number;
  active_marketplace_count: number;
  created_at: string;
  updated_at: string;
}

export interface MembershipAccountDto {
  id: number;
  account_code: string;
  owner_name: string;
  status: string;
  sync_mode: string;
  server_account_id: string | null;
  server_base_url: string | null;
  last_synced_at: string | null;
  created_at: string;
  updated_at: string;
}

export interface MembershipProfilesOverview {
  membership: MembershipAccountDto;
  profiles: ProfileDto[];
  active_profile: ProfileDto | null;
  active_profile_database_path: string;
  sync_summary: { mode: string; server_base_url: string | null; last_synced_at: string | null };
}

export interface CreateProfileRequest {
  name: string;
  catalog_scope: string;
  main_catalog_profile_id: number | null;
}

/** The request of the commands that act on one profile. */
export interface ProfileIdRequest {
  profile_id: number;
}

export interface UpdateProfileThemeRequest extends ProfileIdRequest {
  theme_key: string;
}

export interface ActivateProfileResult {
  profile: ProfileDto;
  requires_restart: boolean;
  message: string;
}
