// The price and stock report's state: the loaded changes and their filters, the selection, the
// message line, the last queueing result, the history of each change once read, the busy flags and
// the dashboard's focus. It lives as long as the program; a profile change empties what belongs to
// the previous profile.
import { attempt } from "../../lib/loading";
import { invokeCommand } from "../../lib/ipc";
import { failure, type Notice } from "../../lib/notice";
import type {
  EnqueueXmlPriceStockChangesResult,
  XmlPriceStockChangeDto,
  XmlPriceStockChangeHistoryDto,
} from "../../lib/records/priceStockChanges";
import { createStore } from "../../lib/store";
import { keepSelectable } from "./priceStockModel";

export type PriceStockFocus = "price_stock_pending" | "price_stock_failed";

export interface PriceStockState {
  changes: XmlPriceStockChangeDto[];
  /** A source id as text; empty for every source. */
  sourceFilter: string;
  statusFilter: string;
  typeFilter: string;
  selection: number[];
  message: Notice | null;
  queueResult: EnqueueXmlPriceStockChangesResult | null;
  historyCache: Record<number, XmlPriceStockChangeHistoryDto[]>;
  openHistoryId: number | null;
  loadingHistoryId: number | null;
  isLoading: boolean;
  isQueueing: boolean;
  retryingJobId: number | null;
  focus: PriceStockFocus | null;
}

export function initialPriceStockState(): PriceStockState {
  return {
    changes: [],
    sourceFilter: "",
    statusFilter: "pending",
    typeFilter: "all",
    selection: [],
    message: null,
    queueResult: null,
    historyCache: {},
    openHistoryId: null,
    loadingHistoryId: null,
    isLoading: false,
    isQueueing: false,
    retryingJobId: null,
    focus: null,
  };
}

export const priceStockStore = createStore(initialPriceStockState());

/** The command's row limit: the report shows at most this many changes. */
export const CHANGE_LIMIT = 300;

/** The changes under the current filters; the selection keeps only rows still listed and selectable. */
export async function loadPriceStockChanges(): Promise<void> {
  const isCurrent = priceStockStore.begin("changes");
  const { sourceFilter, statusFilter, typeFilter } = priceStockStore.get();
  priceStockStore.update({ isLoading: true });
  const result = await attempt(() =>
    invokeCommand("list_xml_price_stock_changes", {
      request: {
        xml_source_id: sourceFilter === "" ? null : Number(sourceFilter),
        status: statusFilter,
        change_type: typeFilter,
        limit: CHANGE_LIMIT,
      },
    }),
  );
  if (!isCurrent()) return;
  if (result.ok) {
    const changes = Array.isArray(result.value) ? result.value : [];
    priceStockStore.update(({ selection }) => ({
      changes,
      selection: keepSelectable(selection, changes),
      isLoading: false,
    }));
  } else {
    priceStockStore.update({ changes: [], isLoading: false, message: failure(result.error) });
  }
}

/** What belonged to the previous profile: its rows, their history, the selection and its source. */
export function resetPriceStockReport(): void {
  priceStockStore.update({
    changes: [],
    sourceFilter: "",
    selection: [],
    queueResult: null,
    historyCache: {},
    openHistoryId: null,
  });
}
