// The rules of the catalog steps: the user's decisions on the analysis of a source (approve, choose
// another target, link brands in bulk, reject an option), when the dialog lets the user go on, the
// request that stores the decisions and the summary of that save. Scores, proposals and suggestions
// all come from the analysis; nothing is matched here.
import { formatCount } from "../../../lib/numberFormat";
import type {
  XmlCatalogApplySummary,
  XmlCatalogMatchItem,
  XmlCatalogPreparation,
  XmlOptionMatchItem,
  SaveXmlCatalogMappingsRequest,
} from "../../../lib/records/feedCatalog";
import type { CatalogDecisions, TemplateStep } from "./templateState";

export type CatalogKind = "categories" | "brands";
export type ScoreClass = "matched" | "review" | "missing";

export function scoreClass(score: number): ScoreClass {
  if (score >= 90) return "matched";
  return score >= 50 ? "review" : "missing";
}

const SCORE_CLASS_TEXTS: Record<ScoreClass, string> = {
  matched: "Kesin eşleştirme",
  review: "Emin değilim",
  missing: "Eşleşmedi",
};

export function scoreClassText(score: number): string {
  return SCORE_CLASS_TEXTS[scoreClass(score)];
}

const SCORE_BADGE_TONES: Record<ScoreClass, string> = {
  matched: "success",
  review: "warning",
  missing: "muted",
};

/** The classes of a score class's badge: the shared slim badge in the tone of the class. */
export function scoreBadgeClass(scoreClass: ScoreClass): string {
  return `status-badge slim template-badge ${SCORE_BADGE_TONES[scoreClass]}`;
}

type ConfirmedKey = "confirmedXmlCategorySources" | "confirmedXmlBrandSources";

export function confirmedKey(kind: CatalogKind): ConfirmedKey {
  return kind === "categories" ? "confirmedXmlCategorySources" : "confirmedXmlBrandSources";
}

const without = (list: readonly string[], value: string) => list.filter((entry) => entry !== value);
const withValue = (list: readonly string[], value: string) =>
  list.includes(value) ? [...list] : [...list, value];

function isOptionDecided(option: XmlOptionMatchItem, decisions: CatalogDecisions): boolean {
  return (
    decisions.confirmedXmlOptionSources.includes(option.source_name) ||
    decisions.rejectedXmlOptionSources.includes(option.source_name) ||
    option.rejected
  );
}

/** Whether the primary button may take the user on from this step. */
export function canProceed(step: TemplateStep, decisions: CatalogDecisions): boolean {
  const preparation = decisions.xmlCatalogPreparation;
  if (!preparation) return true;
  if (step === "categories" || step === "brands") {
    const confirmed = decisions[confirmedKey(step)];
    return preparation[step].every((item) => confirmed.includes(item.source_value));
  }
  if (step === "options") return preparation.options.every((option) => isOptionDecided(option, decisions));
  return true;
}

/** Whether an analysis still holds an entry without a stored decision; rejections count as one. */
export function hasUndecidedCatalogEntries(preparation: XmlCatalogPreparation): boolean {
  return firstUndecidedStep(preparation) !== "fields";
}

/** The first kind with an entry to decide, in the order of the steps; `fields` when none. */
export function firstUndecidedStep(preparation: XmlCatalogPreparation): TemplateStep {
  if (preparation.categories.some((item) => !item.is_saved)) return "categories";
  if (preparation.brands.some((item) => !item.is_saved)) return "brands";
  if (preparation.options.some((option) => !option.is_saved && !option.rejected)) return "options";
  return "fields";
}

const rejectedNames = (preparation: XmlCatalogPreparation) =>
  preparation.options.filter((option) => option.rejected).map((option) => option.source_name);

/** The decisions of a freshly loaded analysis: what is stored counts as approved. */
export function decisionsFromAnalysis(preparation: XmlCatalogPreparation): CatalogDecisions {
  const saved = (items: XmlCatalogMatchItem[]) =>
    items.filter((item) => item.is_saved).map((item) => item.source_value);
  return {
    xmlCatalogPreparation: preparation,
    xmlCatalogPreparationError: null,
    confirmedXmlCategorySources: saved(preparation.categories),
    confirmedXmlBrandSources: saved(preparation.brands),
    confirmedXmlOptionSources: preparation.options
      .filter((option) => option.is_saved && !option.rejected)
      .map((option) => option.source_name),
    rejectedXmlOptionSources: rejectedNames(preparation),
    selectedXmlBrandSources: preparation.brands.map((item) => item.source_value),
    bulkXmlBrandTargetId: "",
  };
}

