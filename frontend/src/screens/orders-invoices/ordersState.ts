// The orders screen's state: the overview with its loading flag, the message line, the import's
// option fields, the five busy flags of the workflow actions, the invoice provider accounts with
// their form, and the list's search, status filter, selection and loaded order detail. All of it
// outlives leaving the screen; a change of the running profile clears the selection and results.
import { attempt, listAnswer, recordAnswer } from "../../lib/loading";
import type { Notice } from "../../lib/notice";
import type { InvoiceProviderAccountDto } from "../../lib/records/invoiceProviders";
import type {
  MarketplaceOrderDetailDto,
  OrdersInvoicesOverviewDto,
} from "../../lib/records/orders";
import { createStore } from "../../lib/store";

export interface ProviderForm {
  /** The account being edited; null for a new one. */
  editingId: number | null;
  providerCode: string;
  name: string;
  credentials: string;
  settings: string;
  isActive: boolean;
}

const EMPTY_CREDENTIALS = JSON.stringify({ api_key: "", api_secret: "" }, null, 2);
const DEFAULT_PROVIDER_SETTINGS = JSON.stringify({ mode: "stub" }, null, 2);

export function initialProviderForm(): ProviderForm {
  return {
    editingId: null,
    providerCode: "mock_provider",
    name: "",
    credentials: EMPTY_CREDENTIALS,
    settings: DEFAULT_PROVIDER_SETTINGS,
    isActive: true,
  };
}

export interface OrdersState {
  overview: OrdersInvoicesOverviewDto | null;
  isLoadingOverview: boolean;
  message: Notice | null;
  daysBack: string;
  importLimit: string;
  isImportingOrders: boolean;
  isQueueingWorkflow: boolean;
  /** The draft for one order and the pending drafts share this flag. */
  isCreatingDrafts: boolean;
  /** Issuing one invoice and issuing the drafts share this flag. */
  isIssuingInvoices: boolean;
  /** Sending one link and sending the links share this flag. */
  isSubmittingLinks: boolean;
  providerAccounts: InvoiceProviderAccountDto[];
  providerForm: ProviderForm;
  isSavingProvider: boolean;
  search: string;
  /** "all" or an order invoice status. */
  statusFilter: string;
  /** The order the user clicked; the list falls back to its first order when it is not listed. */
  clickedOrderId: number | null;
  /** The order whose detail is loaded or loading. */
  detailOrderId: number | null;
  detail: MarketplaceOrderDetailDto | null;
  isLoadingDetail: boolean;
  detailError: string | null;
}

export function initialOrdersState(): OrdersState {
  return {
    overview: null,
    isLoadingOverview: false,
    message: null,
    daysBack: "7",
    importLimit: "500",
    isImportingOrders: false,
    isQueueingWorkflow: false,
    isCreatingDrafts: false,
    isIssuingInvoices: false,
    isSubmittingLinks: false,
    providerAccounts: [],
    providerForm: initialProviderForm(),
    isSavingProvider: false,
    search: "",
    statusFilter: "all",
    clickedOrderId: null,
    detailOrderId: null,
    detail: null,
    isLoadingDetail: false,
    detailError: null,
  };
}

export const ordersStore = createStore(initialOrdersState());

/** A new running profile keeps the option fields and filters and forgets everything it read. */
export function resetOrders(): void {
  ordersStore.begin("detail");
  ordersStore.update({
    overview: null,
    message: null,
    providerAccounts: [],
    providerForm: initialProviderForm(),
    clickedOrderId: null,
    detailOrderId: null,
    detail: null,
    isLoadingDetail: false,
    detailError: null,
  });
}

/** The screen is busy while the overview loads or any of its five flagged actions runs. */
export function isOrdersBusy(state: OrdersState): boolean {
  return (
    state.isLoadingOverview ||
    state.isImportingOrders ||
    state.isQueueingWorkflow ||
    state.isCreatingDrafts ||
    state.isIssuingInvoices ||
    state.isSubmittingLinks
  );
}

export function setOrdersMessage(message: Notice | null): void {
  ordersStore.update({ message });
}

/** The counters and newest orders and invoices; a failure clears them without a message. */
export async function loadOrdersOverview(): Promise<void> {
  const isCurrent = ordersStore.begin("overview");
  ordersStore.update({ isLoadingOverview: true });
  const result = await attempt(() => recordAnswer("orders_invoices_overview"));
  if (!isCurrent()) return;
  ordersStore.update({ overview: result.ok ? result.value : null, isLoadingOverview: false });
}

/** The provider accounts; a failure empties the list. */
export async function loadInvoiceProviderAccounts(): Promise<void> {
  const isCurrent = ordersStore.begin("providers");
  const result = await attempt(() => listAnswer("list_invoice_provider_accounts"));
  if (!isCurrent()) return;
  ordersStore.update({ providerAccounts: result.ok ? result.value : [] });
}
