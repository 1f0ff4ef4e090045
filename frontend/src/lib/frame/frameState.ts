// The frame's own state: the requested view, the running profile as the overview and the database
// status tell it, the profile message line, the restart that completes a profile switch and the
// import progress that the frame's event subscriptions deliver, and a screen's request to open
// another at one of its forms. The shell fills it and every screen may read it; each screen keeps
// its own state in its folder. Nothing is stored in the web view; every start begins from
// `initialFrameState`.
import type { Notice } from "../notice";
import type { DatabaseStatus } from "../records/database";
import type { ImportProgress } from "../records/marketplaces";
import type { MembershipProfilesOverview } from "../records/profiles";
import { createStore, type Store } from "../store";
import type { ViewKey } from "./views";

/**
 * A request from another screen to open the catalog mapping screen at one of its forms, about one
 * source value; every request carries a fresh `requestedAt` (milliseconds).
 */
export interface CatalogFocusTarget {
  kind: "category" | "brand" | "attribute";
  sourceValue: string | null;
  requestedAt: number;
}

export interface FrameState {
  requestedView: ViewKey;
  lastProfileDatabasePath: string;
  profileMessage: Notice | null;
  profileOverview: MembershipProfilesOverview | null;
  databaseStatus: DatabaseStatus | null;
  isRestartingApp: boolean;
  publishedImportProgress: ImportProgress | null;
  orderImportProgress: ImportProgress | null;
  catalogFocusTarget: CatalogFocusTarget | null;
}

export type FrameStore = Store<FrameState>;

export function initialFrameState(): FrameState {
  return {
    requestedView: "dashboard",
    lastProfileDatabasePath: "",
    profileMessage: null,
    profileOverview: null,
    databaseStatus: null,
    isRestartingApp: false,
    publishedImportProgress: null,
    orderImportProgress: null,
    catalogFocusTarget: null,
  };
}

export const frameStore: FrameStore = createStore(initialFrameState());

/** Any valid key may be asked for; one the profile may not use is shown as its fallback. */
export function setActiveView(view: ViewKey): void {
  frameStore.update({ requestedView: view });
}

export function setCatalogFocusTarget(catalogFocusTarget: CatalogFocusTarget): void {
  frameStore.update({ catalogFocusTarget });
}

export function clearCatalogFocusTarget(): void {
  frameStore.update({ catalogFocusTarget: null });
}
