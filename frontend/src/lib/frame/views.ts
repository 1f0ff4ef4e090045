// The views the frame can show, and what it hands the screen of the shown one. Screens know the
// frame through this file and the frame's state beside it, never through the shell itself.
import type { ProfileDto } from "../records/profiles";

export const VIEW_KEYS = [
  "dashboard",
  "xml-sources",
  "xml-price-stock",
  "products",
  "marketplace-publications",
  "local-brands",
  "local-categories",
  "local-options",
  "catalog",
  "marketplaces",
  "exports",
  "orders-invoices",
  "settings",
  "manual-product",
] as const;

export type ViewKey = (typeof VIEW_KEYS)[number];

export function isViewKey(key: string): key is ViewKey {
  return (VIEW_KEYS as readonly string[]).includes(key);
}

/** What the frame derives from the profiles overview and the database status on every render. */
export interface ProfileView {
  /** The database path of the running profile, or empty while none is known. */
  activeDatabasePath: string;
  /** The profile whose database the running back end uses. */
  activeProfile: ProfileDto | null;
  /** The profile marked active in the registry. */
  registryActiveProfile: ProfileDto | null;
  switchPending: boolean;
  mainCatalogMode: boolean;
}

/** What the frame hands the screen of the shown view. */
export interface ViewProps {
  view: ViewKey;
  profile: ProfileView;
}
