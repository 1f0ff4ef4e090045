// The central account client's records: the sync mode, the account link and the version check.
import type { MembershipProfilesOverview } from "./profiles";

export interface UpdateMembershipSyncModeRequest {
  sync_mode: string;
  server_base_url: string | null;
}

export interface CentralLoginRequest {
  email: string;
  password: string;
  server_base_url: string | null;
}

export interface CentralRegisterRequest extends CentralLoginRequest {
  name: string;
}

/** The answer of the account commands: the profiles overview after the change. */
export interface CentralAccountResult {
  overview: MembershipProfilesOverview;
}

/** One release that the central service publishes. */
export interface CentralAppVersion {
  id: number;
  version: string;
  platform: string;
  download_url: string | null;
  sha256: string | null;
  notes: string | null;
  is_required: number;
  is_active: number;
  released_at: string | null;
  created_at: string;
}

export interface CentralAppVersionResult {
  current_version: string;
  latest: CentralAppVersion | null;
}
