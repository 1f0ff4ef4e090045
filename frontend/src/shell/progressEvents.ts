// The two import progress events, subscribed once when the frame starts. The marketplaces screen
// and the orders screen show what arrives.
import { type FrameState, frameStore } from "../lib/frame/frameState";
import { isInsideShell } from "../lib/insideShell";
import { listenEvent, type Unlisten } from "../lib/ipc";
import type { ImportProgress } from "../lib/records/marketplaces";

const PROGRESS_EVENTS: ReadonlyArray<
  [string, "publishedImportProgress" | "orderImportProgress"]
> = [
  ["published-products-import-progress", "publishedImportProgress"],
  ["marketplace-orders-import-progress", "orderImportProgress"],
];

/** Subscribes to both events; answers the function that releases them. */
export function progressSubscription(): () => void {
  if (!isInsideShell()) return () => {};
  let released = false;
  const unlisteners: Unlisten[] = [];
  for (const [event, key] of PROGRESS_EVENTS) {
    listenEvent<ImportProgress>(event, ({ payload }) => {
      const change: Partial<FrameState> = { [key]: payload };
      frameStore.update(change);
    })
      .then((unlisten) => {
        if (released) unlisten();
        else unlisteners.push(unlisten);
      })
      // A subscription that cannot be made only leaves that progress unshown.
      .catch(() => {});
  }
  return () => {
    released = true;
    for (const unlisten of unlisteners.splice(0)) unlisten();
  };
}
