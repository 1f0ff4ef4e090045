// The frame's own state: the requested view, the running profile as the overview and the database
// status tell it, the profile message line, the restart that completes a profile switch and the
// import progress that the frame's event subscriptions deliver. Each screen keeps its own state in
// its folder. Nothing is stored in the web view; every start begins from `initialFrameState`.
import type { Notice } from "../lib/notice";
import type { DatabaseStatus } from "../lib/records/database";
import type { ImportProgress } from "../lib/records/marketplaces";
import type { MembershipProfilesOverview } from "../lib/records/profiles";
import { createStore, type Store } from "../lib/store";
import type { ViewKey } from "./navigation";

export interface FrameState {
  requestedView: ViewKey;
  lastProfileDatabasePath: string;
  profileMessage: Notice | null;
  profileOverview: MembershipProfilesOverview | null;
  databaseStatus: DatabaseStatus | null;
  isRestartingApp: boolean;
  publishedImportProgress: ImportProgress | null;
  orderImportProgress: ImportProgress | null;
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
  };
}

export const frameStore: FrameStore = createStore(initialFrameState());

/** Any valid key may be asked for; one the profile may not use is shown as its fallback. */
export function setActiveView(view: ViewKey): void {
  frameStore.update({ requestedView: view });
}
