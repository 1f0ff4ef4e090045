// The health panel of one feed source: the source, its report or the error, and the loading flag.
import type { XmlSource, XmlSourceHealthReport } from "../../lib/records/feedSources";
import { createStore } from "../../lib/store";

export interface HealthState {
  /** The source whose panel is open; none while it is closed. */
  healthXmlSource: XmlSource | null;
  healthReport: XmlSourceHealthReport | null;
  healthError: string | null;
  isLoadingXmlSourceHealth: boolean;
}

export function initialHealthState(): HealthState {
  return {
    healthXmlSource: null,
    healthReport: null,
    healthError: null,
    isLoadingXmlSourceHealth: false,
  };
}

export const healthStore = createStore(initialHealthState());
