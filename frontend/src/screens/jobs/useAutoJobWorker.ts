import { useEffect, useSyncExternalStore } from "react";
import { jobPanelStore } from "./jobPanelState";
import { startAutoJobWorker } from "./jobRunActions";

const isEnabled = () => jobPanelStore.get().isAutoJobWorkerEnabled;

/**
 * Runs the automatic worker while its switch is on. A change of the shown view or of the list
 * filters (`restartKey`) starts it over with an immediate tick, so the reloads after a run follow
 * what is on screen.
 */
export function useAutoJobWorker(view: string, restartKey: string): void {
  const enabled = useSyncExternalStore(jobPanelStore.subscribe, isEnabled, isEnabled);
  useEffect(() => (enabled ? startAutoJobWorker() : undefined), [enabled, view, restartKey]);
}
