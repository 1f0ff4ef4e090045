// The export screen's handlers. Its search text and status are the product pool's filters, so a
// filter set on one screen is already set on the other.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import type { ProductExportRequest } from "../../lib/records/exports";
import {
  type ProductFilters,
  productListStore,
  setProductFilters,
} from "../../lib/state/productListState";
import { exportFilterSummary } from "./exportFilter";
import { exportStore } from "./exportState";

/** The command's request; the search text goes untrimmed because the back end trims it. */
export function exportRequest(profile: string, filters: ProductFilters): ProductExportRequest {
  const { search, status } = filters;
  return { profile, query: search === "" ? null : search, status: status === "" ? null : status };
}

export function setExportFormat(format: string): void {
  // The workbook has one layout only, so choosing it puts the CSV layout back to the standard one.
  exportStore.update(format === "xlsx" ? { format, profile: "standard" } : { format });
}

/** The search text and status are the product pool's own filters. */
export function setExportSearch(search: string): void {
  setProductFilters({ search });
}

export function setExportStatus(status: string): void {
  setProductFilters({ status });
}

/** Clears the search and status, in the pool as well, so the export takes every product. */
export function clearExportFilters(): void {
  setProductFilters({ search: "", status: "" });
}

export async function handleExportProducts(): Promise<void> {
  exportStore.update({ isExporting: true, message: null, lastResult: null, lastFilter: null });
  const { format, profile } = exportStore.get();
  const command = format === "xlsx" ? "export_products_xlsx" : "export_products_csv";
  const { filters } = productListStore.get();
  try {
    const result = await invokeCommand(command, { request: exportRequest(profile, filters) });
    exportStore.update({
      lastResult: result,
      lastFilter: exportFilterSummary(filters),
      message: info(`${result.exported_rows} satır CSV dosyasına aktarıldı.`),
    });
  } catch (error) {
    exportStore.update({ message: failure(error) });
  } finally {
    exportStore.update({ isExporting: false });
  }
}
