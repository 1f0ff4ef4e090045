// A focus request's life on the catalog mapping screen: the requested form is highlighted while
// the request is set, scrolled into the middle of the view on the next frame, and the request is
// cleared 2,200 ms later. A newer request cancels the older one's timer and starts its own.
import type { CatalogFocusTarget } from "../../lib/frame/frameState";

export const CATALOG_FOCUS_MS = 2200;

/** The timers a request runs on; the browser's own unless a test brings others. */
export interface FocusClock {
  nextFrame(run: () => void): () => void;
  after(ms: number, run: () => void): () => void;
}

const browserClock: FocusClock = {
  nextFrame(run) {
    const frame = requestAnimationFrame(run);
    return () => cancelAnimationFrame(frame);
  },
  after(ms, run) {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  },
};

/** Starts one request; answers the function that cancels what has not run yet. */
export function scheduleCatalogFocus(
  target: CatalogFocusTarget,
  scroll: (kind: CatalogFocusTarget["kind"]) => void,
  clear: () => void,
  clock: FocusClock = browserClock,
): () => void {
  const cancelScroll = clock.nextFrame(() => scroll(target.kind));
  const cancelClear = clock.after(CATALOG_FOCUS_MS, clear);
  return () => {
    cancelScroll();
    cancelClear();
  };
}
