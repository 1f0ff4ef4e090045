// The policy dialog's draft: filled from a source, and turned back into the command's request.
import type { UpdateXmlSourceMissingPolicyRequest, XmlSource } from "../../lib/records/feedSources";
import { DEFAULT_POLICY_DRAFT, type PolicyDraft } from "./sourceDialogState";

const numberText = (value: number | null | undefined, fallback: string) =>
  value === null || value === undefined ? fallback : String(value);

export function draftFromSource(source: XmlSource): PolicyDraft {
  return {
    missing_product_policy:
      source.missing_product_policy || DEFAULT_POLICY_DRAFT.missing_product_policy,
    missing_grace_days: numberText(source.missing_grace_days, DEFAULT_POLICY_DRAFT.missing_grace_days),
    missing_drop_threshold_percent: numberText(
      source.missing_drop_threshold_percent,
      DEFAULT_POLICY_DRAFT.missing_drop_threshold_percent,
    ),
    missing_send_stock_zero: source.missing_send_stock_zero === 1,
    missing_auto_passive: source.missing_auto_passive === 1,
    price_stock_update_policy:
      source.price_stock_update_policy || DEFAULT_POLICY_DRAFT.price_stock_update_policy,
    price_stock_check_enabled: source.price_stock_check_enabled === 1,
    price_stock_check_interval_minutes: numberText(
      source.price_stock_check_interval_minutes,
      DEFAULT_POLICY_DRAFT.price_stock_check_interval_minutes,
    ),
  };
}

// A field the form let through empty has no number: it travels as null and the command's reader
// refuses it with its own message.
const finite = (value: number) => (Number.isFinite(value) ? value : null);

export function policyRequest(sourceId: number, draft: PolicyDraft): UpdateXmlSourceMissingPolicyRequest {
  return {
    xml_source_id: sourceId,
    missing_product_policy: draft.missing_product_policy,
    missing_grace_days: finite(Number.parseInt(draft.missing_grace_days, 10)),
    missing_drop_threshold_percent: finite(Number.parseFloat(draft.missing_drop_threshold_percent)),
    missing_send_stock_zero: draft.missing_send_stock_zero,
    missing_auto_passive: draft.missing_auto_passive,
    price_stock_update_policy: draft.price_stock_update_policy,
    price_stock_check_enabled: draft.price_stock_check_enabled,
    price_stock_check_interval_minutes: finite(
      Number.parseInt(draft.price_stock_check_interval_minutes, 10),
    ),
  };
}
