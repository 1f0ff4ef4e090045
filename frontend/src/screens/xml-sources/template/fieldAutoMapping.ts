// Which feed field most likely fills which catalog field: the name and image scores, the proposal
// for a feed without saved mappings, the rows of a saved source and the image pass both end with.
// Everything here works on the analysis' field candidates and sample values; nothing is sent
// anywhere.
import { foldSearchText } from "../../../lib/text";
import type { FieldMappingDto, XmlAnalysis, XmlFieldCandidate } from "../../../lib/records/feedTemplate";
import {
  FIELD_TARGETS,
  IMAGE_TARGETS,
  isImageTarget,
  isOptionTarget,
  TARGET_ALIASES,
  targetImageNumber,
  TECHNICAL_WORDS,
  VARIANT_PATH_WORDS,
} from "./fieldTargets";
import {
  everyValueReads,
  fieldSampleValues,
  readsAsAddress,
  readsAsCategoryPath,
  readsAsCode,
  readsAsName,
} from "./fieldValueReadings";
import { optionNameFromField } from "./optionNames";
import { priceVatReading, salePriceScore } from "./salePriceVat";
import { pairsFittingVariantElement } from "./variantElement";

/** What the proposal reads of a feed's analysis. */
export type FeedFields = Pick<XmlAnalysis, "field_candidates" | "sample_fields" | "suggested_variant_node_path">;

export type ConfidenceStatus = "matched" | "review" | "missing";

/** One line of the field step. An empty `source_field_path` means no feed field. */
export interface DraftMappingRow {
  source_field_path: string;
  target_field: string;
  default_value: string;
  is_required: boolean;
  confirmed: boolean;
  confidence_score: number;
  confidence_status: ConfidenceStatus;
}

const FOLDED_ALIASES = new Map(
  Object.entries(TARGET_ALIASES).map(([target, aliases]) => [target, aliases.map(foldSearchText)]),
);
const FOLDED_TECHNICAL = TECHNICAL_WORDS.map(foldSearchText);
const IMAGE_WORDS = ["image", "img", "resim", "foto", "picture", "photo", "gorsel", "pic", "pict", "media"];
// Longer words first, so "picture2" reads as picture followed by 2.
const IMAGE_NUMBER = /(picture|gorsel|image|photo|resim|media|foto|pict|img|pic)(\d+)/;

const containsAny = (text: string, words: readonly string[]) => words.some((w) => text.includes(w));

export function isTechnicalText(text: string): boolean {
  return containsAny(foldSearchText(text), FOLDED_TECHNICAL);
}

/** A feed field is technical when its path or its name names a code, price, stock or measure. */
export function isTechnicalField(candidate: Pick<XmlFieldCandidate, "path" | "name">): boolean {
  return isTechnicalText(candidate.path) || isTechnicalText(candidate.name);
}

/** The digits after an image word, else the trailing digits; null when there are none. */
export function imageNumber(text: string): number | null {
  const folded = foldSearchText(text);
  const afterWord = IMAGE_NUMBER.exec(folded);
  if (afterWord) return Number(afterWord[2]);
  const trailing = /(\d+)$/.exec(folded);
  return trailing ? Number(trailing[1]) : null;
}

function candidateImageNumber(candidate: XmlFieldCandidate): number | null {
  return imageNumber(candidate.name) ?? imageNumber(candidate.path);
}

export function imageFieldScore(candidate: XmlFieldCandidate, wanted: number): number {
  const name = foldSearchText(candidate.name);
  const path = foldSearchText(candidate.path);
  if (!containsAny(name, IMAGE_WORDS) && !containsAny(path, IMAGE_WORDS)) return 0;
  let score = 70;
  const found = candidateImageNumber(candidate);
  const own = found === 0 ? null : found;
  if (own === wanted) score += 80;
  else if (own === null && wanted === 1) score += 45;
  else if (own !== null) score -= 25 * Math.abs(own - wanted);
  if (containsAny(name, ["url", "link", "src", "path", "adres"])) score += 20;
  else if (containsAny(path, ["url", "link", "src", "path", "adres"])) score += 20;
  if (containsAny(path, VARIANT_PATH_WORDS)) score -= wanted === 1 ? 25 : 10;
  return Math.max(score, 0);
}

