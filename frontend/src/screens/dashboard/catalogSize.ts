// The size of the catalog the running profile reads, as the profiles overview counts it: the
// profile's own products, or those of its main catalog, whose row the overview lists too.
import type { MembershipProfilesOverview, ProfileDto } from "../../lib/records/profiles";

export function catalogProductCount(
  overview: MembershipProfilesOverview | null,
  running: ProfileDto | null,
): number | null {
  if (!overview || !running) return null;
  if (running.catalog_scope !== "main_catalog") return running.product_count;
  const main = overview.profiles.find((profile) => profile.id === running.main_catalog_profile_id);
  return main?.product_count ?? null;
}
