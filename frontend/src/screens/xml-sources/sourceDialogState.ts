// The three dialogs a source card opens: the policy dialog with its draft, the delete dialog with
// the choice about the products, and the delete-products dialog. Each keeps its source until it
// is closed or its action succeeds.
import type { XmlSource } from "../../lib/records/feedSources";
import { createStore } from "../../lib/store";

/** The eight policy settings in form shape: numbers as typed, switches as booleans. */
export interface PolicyDraft {
  missing_product_policy: string;
  missing_grace_days: string;
  missing_drop_threshold_percent: string;
  missing_send_stock_zero: boolean;
  missing_auto_passive: boolean;
  price_stock_update_policy: string;
  price_stock_check_enabled: boolean;
  price_stock_check_interval_minutes: string;
}

export const DEFAULT_POLICY_DRAFT: PolicyDraft = {
  missing_product_policy: "passive_stock_zero_after_grace",
  missing_grace_days: "2",
  missing_drop_threshold_percent: "70",
  missing_send_stock_zero: true,
  missing_auto_passive: true,
  price_stock_update_policy: "auto_price_stock",
  price_stock_check_enabled: false,
  price_stock_check_interval_minutes: "240",
};

export interface SourceDialogState {
  pendingDeleteXmlSource: XmlSource | null;
  /** The delete dialog's choice: the source's products go too. */
  deleteXmlSourceProducts: boolean;
  isDeletingXmlSource: boolean;
  pendingDeleteXmlSourceProducts: XmlSource | null;
  isDeletingXmlSourceProducts: boolean;
  policyXmlSource: XmlSource | null;
  missingPolicyDraft: PolicyDraft;
  isSavingMissingPolicy: boolean;
}

export function initialSourceDialogState(): SourceDialogState {
  return {
    pendingDeleteXmlSource: null,
    deleteXmlSourceProducts: false,
    isDeletingXmlSource: false,
    pendingDeleteXmlSourceProducts: null,
    isDeletingXmlSourceProducts: false,
    policyXmlSource: null,
    missingPolicyDraft: DEFAULT_POLICY_DRAFT,
    isSavingMissingPolicy: false,
  };
}

export const sourceDialogStore = createStore(initialSourceDialogState());

export function updatePolicyDraft(patch: Partial<PolicyDraft>): void {
  sourceDialogStore.update(({ missingPolicyDraft }) => ({
    missingPolicyDraft: { ...missingPolicyDraft, ...patch },
  }));
}

export function setDeleteXmlSourceProducts(deleteXmlSourceProducts: boolean): void {
  sourceDialogStore.update({ deleteXmlSourceProducts });
}
