// The export screen's choices, its last result and its message line. They live as long as the
// program, so the choices and the last file stay while the user moves between screens.
import type { Notice } from "../../lib/notice";
import type { ProductExportResult } from "../../lib/records/exports";
import { createStore } from "../../lib/store";

export interface ExportState {
  /** "csv" or "xlsx". */
  format: string;
  /** The CSV layout: "standard", "opencart" or "woocommerce". */
  profile: string;
  isExporting: boolean;
  lastResult: ProductExportResult | null;
  /** The search and status the last result was written with, in words; null for none. */
  lastFilter: string | null;
  message: Notice | null;
}

export function initialExportState(): ExportState {
  return {
    format: "csv",
    profile: "standard",
    isExporting: false,
    lastResult: null,
    lastFilter: null,
    message: null,
  };
}

export const exportStore = createStore(initialExportState());
