// The publication management screen's lasting state: the matrix, its loading flag, the message
// line and the keys of the running single and bulk actions. It outlives leaving the screen; a
// change of the running profile starts it over. The screen's selection, filters and dialogs live
// in a store of their own for one visit (`createVisitStore`).
import type { Notice } from "../../lib/notice";
import type {
  MarketplacePublicationMatrixDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import { createStore, type Store } from "../../lib/store";
import type { BulkRequest } from "./actionModel";
import type { MarketplaceFilter, StatusFilter } from "./matrixModel";

export interface PublicationsState {
  matrix: MarketplacePublicationMatrixDto | null;
  isLoading: boolean;
  message: Notice | null;
  /** The product and marketplace of the last cell action, whose refusal the message line may list. */
  messageProductId: number | null;
  messageMarketplaceId: number | null;
  singleActionKey: string | null;
  bulkActionKey: string | null;
}

export function initialPublicationsState(): PublicationsState {
  return {
    matrix: null,
    isLoading: false,
    message: null,
    messageProductId: null,
    messageMarketplaceId: null,
    singleActionKey: null,
    bulkActionKey: null,
  };
}

export const publicationsStore = createStore(initialPublicationsState());

export function resetPublications(): void {
  publicationsStore.update(initialPublicationsState());
}

/** A single or a bulk action runs: filters, selection and confirmations wait. */
export function isBusy(state: PublicationsState): boolean {
  return state.singleActionKey !== null || state.bulkActionKey !== null;
}

export interface VisitState {
  selection: number[];
  statusFilter: StatusFilter;
  marketplaceFilter: MarketplaceFilter;
  /** The product as it was when its detail view opened; a matrix reload leaves an open view as it is. */
  detail: MarketplacePublicationProductDto | null;
  removal: { product: MarketplacePublicationProductDto; marketplaceId: number } | null;
  confirmation: BulkRequest | null;
}

export type VisitStore = Store<VisitState>;

export function createVisitStore(): VisitStore {
  return createStore<VisitState>({
    selection: [],
    statusFilter: "all",
    marketplaceFilter: "all",
    detail: null,
    removal: null,
    confirmation: null,
  });
}
