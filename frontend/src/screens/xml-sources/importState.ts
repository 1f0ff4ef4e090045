// The import of one feed source as the screen follows it: the call under way, the dialog and the
// last result, which stays (also after the dialog is closed) until the next import starts, an
// import fails or a new feed set-up begins.
import type { ImportResult } from "../../lib/records/feedSources";
import { createStore } from "../../lib/store";

export interface ImportState {
  /** The source whose import call is under way. */
  isImportingSourceId: number | null;
  isImportModalOpen: boolean;
  importModalSourceName: string | null;
  importProgressMessage: string | null;
  importResult: ImportResult | null;
}

export function initialImportState(): ImportState {
  return {
    isImportingSourceId: null,
    isImportModalOpen: false,
    importModalSourceName: null,
    importProgressMessage: null,
    importResult: null,
  };
}

export const importStore = createStore(initialImportState());

export function clearImportResult(): void {
  importStore.update({ importResult: null });
}

/** The dialog stays open until the user closes it, which the import under way forbids. */
export function closeImportModal(): void {
  if (importStore.get().isImportingSourceId !== null) return;
  importStore.update({ isImportModalOpen: false });
}