function nameScore(candidate: XmlFieldCandidate, target: string): number {
  const name = foldSearchText(candidate.name);
  const path = foldSearchText(candidate.path);
  const folded = foldSearchText(target);
  let score = 0;
  if (name === folded) score += 100;
  else if (name.includes(folded) || folded.includes(name)) score += 35;
  for (const alias of FOLDED_ALIASES.get(target) ?? []) {
    if (name === alias) score += 90;
    else if (name.includes(alias)) score += 55;
    else if (path.includes(alias)) score += 25;
  }
  if (target === "group_code" && containsAny(path, ["parent", "anaurun", "mainproduct", "group", "grup"])) {
    score += 35;
  }
  if (target === "external_variant_code") {
    if (containsAny(path, VARIANT_PATH_WORDS)) score += 35;
    if (/^name\d$/.test(name)) score -= 120;
  }
  if (isOptionTarget(target)) {
    if (containsAny(path, [...VARIANT_PATH_WORDS, "secenek", "option"])) score += 55;
    if (containsAny(path, FOLDED_TECHNICAL)) score -= 160;
    if (containsAny(name, FOLDED_TECHNICAL)) score -= 140;
    const raw = candidate.path.toLowerCase();
    if (containsAny(raw, ["attributes/attribute", "ozellikler/ozellik"])) score -= 70;
  }
  if (target.endsWith("_name") && containsAny(path, ["name", "adi", "attribute", "option", "secenek", "varyant"])) {
    score += 20;
  }
  const valueWords = ["value", "deger", "renk", "beden", "boy", "numara", "size", "color", "option", "secenek", "varyant"];
  if (target.endsWith("_value") && containsAny(path, valueWords)) score += 20;
  return score;
}

/** The name score of a candidate for a target, or its image score for an image target. */
export function fieldMatchScore(candidate: XmlFieldCandidate, target: string): number {
  return isImageTarget(target)
    ? imageFieldScore(candidate, targetImageNumber(target))
    : nameScore(candidate, target);
}

/**
 * A field that holds an image: one whose name says so and whose values on the sample, where it
 * shows any, are addresses (an image element's id beside its src is none).
 */
export function isImageCandidate(candidate: XmlFieldCandidate, values: readonly string[]): boolean {
  if (values.length > 0 && !values.every(readsAsAddress)) return false;
  return imageFieldScore(candidate, imageNumber(candidate.name) ?? 1) > 0;
}

/** The lowest score a proposal is certain at. */
const CERTAIN_SCORE = 80;

export function confidenceStatus(score: number, hasCandidate: boolean): ConfidenceStatus {
  if (!hasCandidate || score <= 0) return "missing";
  return score >= CERTAIN_SCORE ? "matched" : "review";
}

const BADGES: Record<ConfidenceStatus, string> = {
  matched: "Kesin eşleşme",
  review: "Emin değilim",
  missing: "Eşleşmedi",
};

export function confidenceBadge(status: ConfidenceStatus): string {
  return BADGES[status];
}

const byPath = (a: XmlFieldCandidate, b: XmlFieldCandidate) => a.path.localeCompare(b.path);

interface ScoredPair {
  order: number;
  target: string;
  candidate: XmlFieldCandidate;
  index: number;
  score: number;
}

/**
 * Between two fields of equal score for one target: for an image the alphabetically smaller path,
 * otherwise the shorter path, then the earlier field.
 */
function candidateTie(a: ScoredPair, b: ScoredPair): number {
  if (isImageTarget(a.target)) return byPath(a.candidate, b.candidate);
  return a.candidate.path.length - b.candidate.path.length || a.index - b.index;
}

type ValuesOf = (candidate: XmlFieldCandidate) => readonly string[];

/** Each field's values on the sample product, by its path. */
function sampleValuesOf(feed: FeedFields): ValuesOf {
  const values = new Map(
    feed.field_candidates.map((candidate) => [candidate.path, fieldSampleValues(feed.sample_fields, candidate.path)]),
  );
  return (candidate) => values.get(candidate.path) ?? [];
}

function namesTarget(candidate: XmlFieldCandidate, target: string): boolean {
  const name = foldSearchText(candidate.name);
  return (FOLDED_ALIASES.get(target) ?? []).some((alias) => name.includes(alias));
}

/**
 * The sample values rule a field out of the option targets when they show it holds something else.
 * An option name reads as a name ("Renk"), never as a number or a code. A field of codes, such as
 * the variation ids (500100) beside the colour under an option element, is no option value unless
 * its own name says which option it is (a Beden field with sizes such as 140-146) or its values
 * recur in other products, as sizes and colours do and a variant's own codes never do ("128-134"
 * under an Ozellik element named only Deger).
 */
function fitsOptionByValues(candidate: XmlFieldCandidate, target: string, values: readonly string[]): boolean {
  if (!isOptionTarget(target) || values.length === 0) return true;
  if (target.endsWith("_name")) return values.every(readsAsName);
  return !values.every(readsAsCode) || namesTarget(candidate, target) || candidate.repeats_across_products;
}

