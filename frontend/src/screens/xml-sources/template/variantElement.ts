// Where a feed nests its variants in an element of their own (a product's <variations><variation>,
// <Varyantlar><Varyant>), each variant's codes, price, stock and options are read there; what the
// product element holds around it describes the whole product.
import { foldSearchText } from "../../../lib/text";
import type { XmlFieldCandidate } from "../../../lib/records/feedTemplate";
import { isOptionTarget, isVariantTarget } from "./fieldTargets";

export interface FieldTargetPair {
  candidate: XmlFieldCandidate;
  target: string;
}

/** The folded last element name of a field: "sku" for both the product's and the variation's SKU. */
function leafName(candidate: XmlFieldCandidate): string {
  return foldSearchText(candidate.path.slice(candidate.path.lastIndexOf("/") + 1));
}

// A list of the product's properties, each with its name and the values it comes in ("Renk":
// "Kırmızı|Lacivert"): it says which options the product offers, not which one a variant has.
function underAttributeList(candidate: XmlFieldCandidate): boolean {
  const path = candidate.path.toLowerCase();
  return ["attributes/attribute", "ozellikler/ozellik"].some((list) => path.includes(list));
}

/**
 * The pairs that fit the level their field stands at, given the feed's variant element (none when
 * its variants are not nested). Outside the variant element, a product's attribute list fills no
 * option, and a field whose name the variant element also carries for a variant target (the
 * product's SKU and price beside each variation's) is the product's summary of its variants: it
 * fills no variant target, neither its own nor a neighbour (the product's price is no purchase
 * price).
 */
export function pairsFittingVariantElement<Pair extends FieldTargetPair>(
  pairs: readonly Pair[],
  variantPath: string | null,
): Pair[] {
  if (!variantPath) return [...pairs];
  const inside = (candidate: XmlFieldCandidate) => candidate.path.startsWith(`${variantPath}/`);
  const variantOwn = new Set(
    pairs
      .filter((pair) => isVariantTarget(pair.target) && inside(pair.candidate))
      .map((pair) => leafName(pair.candidate)),
  );
  return pairs.filter((pair) => {
    if (inside(pair.candidate) || !isVariantTarget(pair.target)) return true;
    if (isOptionTarget(pair.target) && underAttributeList(pair.candidate)) return false;
    return !variantOwn.has(leafName(pair.candidate));
  });
}
