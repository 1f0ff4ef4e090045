// When the loaders run, as the registry's rows say: once at start-up, for the view on screen, and
// after the running profile changes. The frame's own database status comes first at start-up and
// after a profile change. Loaders of one set are issued together, once each, and never wait for
// one another. A change of the product filters reloads the product list alone (its row follows
// them).
import { loadDatabaseStatus } from "../lib/frame/frameLoaders";
import type { ViewKey } from "../lib/frame/views";
import { isViewAllowed } from "./navigation";
import { distinctRows, VIEWS } from "./viewRegistry";
import type { Loader, ViewRow } from "./viewTypes";

function issue(loaders: readonly Loader[]): Promise<void> {
  return Promise.all([...new Set(loaders)].map((load) => load())).then(() => undefined);
}

/** The start-up set with the shown view's own loaders, each issued once. */
export function runStartupSet(view: ViewKey): Promise<void> {
  const rows = distinctRows().filter((row) => row.loadAtStartup);
  return issue([loadDatabaseStatus, ...rows.flatMap((row) => row.loaders), ...VIEWS[view].loaders]);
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

/** What the frame's lists were last loaded for. */
export interface LoadedFor {
  view: ViewKey;
  /** The running profile's main-catalog mode; null while no profiles overview has told it. */
  mainCatalogMode: boolean | null;
}

/**
 * The set the frame issues now: the start-up set the first time; the shown view's set when the
 * view changed, or when the running profile's mode changed; none otherwise. A mode not known on
 * either side is no change: the overview first telling it names the profile the start-up set has
 * just read, and an overview that failed to load tells nothing.
 */
export function dueLoaderSet(
  previous: LoadedFor | null,
  current: LoadedFor,
): "startup" | "screen" | null {
  if (previous === null) return "startup";
  if (previous.view !== current.view) return "screen";
  const before = previous.mainCatalogMode;
  const now = current.mainCatalogMode;
  return before !== null && now !== null && before !== now ? "screen" : null;
}
