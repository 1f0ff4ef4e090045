// When the loaders run, as the registry's rows say: at start-up (and again whenever the product
// filters change), for the view on screen, and after the running profile changes. The frame's own
// database status comes first at start-up and after a profile change. Loaders of one set are
// issued together, once each, and never wait for one another.
import { loadDatabaseStatus } from "../lib/frame/frameLoaders";
import type { ViewKey } from "../lib/frame/views";
import { isViewAllowed } from "./navigation";
import { distinctRows, VIEWS } from "./viewRegistry";
import type { Loader, ViewRow } from "./viewTypes";

function issue(loaders: readonly Loader[]): Promise<void> {
  return Promise.all([...new Set(loaders)].map((load) => load())).then(() => undefined);
}

export function runStartupSet(): Promise<void> {
  const rows = distinctRows().filter((row) => row.loadAtStartup);
  return issue([loadDatabaseStatus, ...rows.flatMap((row) => row.loaders)]);
}

export function runScreenSet(view: ViewKey): Promise<void> {
  return issue(VIEWS[view].loaders);
}

/** What a newly running profile needs of the views it may use, in registry order. */
export function runProfileChangeSet(mainCatalogMode: boolean): Promise<void> {
  const usable = new Set<ViewRow>();
  for (const [view, row] of Object.entries(VIEWS)) {
    if (isViewAllowed(view, mainCatalogMode)) usable.add(row);
  }
  return issue([loadDatabaseStatus, ...[...usable].flatMap((row) => row.profileLoaders ?? [])]);
}
