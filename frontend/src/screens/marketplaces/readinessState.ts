// The readiness tab's own state: the last readiness list with its filter, page and ticks, the
// message line, the payload preview and the last batch result. It outlives leaving the screen; a
// change of the running profile starts it over.
import type { Notice } from "../../lib/notice";
import type { EnqueuePublishProductsBatchResult } from "../../lib/records/jobs";
import type {
  ProductPayloadPreview,
  ProductReadinessFilter,
  ProductReadinessListResult,
} from "../../lib/records/publishing";
import { createStore } from "../../lib/store";

export interface ReadinessState {
  result: ProductReadinessListResult | null;
  filter: ProductReadinessFilter;
  offset: number;
  /** Product ids ticked for the batch. */
  selection: number[];
  isLoading: boolean;
  message: Notice | null;
  preview: ProductPayloadPreview | null;
  previewingId: number | null;
  enqueuingId: number | null;
  isBatchBusy: boolean;
  batchResult: EnqueuePublishProductsBatchResult | null;
}

export function initialReadinessState(): ReadinessState {
  return {
    result: null,
    filter: "all",
    offset: 0,
    selection: [],
    isLoading: false,
    message: null,
    preview: null,
    previewingId: null,
    enqueuingId: null,
    isBatchBusy: false,
    batchResult: null,
  };
}

export const readinessStore = createStore(initialReadinessState());

export function resetReadiness(): void {
  readinessStore.update(initialReadinessState());
}
