import { useEffect, useSyncExternalStore } from "react";
import type { ViewKey } from "../../lib/frame/views";
import type { Store } from "../../lib/store";
import { priceStockStore } from "../xml-price-stock";
import { jobPanelStore } from "./jobPanelState";
import { startAutoJobWorker } from "./jobRunActions";

/** One value of a store as a hook; the component renders again only when that value changes. */
function useStoreValue<S, T extends string | boolean>(store: Store<S>, read: (state: S) => T): T {
  const get = () => read(store.get());
  return useSyncExternalStore(store.subscribe, get, get);
}

/**
 * Runs the automatic worker while its switch is on. A change of the shown view or of the price
 * and stock list filters starts it over with an immediate tick, so the reloads after a run follow
 * what is on screen. A change of the product filters does not: it reloads the product list alone,
 * and the list a run reloads reads the filters as they are then.
 */
export function useAutoJobWorker(view: ViewKey): void {
  const enabled = useStoreValue(jobPanelStore, (state) => state.isAutoJobWorkerEnabled);
  const priceStockFilters = useStoreValue(priceStockStore, (state) =>
    JSON.stringify([state.sourceFilter, state.statusFilter, state.typeFilter]),
  );
  useEffect(
    () => (enabled ? startAutoJobWorker(view) : undefined),
    [enabled, view, priceStockFilters],
  );
}
