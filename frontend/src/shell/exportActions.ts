// The export screen's handlers. Its search text and status are the product pool's filters, so a
// filter set on one screen is already set on the other.
import { errorText } from "../lib/inputError";
import { invokeCommand } from "../lib/ipc";
import type { ExportScreenProps } from "../screens/exports/ExportScreen";
import type { FrameState, FrameStore } from "./frameState";
import type { ProductExportResult } from "./records";

/** The command's request; the search text goes untrimmed because the back end trims it. */
export function exportRequest(state: FrameState) {
  const { search, status } = state.productFilters;
  return {
    profile: state.exportForm.profile,
    query: search === "" ? null : search,
    status: status === "" ? null : status,
  };
}

export function setExportFormat(store: FrameStore, format: string) {
  // The workbook has one layout only, so choosing it puts the CSV layout back to the standard one.
  store.update(({ exportForm }) => ({
    exportForm: format === "xlsx" ? { format, profile: "standard" } : { ...exportForm, format },
  }));
}

export async function handleExportProducts(store: FrameStore): Promise<void> {
  store.update({ isExporting: true, exportMessage: null, lastExportResult: null });
  const state = store.get();
  const command =
    state.exportForm.format === "xlsx" ? "export_products_xlsx" : "export_products_csv";
  try {
    const result = await invokeCommand<ProductExportResult>(command, {
      request: exportRequest(state),
    });
    store.update({
      lastExportResult: result,
      exportMessage: `${result.exported_rows} satır CSV dosyasına aktarıldı.`,
    });
  } catch (error) {
    store.update({ exportMessage: errorText(error) });
  } finally {
    store.update({ isExporting: false });
  }
}

export function exportScreenProps(state: FrameState, store: FrameStore): ExportScreenProps {
  return {
    format: state.exportForm.format,
    profile: state.exportForm.profile,
    search: state.productFilters.search,
    status: state.productFilters.status,
    isExporting: state.isExporting,
    lastResult: state.lastExportResult,
    message: state.exportMessage,
    setFormat: (format) => setExportFormat(store, format),
    setProfile: (profile) =>
      store.update(({ exportForm }) => ({ exportForm: { ...exportForm, profile } })),
    setSearch: (search) =>
      store.update(({ productFilters }) => ({ productFilters: { ...productFilters, search } })),
    setStatus: (status) =>
      store.update(({ productFilters }) => ({ productFilters: { ...productFilters, status } })),
    handleExport: () => void handleExportProducts(store),
  };
}