/** The decisions handed over by the import's check: stored entries must be approved again. */
export function decisionsFromImportCheck(preparation: XmlCatalogPreparation): CatalogDecisions {
  return {
    ...decisionsFromAnalysis(preparation),
    confirmedXmlCategorySources: [],
    confirmedXmlBrandSources: [],
    confirmedXmlOptionSources: [],
  };
}

type Change = Partial<CatalogDecisions>;

function replaceItems(
  decisions: CatalogDecisions,
  kind: CatalogKind,
  change: (item: XmlCatalogMatchItem) => XmlCatalogMatchItem,
): XmlCatalogPreparation | null {
  const preparation = decisions.xmlCatalogPreparation;
  if (!preparation) return null;
  return { ...preparation, [kind]: preparation[kind].map(change) };
}

export interface LocalEntry {
  id: number;
  label: string;
}

/**
 * A row's new target from its search box: a local entry (its label as shown, else as the local list
 * names it) or none, which creates a new entry. The row needs approving again.
 */
export function chooseTarget(
  decisions: CatalogDecisions,
  kind: CatalogKind,
  sourceValue: string,
  id: number | null,
  shownLabel: string | null,
  localEntries: readonly LocalEntry[],
): Change {
  const label = id === null ? null : shownLabel ?? localEntries.find((entry) => entry.id === id)?.label ?? null;
  const xmlCatalogPreparation = replaceItems(decisions, kind, (item) =>
    item.source_value !== sourceValue
      ? item
      : { ...item, matched_id: id, matched_label: label, will_create_new: id === null, is_saved: false },
  );
  if (!xmlCatalogPreparation) return {};
  const key = confirmedKey(kind);
  return { xmlCatalogPreparation, [key]: without(decisions[key], sourceValue) };
}

function approved(item: XmlCatalogMatchItem): XmlCatalogMatchItem {
  const first = item.suggestions[0];
  if (item.matched_id !== null || item.will_create_new || !first) return { ...item, is_saved: true };
  return { ...item, matched_id: first.id, matched_label: first.label, will_create_new: false, is_saved: true };
}

export function approveItem(decisions: CatalogDecisions, kind: CatalogKind, sourceValue: string): Change {
  const xmlCatalogPreparation = replaceItems(decisions, kind, (item) =>
    item.source_value === sourceValue ? approved(item) : item,
  );
  if (!xmlCatalogPreparation) return {};
  const key = confirmedKey(kind);
  return { xmlCatalogPreparation, [key]: withValue(decisions[key], sourceValue) };
}

export function approveAll(decisions: CatalogDecisions, kind: CatalogKind): Change {
  const xmlCatalogPreparation = replaceItems(decisions, kind, approved);
  if (!xmlCatalogPreparation) return {};
  const key = confirmedKey(kind);
  const confirmed = xmlCatalogPreparation[kind].reduce(
    (list, item) => withValue(list, item.source_value),
    decisions[key],
  );
  return { xmlCatalogPreparation, [key]: confirmed };
}

export function toggleBrandTick(decisions: CatalogDecisions, sourceValue: string): Change {
  const ticked = decisions.selectedXmlBrandSources;
  return {
    selectedXmlBrandSources: ticked.includes(sourceValue)
      ? without(ticked, sourceValue)
      : [...ticked, sourceValue],
  };
}

/**
 * Links brands to the chosen local brand: the ticked ones, or all. The linked brands need
 * approving again. Nothing happens without an analysis or a chosen brand of the local list.
 */
export function bulkLinkBrands(
  decisions: CatalogDecisions,
  scope: "selected" | "all",
  localBrands: readonly LocalEntry[],
): Change {
  const target = localBrands.find((brand) => String(brand.id) === decisions.bulkXmlBrandTargetId);
  if (!decisions.xmlCatalogPreparation || !target) return {};
  const linked = (value: string) => scope === "all" || decisions.selectedXmlBrandSources.includes(value);
  const xmlCatalogPreparation = replaceItems(decisions, "brands", (item) =>
    linked(item.source_value)
      ? { ...item, matched_id: target.id, matched_label: target.label, will_create_new: false, is_saved: false }
      : item,
  );
  return {
    xmlCatalogPreparation,
    confirmedXmlBrandSources: decisions.confirmedXmlBrandSources.filter((value) => !linked(value)),
  };
}

function replaceOptions(
  decisions: CatalogDecisions,
  change: (option: XmlOptionMatchItem) => XmlOptionMatchItem,
): XmlCatalogPreparation | null {
  const preparation = decisions.xmlCatalogPreparation;
  if (!preparation) return null;
  return { ...preparation, options: preparation.options.map(change) };
}

