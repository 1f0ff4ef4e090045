// The log tab's own state: the publish results read, the filter, the message line, the row whose
// batch check or resend runs, and the readiness checks its resends made. A change of the running
// profile clears all of it, the checks too, so no other profile's results show.
import type { Notice } from "../../lib/notice";
import type {
  MarketplacePublishSyncDto,
  ProductReadinessResult,
} from "../../lib/records/publishing";
import { createStore } from "../../lib/store";

export interface PublishLogState {
  rows: MarketplacePublishSyncDto[];
  isLoading: boolean;
  message: Notice | null;
  filter: string;
  recheckingRowId: number | null;
  resendingRowId: number | null;
  /** The last readiness check per row id. */
  readinessByRow: Record<number, ProductReadinessResult>;
}

export function initialPublishLogState(): PublishLogState {
  return {
    rows: [],
    isLoading: false,
    message: null,
    filter: "all",
    recheckingRowId: null,
    resendingRowId: null,
    readinessByRow: {},
  };
}

export const publishLogStore = createStore(initialPublishLogState());

export function resetPublishLog(): void {
  publishLogStore.update(initialPublishLogState());
}
