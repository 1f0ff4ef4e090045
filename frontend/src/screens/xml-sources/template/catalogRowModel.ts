// What the catalog steps show: the figures of a group, the decision box's lines, and each row's
// state, status, badge, label and note.
import type { XmlCatalogMatchItem, XmlOptionMatchItem } from "../../../lib/records/feedCatalog";
import { categoryLeaf } from "../../local-catalog";
import { type CatalogKind, scoreClass, scoreClassText, type ScoreClass } from "./catalogSteps";
import type { DraftMappingRow } from "./fieldAutoMapping";
import { rowHasContent } from "./templateChecks";
import type { TemplateStep } from "./templateState";

export const STEP_TEXTS: Record<TemplateStep, { title: string; description: string; button: string }> = {
  categories: {
    title: "Kategori eşleştirme",
    description: "XML kategorilerini veritabanındaki kategorilerle eşleştirin.",
    button: "Onayla ve marka eşleşmeye geç",
  },
  brands: {
    title: "Marka eşleştirme",
    description: "XML markalarını veritabanındaki markalarla eşleştirin.",
    button: "Onayla ve seçenek eşleşmeye geç",
  },
  options: {
    title: "Seçenek eşleştirme",
    description: "XML seçeneklerini ve değerlerini kontrol edip şablonu kaydedin.",
    button: "Eşleştirmeleri Onayla ve Kaydet",
  },
  fields: {
    title: "Alan şablonu ve simülasyon",
    description: "Simülasyon doğruysa kategori eşleştirme adımına geçin.",
    button: "Onayla ve kategori eşleşmeye geç",
  },
};

export const STEPPER: ReadonlyArray<{ step: TemplateStep; label: string; line: string }> = [
  { step: "fields", label: "Alanlar", line: "Ürün verileri" },
  { step: "categories", label: "Kategoriler", line: "Kategori eşleşmesi" },
  { step: "brands", label: "Markalar", line: "Marka eşleşmesi" },
  { step: "options", label: "Seçenekler", line: "Varyant seçenekleri" },
];

/** The step whose texts the footer shows: the field step's while no analysis exists. */
export function footerStep(step: TemplateStep, hasPreparation: boolean): TemplateStep {
  return hasPreparation ? step : "fields";
}

export interface GroupCounts {
  total: number;
  sure: number;
  unsure: number;
  unmatched: number;
  approved: number;
  waiting: number;
  created: number;
}

const creates = (item: { will_create_new: boolean; matched_id: number | null }) =>
  item.will_create_new || item.matched_id === null;

export function groupCounts(items: readonly XmlCatalogMatchItem[], confirmed: readonly string[]): GroupCounts {
  const count = (test: (item: XmlCatalogMatchItem) => boolean) => items.filter(test).length;
  const approved = count((item) => confirmed.includes(item.source_value));
  return {
    total: items.length,
    sure: count((item) => scoreClass(item.score) === "matched"),
    unsure: count((item) => scoreClass(item.score) === "review"),
    unmatched: count((item) => scoreClass(item.score) === "missing"),
    approved,
    waiting: Math.max(items.length - approved, 0),
    created: count(creates),
  };
}

export function groupHeadLine(counts: GroupCounts): string {
  return `${counts.sure} kesin / ${counts.unsure} emin değilim / ${counts.unmatched} eşleşmedi / ${counts.approved} onaylı`;
}

const KIND_WORDS: Record<CatalogKind, { value: string; record: string }> = {
  categories: { value: "XML kategorisi", record: "kategori" },
  brands: { value: "XML markası", record: "marka" },
};

/** The decision box's two lines: what waits for a decision, or that everything is decided. */
export function decisionLines(kind: CatalogKind, waiting: number): [string, string] {
  const words = KIND_WORDS[kind];
  if (waiting > 0) {
    return [
      `${waiting} ${words.value} karar bekliyor`,
      `Devam edebilmek için her satırı onayla. Emin değilsen Değiştir ile doğru Kalvento ${words.record} kaydını seç.`,
    ];
  }
  return [
    `Tüm ${words.record} kararları tamam`,
    `Bu adımda görünen tüm ${words.value} değerleri kullanıcı tarafından onaylandı.`,
  ];
}

export interface OptionCounts {
  total: number;
  matched: number;
  created: number;
  approved: number;
  rejected: number;
  waiting: number;
}

export function optionCounts(
  options: readonly XmlOptionMatchItem[],
  confirmed: readonly string[],
  rejectedNames: readonly string[],
): OptionCounts {
  const isRejected = (option: XmlOptionMatchItem) =>
    option.rejected || rejectedNames.includes(option.source_name);
  const isApproved = (option: XmlOptionMatchItem) => confirmed.includes(option.source_name);
  const matched = options.filter((option) => !option.will_create_new).length;
  return {
    total: options.length,
    matched,
    created: options.length - matched,
    approved: options.filter(isApproved).length,
    rejected: options.filter(isRejected).length,
    waiting: options.filter((option) => !isApproved(option) && !isRejected(option)).length,
  };
}

