import { productListStore } from "../../lib/state/productListState";
import { useStoreState } from "../../lib/store";
import {
  clearExportFilters,
  handleExportProducts,
  setExportFormat,
  setExportSearch,
  setExportStatus,
} from "./exportActions";
import { ExportScreen } from "./ExportScreen";
import { exportStore } from "./exportState";

/** The export screen with its own choices and the pool's search text and status filter. */
export function ExportView() {
  const state = useStoreState(exportStore);
  const { search, status } = useStoreState(productListStore).filters;
  return (
    <ExportScreen
      format={state.format}
      profile={state.profile}
      search={search}
      status={status}
      isExporting={state.isExporting}
      lastResult={state.lastResult}
      lastFilter={state.lastFilter}
      message={state.message}
      setFormat={setExportFormat}
      setProfile={(profile) => exportStore.update({ profile })}
      setSearch={setExportSearch}
      setStatus={setExportStatus}
      clearFilters={clearExportFilters}
      handleExport={() => void handleExportProducts()}
    />
  );
}