function approvedOption(option: XmlOptionMatchItem): XmlOptionMatchItem {
  const first = option.suggestions[0];
  if (option.matched_id !== null || !first) return { ...option, rejected: false, is_saved: true };
  return {
    ...option,
    matched_id: first.id,
    matched_label: first.label,
    will_create_new: false,
    rejected: false,
    is_saved: true,
  };
}

export function approveOption(decisions: CatalogDecisions, name: string): Change {
  const xmlCatalogPreparation = replaceOptions(decisions, (option) =>
    option.source_name === name ? approvedOption(option) : option,
  );
  if (!xmlCatalogPreparation) return {};
  return {
    xmlCatalogPreparation,
    confirmedXmlOptionSources: withValue(decisions.confirmedXmlOptionSources, name),
    rejectedXmlOptionSources: without(decisions.rejectedXmlOptionSources, name),
  };
}

/** Approves every option that is not rejected. */
export function approveAllOptions(decisions: CatalogDecisions): Change {
  const isRejected = (option: XmlOptionMatchItem) =>
    option.rejected || decisions.rejectedXmlOptionSources.includes(option.source_name);
  const xmlCatalogPreparation = replaceOptions(decisions, (option) =>
    isRejected(option) ? option : approvedOption(option),
  );
  if (!xmlCatalogPreparation) return {};
  const confirmed = xmlCatalogPreparation.options
    .filter((option) => !isRejected(option))
    .reduce((list, option) => withValue(list, option.source_name), decisions.confirmedXmlOptionSources);
  return { xmlCatalogPreparation, confirmedXmlOptionSources: confirmed };
}

export function rejectOption(decisions: CatalogDecisions, name: string): Change {
  const xmlCatalogPreparation = replaceOptions(decisions, (option) =>
    option.source_name === name ? { ...option, rejected: true } : option,
  );
  if (!xmlCatalogPreparation) return {};
  return {
    xmlCatalogPreparation,
    confirmedXmlOptionSources: without(decisions.confirmedXmlOptionSources, name),
    rejectedXmlOptionSources: withValue(decisions.rejectedXmlOptionSources, name),
  };
}

const creates = (item: { will_create_new: boolean; matched_id: number | null }) =>
  item.will_create_new || item.matched_id === null;

/** The request that stores every decision of the analysis being edited. */
export function catalogSaveRequest(
  sourceId: number,
  preparation: XmlCatalogPreparation,
  rejectedNames: readonly string[],
): SaveXmlCatalogMappingsRequest {
  const mapping = (item: XmlCatalogMatchItem) => ({
    source_value: item.source_value,
    target_id: item.will_create_new ? null : item.matched_id,
    target_label: item.will_create_new ? null : item.matched_label,
    create_new: creates(item),
    score: item.score,
    product_count: item.product_count,
  });
  return {
    xml_source_id: sourceId,
    categories: preparation.categories.map(mapping),
    brands: preparation.brands.map(mapping),
    options: preparation.options.map((option) => ({
      source_name: option.source_name,
      matched_id: option.will_create_new ? null : option.matched_id,
      matched_label: option.will_create_new ? null : option.matched_label,
      create_new: creates(option),
      rejected: rejectedNames.includes(option.source_name) || option.rejected,
      values: option.values.map((value) => ({
        source_value: value.source_value,
        matched_id: value.will_create_new ? null : value.matched_id,
        matched_label: value.will_create_new ? null : value.matched_label,
        create_new: creates(value),
      })),
    })),
  };
}

/** What a save of the decisions wrote, in a sentence. */
export function catalogSaveSummary(summary: XmlCatalogApplySummary | null): string {
  if (!summary) {
    return "Katalog eşleştirmeleri kaydedildi. Ürün bağlantı özeti alınamadı; kaynak kartından hazırlık durumunu kontrol edin.";
  }
  const saved = `${formatCount(summary.categories_saved)} kategori, ${formatCount(summary.brands_saved)} marka, ${formatCount(summary.options_saved)} seçenek onayı kaydedildi`;
  if (summary.total_products_updated === 0) {
    return `${saved}; ancak mevcut ürün kayıtlarına yeni kategori/marka bağlantısı yazılmadı. Bu genellikle ürünler henüz içe aktarılmadığında veya XML metinleri mevcut ürün kayıtlarıyla birebir uyuşmadığında olur.`;
  }
  return `${saved}; ürün havuzunda ${formatCount(summary.category_products_updated)} kategori bağlantısı ve ${formatCount(summary.brand_products_updated)} marka bağlantısı güncellendi.`;
}