export function optionHeadLine(counts: OptionCounts): string {
  return `${counts.matched} eşleşti / ${counts.created} yeni / ${counts.approved} onaylı / ${counts.rejected} reddedildi`;
}

const OPTION_VALUE_TARGETS = ["option_1_value", "option_2_value", "option_3_value"];

/**
 * The feed has variants (nested, one row per variant, or a variant candidate) while no row of
 * the template maps an option value: its products would come in without colour or size.
 */
export function variantsWithoutOptionValues(
  variantMode: string | null,
  rows: ReadonlyArray<Pick<DraftMappingRow, "target_field" | "source_field_path" | "default_value">>,
): boolean {
  if (variantMode === null || variantMode === "single") return false;
  return !rows.some((row) => OPTION_VALUE_TARGETS.includes(row.target_field) && rowHasContent(row));
}

/**
 * The options step's decision box: whether it asks for action, and its two lines. No option to
 * decide reads as done only when the feed has variants whose option values are mapped.
 */
export function optionDecision(
  waiting: number,
  unmappedVariants: boolean,
): { waiting: boolean; lines: [string, string] } {
  if (waiting === 0 && unmappedVariants) {
    return {
      waiting: true,
      lines: [
        "Varyantlar var, seçenek değeri eşleştirilmedi",
        "Renk, beden gibi varyant alanlarını alan şablonunda “Seçenek 1”, “Seçenek 2” hedeflerine bağlayın (kaynak kartındaki Analiz ile açılır); bağlanmazsa ürünler seçeneksiz içe aktarılır.",
      ],
    };
  }
  return { waiting: waiting > 0, lines: optionDecisionLines(waiting) };
}

function optionDecisionLines(waiting: number): [string, string] {
  if (waiting > 0) {
    return [
      `${waiting} seçenek kararı bekliyor`,
      "Devam edebilmek için her seçeneği onayla veya reddet. Reddedilen seçeneği taşıyan ürünler içe aktarılmaz.",
    ];
  }
  return [
    "Tüm seçenek kararları tamam",
    "Bu XML kaynağındaki seçeneklerin tamamı onaylandı veya bilinçli olarak reddedildi.",
  ];
}

export type RowState = ScoreClass | "confirmed" | "rejected";

/** A category or brand row as it shows: its state, status, badge and target. */
export interface CatalogRowView {
  state: RowState;
  status: string;
  badgeClass: ScoreClass;
  badge: string;
  /** The proposed target's label, or "Yeni kayıt aç". */
  label: string;
  /** The whole path under a category's leaf, when it differs from it. */
  fullLabel: string | null;
  note: string | null;
  suggestions: string;
}

export function catalogRowView(
  kind: CatalogKind,
  item: XmlCatalogMatchItem,
  approved: boolean,
): CatalogRowView {
  const proposed = item.matched_label ?? item.suggestions[0]?.label ?? null;
  const chosenBelowSure = item.matched_id !== null && item.matched_label !== null && item.score < 90;
  const status = approved ? "Onaylandı" : chosenBelowSure ? "Seçim yapıldı" : scoreClassText(item.score);
  const isCategory = kind === "categories";
  let note: string | null = null;
  if (approved) note = "Kullanıcı tarafından onaylandı.";
  else if (item.matched_id !== null && item.score < 90) note = "Seçilen kategori/marka onay bekliyor.";
  else if (creates(item) && proposed !== null) note = "Öneri, onaylaman gerekiyor";
  const label = proposed === null ? "Yeni kayıt aç" : isCategory ? categoryLeaf(proposed) : proposed;
  return {
    state: approved ? "confirmed" : item.matched_id === null ? scoreClass(item.score) : "review",
    status,
    badgeClass: scoreClass(approved ? 100 : item.score),
    badge: approved ? status : `${status} ${item.score}`,
    label,
    fullLabel: isCategory && proposed !== null && proposed !== label ? proposed : null,
    note,
    suggestions: suggestionsLine(item.suggestions, isCategory),
  };
}

export function suggestionsLine(
  suggestions: XmlCatalogMatchItem["suggestions"],
  asLeaves: boolean,
): string {
  if (suggestions.length === 0) return "Öneri yok";
  return suggestions
    .map((entry) => `${asLeaves ? categoryLeaf(entry.label) : entry.label} (${entry.score})`)
    .join(", ");
}

/** A value of an option as a chip: created new, or linked to a local value. */
export function optionValueChip(value: XmlCatalogMatchItem): string {
  return creates(value) || value.matched_label === null
    ? `${value.source_value} yeni`
    : `${value.source_value} -> ${value.matched_label}`;
}

export const BRAND_ROW_LIMIT = 12;
export const OPTION_VALUE_CHIPS = 4;
