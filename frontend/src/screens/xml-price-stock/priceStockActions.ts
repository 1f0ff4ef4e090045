// The report's actions: the filters, the selection, a change's history, queueing the selected
// changes, retrying a failed job, and the ways other screens open the report.
import { frameStore, setActiveView } from "../../lib/frame/frameState";
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import type { PriceStockScope } from "../../lib/records/priceStockChanges";
import { loadJobs } from "../../lib/state/jobListState";
import { queueMessage, toggleAllSelected, toggleSelected } from "./priceStockModel";
import { loadPriceStockChanges, type PriceStockFocus, priceStockStore } from "./priceStockState";

type Filter = "sourceFilter" | "statusFilter" | "typeFilter";

export function setPriceStockFilter(filter: Filter, value: string): Promise<void> {
  priceStockStore.update({ [filter]: value });
  return loadPriceStockChanges();
}

/** The dashboard band's button: every change of every source. */
export function showAllChanges(): Promise<void> {
  priceStockStore.update({ sourceFilter: "", statusFilter: "all", typeFilter: "all", focus: null });
  return loadPriceStockChanges();
}

export function toggleChange(id: number): void {
  priceStockStore.update(({ selection }) => ({ selection: toggleSelected(selection, id) }));
}

export function toggleAllChanges(): void {
  priceStockStore.update(({ selection, changes }) => ({ selection: toggleAllSelected(selection, changes) }));
}

/** Opens or closes a change's history; it is read once and kept. */
export async function toggleHistory(changeId: number): Promise<void> {
  const { openHistoryId, historyCache } = priceStockStore.get();
  if (openHistoryId === changeId) {
    priceStockStore.update({ openHistoryId: null });
    return;
  }
  priceStockStore.update({ openHistoryId: changeId });
  if (historyCache[changeId]) return;
  priceStockStore.update({ loadingHistoryId: changeId });
  try {
    const history = await invokeCommand("list_xml_price_stock_change_history", { changeId });
    priceStockStore.update((state) => ({ historyCache: { ...state.historyCache, [changeId]: history } }));
  } catch (error) {
    priceStockStore.update({ message: failure(error) });
  } finally {
    priceStockStore.update((state) => (state.loadingHistoryId === changeId ? { loadingHistoryId: null } : {}));
  }
}

/** Queues the selected changes for the marketplaces, with price and stock or stock only. */
export async function queueSelectedChanges(scope: PriceStockScope): Promise<void> {
  const { selection, isQueueing } = priceStockStore.get();
  if (isQueueing) return;
  if (selection.length === 0) {
    priceStockStore.update({ message: failure("Kuyruğa almak için en az bir değişim seçin."), queueResult: null });
    return;
  }
  priceStockStore.update({ isQueueing: true, message: null, queueResult: null });
  try {
    const result = await invokeCommand("enqueue_xml_price_stock_changes", {
      request: { change_ids: selection, scope },
    });
    priceStockStore.update({ message: info(queueMessage(result)), queueResult: result, selection: [] });
    await Promise.all([loadPriceStockChanges(), loadJobs()]);
  } catch (error) {
    priceStockStore.update({ message: failure(error), queueResult: null });
  } finally {
    priceStockStore.update({ isQueueing: false });
  }
}

/** "Tekrar Dene": the failed job back to the queue. */
export async function retryChangeJob(jobId: number): Promise<void> {
  priceStockStore.update({ retryingJobId: jobId });
  try {
    const job = await invokeCommand("retry_failed_job", { jobId });
    await Promise.all([loadJobs(), loadPriceStockChanges()]);
    priceStockStore.update({ message: info(`Job #${job.id} tekrar kuyruğa alındı.`) });
  } catch (error) {
    priceStockStore.update({ message: failure(error) });
  } finally {
    priceStockStore.update({ retryingJobId: null });
  }
}

function showReport(): void {
  if (frameStore.get().requestedView === "xml-price-stock") void loadPriceStockChanges();
  else setActiveView("xml-price-stock");
}

/** The dashboard's ways in: the waiting or the failed changes of every source. */
export function openPriceStockReportWithFocus(focus: PriceStockFocus): void {
  priceStockStore.update({
    focus,
    sourceFilter: "",
    typeFilter: "all",
    statusFilter: focus === "price_stock_failed" ? "failed" : "pending",
  });
  showReport();
}

/** The feed sources screen's way in: every change of one source. */
export function openPriceStockReportForSource(sourceId: number): void {
  priceStockStore.update({ focus: null, sourceFilter: String(sourceId), statusFilter: "all", typeFilter: "all" });
  showReport();
}
