// Dealer feeds often carry the price without VAT beside the price with it (<Fiyat> and
// <KdvDahilFiyat>). The sale price is what the buyer pays: a field whose name says it includes VAT is
// it, and a price that leaves VAT out, by its own name or by a field beside it ("KDV Hariç"), is at
// most worth a look.
import { foldSearchText } from "../../../lib/text";
import type { XmlFieldCandidate } from "../../../lib/records/feedTemplate";

const INCLUDED = ["dahil", "kdvli", "incl", "withvat", "withtax"];
const EXCLUDED = ["haric", "kdvsiz", "excl", "without"];
const VAT = ["kdv", "vat", "tax", "vergi"];
const PRICE = ["fiyat", "price"];

const says = (text: string, words: readonly string[]) => words.some((word) => text.includes(word));

/** An amount such as "749,92", "1.249,90 TL", "₺899,90" or "899.90 TRY". */
const readsAsAmount = (value: string) => /^₺?[\d.,\s]+(TL|TRY)?$/i.test(value.trim()) && /\d/.test(value);

function leaf(candidate: XmlFieldCandidate): string {
  return candidate.path.slice(candidate.path.lastIndexOf("/") + 1);
}

function parentOf(candidate: XmlFieldCandidate): string {
  return candidate.path.slice(0, candidate.path.lastIndexOf("/"));
}

/**
 * A field beside a price that says the prices around it leave VAT out: a VAT flag ("KdvHaric") or
 * a price type whose value reads so ("KDV Hariç"). Another price that leaves VAT out says so only
 * of itself.
 */
function saysPricesExcludeVat(field: XmlFieldCandidate, values: readonly string[]): boolean {
  if (values.some(readsAsAmount)) return false;
  const name = foldSearchText(leaf(field));
  if (values.length === 0 && says(name, PRICE)) return false;
  const text = [name, ...values.map(foldSearchText)].join(" ");
  return says(text, VAT) && says(text, EXCLUDED);
}

export type VatReading = "included" | "excluded" | null;

/** Whether a price field includes VAT or leaves it out, by its own name or by the fields beside it. */
export function priceVatReading(
  price: XmlFieldCandidate,
  candidates: readonly XmlFieldCandidate[],
  valuesOf: (candidate: XmlFieldCandidate) => readonly string[],
): VatReading {
  const name = foldSearchText(leaf(price));
  if (says(name, EXCLUDED)) return "excluded";
  if (says(name, INCLUDED)) return "included";
  const parent = parentOf(price);
  const besides = candidates.filter((field) => field !== price && parentOf(field) === parent);
  return besides.some((field) => saysPricesExcludeVat(field, valuesOf(field))) ? "excluded" : null;
}

/**
 * What a price's name scores as the sale price weighs once its VAT is read: a price with VAT as much
 * as a name equal to an alias more, a price without VAT never above `highestUncertain`.
 */
export function salePriceScore(nameScore: number, vat: VatReading, highestUncertain: number): number {
  if (vat === "included") return nameScore + 90;
  if (vat === "excluded") return Math.min(nameScore, highestUncertain);
  return nameScore;
}