/**
 * Every target with every field that scores above 0 for it and may fill it, the strongest pair first.
 * The sale price weighs what a price says of VAT.
 */
function rankedPairs(feed: FeedFields, valuesOf: ValuesOf): ScoredPair[] {
  const candidates = feed.field_candidates;
  const pairScore = (candidate: XmlFieldCandidate, target: string) => {
    const score = fieldMatchScore(candidate, target);
    if (target !== "sale_price" || score <= 0) return score;
    return salePriceScore(score, priceVatReading(candidate, candidates, valuesOf), CERTAIN_SCORE - 1);
  };
  const pairs = FIELD_TARGETS.flatMap(({ target }, order) =>
    candidates.map((candidate, index) => ({ order, target, candidate, index, score: pairScore(candidate, target) })),
  ).filter((pair) => pair.score > 0 && fitsOptionByValues(pair.candidate, pair.target, valuesOf(pair.candidate)));
  return pairsFittingVariantElement(pairs, feed.suggested_variant_node_path).sort(
    (a, b) => b.score - a.score || a.order - b.order || candidateTie(a, b),
  );
}

interface FieldPick {
  candidate: XmlFieldCandidate;
  score: number;
}

/**
 * A feed's GTIN is the variant barcode that marketplaces ask for, while the GTIN target is one
 * number per product. So the field the GTIN took becomes the barcode when it fits the barcode too
 * and no other field became the barcode.
 */
function preferBarcodeToGtin(picks: Map<string, FieldPick>): void {
  const gtin = picks.get("gtin");
  if (!gtin || picks.has("barcode")) return;
  const score = fieldMatchScore(gtin.candidate, "barcode");
  if (score <= 0) return;
  picks.delete("gtin");
  picks.set("barcode", { candidate: gtin.candidate, score });
}

/** The score of a field proposed from its values alone: worth a look, never certain. */
const VALUE_PROPOSAL_SCORE = 50;

/**
 * In a feed of one row per variant, the group code recurs on every row of a product; a product
 * code that differs from row to row is then each row's own stock code, the SKU that every variant
 * needs, unless a field named the SKU.
 */
function takeRowCodeAsSku(picks: Map<string, FieldPick>): void {
  const group = picks.get("group_code");
  const code = picks.get("external_product_code");
  if (picks.has("sku") || !group?.candidate.repeats_across_products) return;
  if (!code || code.candidate.repeats_across_products) return;
  picks.delete("external_product_code");
  picks.set("sku", { candidate: code.candidate, score: VALUE_PROPOSAL_SCORE });
}

/**
 * An option value field that its slot's default name does not describe (shoe sizes under Numara,
 * where the second slot's default is Beden and the third has none) is proposed with its own name.
 */
function optionNameDefaults(picks: Map<string, FieldPick>): Map<string, string> {
  const defaults = new Map<string, string>();
  for (const slot of [1, 2, 3]) {
    const value = picks.get(`option_${slot}_value`);
    if (!value || picks.has(`option_${slot}_name`)) continue;
    const name = optionNameFromField(value.candidate, slot);
    if (name) defaults.set(`option_${slot}_name`, name);
  }
  return defaults;
}

/**
 * Targets that no field's name won, proposed from the values of a field still free: a field of codes
 * (an RSS item's g:id, the variant's stock code) becomes the SKU that every variant needs, a field
 * of category paths (g:product_type) the category.
 */
const VALUE_PROPOSALS: ReadonlyArray<{ target: string; reads: (value: string) => boolean }> = [
  { target: "sku", reads: readsAsCode },
  { target: "category_path", reads: readsAsCategoryPath },
];

function proposeFromValues(
  picks: Map<string, FieldPick>,
  taken: Set<string>,
  candidates: readonly XmlFieldCandidate[],
  valuesOf: ValuesOf,
): void {
  for (const { target, reads } of VALUE_PROPOSALS) {
    if (picks.has(target)) continue;
    const candidate = candidates.find((entry) => !taken.has(entry.path) && everyValueReads(valuesOf(entry), reads));
    if (!candidate) continue;
    picks.set(target, { candidate, score: VALUE_PROPOSAL_SCORE });
    taken.add(candidate.path);
  }
}

function scoredRow(
  row: Omit<DraftMappingRow, "confidence_score" | "confidence_status">,
  score: number,
  hasCandidate: boolean,
): DraftMappingRow {
  return { ...row, confidence_score: score, confidence_status: confidenceStatus(score, hasCandidate) };
}

/**
 * A proposed row: the picked field with its score; else a default that a field gave (an option's
 * name from its value field), worth a look like any value-based proposal; else nothing.
 */
