// The marketplaces screen's state: the account form with the screen's message line, the mode and
// tab of the screen, the listing import with its counts, result and manual match queue, and the
// link list. All of it outlives leaving the screen; a change of the running profile starts it over.
import { attempt, listAnswer } from "../../lib/loading";
import type { MarketplaceDto } from "../../lib/records/catalog";
import type {
  ImportPublishedProductsResult,
  MarketplaceVariantLink,
  PublishedProductCounts,
  SavePublishedProductManualMatchResult,
} from "../../lib/records/marketplaces";
import type { ProductVariantDto } from "../../lib/records/products";
import type { Notice } from "../../lib/notice";
import { createStore } from "../../lib/store";
import { type AccountForm, initialAccountForm } from "./accountFormModel";
import { resetPublishLog } from "./publishLogState";
import { resetReadiness } from "./readinessState";

export type ManagementTab =
  | "connection"
  | "defaults"
  | "publish-readiness"
  | "published-import"
  | "mappings"
  | "logs";

export interface MarketplacesState {
  marketplaces: MarketplaceDto[];
  accountForm: AccountForm;
  isVerifying: boolean;
  /** "trendyol" while its management is open. */
  selectedChannel: string | null;
  /** The connection tab must stay open: the account is not verified. */
  forcedConnection: boolean;
  activeTab: ManagementTab;
  /** The account verified in this visit. */
  verifiedAccountId: number | null;
  /** Never filled from stored data. */
  sellerNumberInput: string;

  counts: PublishedProductCounts | null;
  isCountsBusy: boolean;
  countsLoadedOnce: boolean;
  isImportBusy: boolean;
  importResult: ImportPublishedProductsResult | null;
  /** Per queue row (by its row key): the candidate typed or picked. */
  candidateTexts: Record<string, string>;
  /** Per queue row: the chosen local variant id as text. */
  chosenVariants: Record<string, string>;
  variantLists: Record<string, ProductVariantDto[]>;
  variantsLoadingRow: string | null;
  savingRow: string | null;
  savedMatches: Record<string, SavePublishedProductManualMatchResult>;
  manualMatchMessage: Notice | null;

  links: MarketplaceVariantLink[];
  isLinksBusy: boolean;
  linksMessage: Notice | null;
}

export function initialMarketplacesState(): MarketplacesState {
  return {
    marketplaces: [],
    accountForm: initialAccountForm(),
    isVerifying: false,
    selectedChannel: null,
    forcedConnection: false,
    activeTab: "connection",
    verifiedAccountId: null,
    sellerNumberInput: "",
    counts: null,
    isCountsBusy: false,
    countsLoadedOnce: false,
    isImportBusy: false,
    importResult: null,
    candidateTexts: {},
    chosenVariants: {},
    variantLists: {},
    variantsLoadingRow: null,
    savingRow: null,
    savedMatches: {},
    manualMatchMessage: null,
    links: [],
    isLinksBusy: false,
    linksMessage: null,
  };
}

export const marketplacesStore = createStore(initialMarketplacesState());

/** A change of the running profile starts the screen and its publishing tabs over. */
export function resetMarketplaces(): void {
  marketplacesStore.update(initialMarketplacesState());
  resetReadiness();
  resetPublishLog();
}

export function updateAccountForm(change: Partial<AccountForm>): void {
  marketplacesStore.update(({ accountForm }) => ({ accountForm: { ...accountForm, ...change } }));
}

/** Sets the screen's message line. */
export function setAccountMessage(accountMessage: Notice | null): void {
  updateAccountForm({ accountMessage });
}

/** The marketplaces the form chooses from; a failure leaves the list empty. */
export async function loadMarketplaceList(): Promise<void> {
  const isCurrent = marketplacesStore.begin("marketplaces");
  const result = await attempt(() => listAnswer("list_marketplaces"));
  if (!isCurrent()) return;
  marketplacesStore.update({ marketplaces: result.ok ? result.value : [] });
}