function proposedRow(target: string, required: boolean, pick: FieldPick | undefined, given: string | undefined) {
  const row = { target_field: target, is_required: required, confirmed: false };
  if (pick) return scoredRow({ ...row, source_field_path: pick.candidate.path, default_value: "" }, pick.score, true);
  if (given) return scoredRow({ ...row, source_field_path: "", default_value: given }, VALUE_PROPOSAL_SCORE, true);
  return scoredRow({ ...row, source_field_path: "", default_value: "" }, 0, false);
}

/** The row's score and status for its current path, from the candidate of that path. */
export function rescoreRow(
  row: DraftMappingRow,
  candidates: readonly XmlFieldCandidate[],
): DraftMappingRow {
  const candidate = candidates.find((entry) => entry.path === row.source_field_path);
  const score = candidate ? fieldMatchScore(candidate, row.target_field) : 0;
  return scoredRow(row, score, candidate !== undefined);
}

/**
 * Re-derives the image rows from the feed: image fields leave other rows, and each image row takes
 * the unused image field of its number, else the first unused one, in the order of their numbers.
 */
function applyImagePass(rows: readonly DraftMappingRow[], feed: FeedFields): DraftMappingRow[] {
  const numberKey = (candidate: XmlFieldCandidate) =>
    candidateImageNumber(candidate) ?? Number.POSITIVE_INFINITY;
  const valuesOf = sampleValuesOf(feed);
  const images = feed.field_candidates
    .filter((candidate) => isImageCandidate(candidate, valuesOf(candidate)))
    .sort((a, b) => numberKey(a) - numberKey(b) || byPath(a, b));
  const imagePaths = new Set(images.map((candidate) => candidate.path));
  const used = new Set<string>();
  return rows.map((row) => {
    if (!isImageTarget(row.target_field)) {
      if (row.target_field === "variant_image_url" || !imagePaths.has(row.source_field_path)) {
        return row;
      }
      return scoredRow({ ...row, source_field_path: "" }, 0, false);
    }
    const wanted = targetImageNumber(row.target_field);
    const free = images.filter((candidate) => !used.has(candidate.path));
    const pick = free.find((candidate) => candidateImageNumber(candidate) === wanted) ?? free[0];
    if (!pick) return scoredRow({ ...row, source_field_path: "" }, 0, false);
    used.add(pick.path);
    return scoredRow({ ...row, source_field_path: pick.path }, imageFieldScore(pick, wanted), true);
  });
}

/**
 * The draft rows of a feed without saved mappings, one per target in list order. Fields are handed
 * out pair by pair from the highest score down, each field and each target at most once, so a
 * field lands where it scores best: a colour under an option element goes to the option value
 * that names it rather than to whichever earlier target also gives it a few points. The sample
 * values keep codes off the options, and speak for fields whose names matched nothing; a nested
 * variant element keeps the variant's fields for the variant.
 */
export function proposeFieldMappings(feed: FeedFields): DraftMappingRow[] {
  const valuesOf = sampleValuesOf(feed);
  const picks = new Map<string, FieldPick>();
  const taken = new Set<string>();
  for (const pair of rankedPairs(feed, valuesOf)) {
    if (picks.has(pair.target) || taken.has(pair.candidate.path)) continue;
    picks.set(pair.target, { candidate: pair.candidate, score: pair.score });
    taken.add(pair.candidate.path);
  }
  preferBarcodeToGtin(picks);
  takeRowCodeAsSku(picks);
  proposeFromValues(picks, taken, feed.field_candidates, valuesOf);
  const names = optionNameDefaults(picks);
  const rows = FIELD_TARGETS.map(({ target, required }) =>
    proposedRow(target, required, picks.get(target), names.get(target)),
  );
  return applyImagePass(rows, feed);
}

/** The draft rows of a saved source: its mappings, unconfirmed, and an empty row per image target. */
export function rowsFromSavedMappings(saved: readonly FieldMappingDto[], feed: FeedFields): DraftMappingRow[] {
  const candidates = feed.field_candidates;
  const rows = saved.map((mapping) =>
    rescoreRow(
      {
        source_field_path: mapping.source_field_path,
        target_field: mapping.target_field,
        default_value: mapping.default_value ?? "",
        is_required: mapping.is_required === 1,
        confirmed: false,
        confidence_score: 0,
        confidence_status: "missing",
      },
      candidates,
    ),
  );
  const present = new Set(rows.map((row) => row.target_field));
  for (const target of IMAGE_TARGETS) {
    if (present.has(target)) continue;
    rows.push(
      scoredRow(
        { source_field_path: "", target_field: target, default_value: "", is_required: false, confirmed: false },
        0,
        false,
      ),
    );
  }
  return applyImagePass(rows, feed);
}
