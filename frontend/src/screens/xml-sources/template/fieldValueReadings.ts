// What a feed field's values on the sample product read as. A field's name does not always say
// what it holds (a variation id under an option element, an RSS item's g:id); its values often do.
import type { XmlSampleField } from "../../../lib/records/feedTemplate";

/** The values a feed field shows on the sample product: its list, else its one value; none when absent. */
export function fieldSampleValues(samples: readonly XmlSampleField[], path: string): string[] {
  const field = samples.find((entry) => entry.path === path);
  if (field && field.values.length > 0) return field.values;
  if (field && field.value !== "") return [field.value];
  return [];
}

/**
 * A code: one word of letters, digits, ".", "-" or "_", at least six characters with a digit, such as
 * a variation id (500100), a barcode or a stock code (GML-1001-KRM-S). Sizes (S, 42, 36-38, 3XL) are
 * shorter; an amount such as 1185.71 is a number, not a code.
 */
export function readsAsCode(value: string): boolean {
  const text = value.trim();
  if (text.length < 6 || !/^[\p{L}\p{N}._-]+$/u.test(text) || !/\d/.test(text)) return false;
  return !/^\d+[.,][\d.,]*$/.test(text);
}

/** A name such as "Renk" or "Beden": letters, and no digit. */
export function readsAsName(value: string): boolean {
  return /\p{L}/u.test(value) && !/\d/.test(value);
}

/** A category path such as "Giyim > Erkek > Gömlek": two or more levels joined by ">" or "»". */
export function readsAsCategoryPath(value: string): boolean {
  const levels = value.split(/[>»]/).map((level) => level.trim());
  return levels.length >= 2 && levels.every((level) => /\p{L}/u.test(level));
}

/**
 * An address of a file such as an image: a web address ("http://…/1.jpg", "//cdn…"), a path
 * ("img/1.jpg") or a file name with its extension ("1001.jpg"). An image element's id (11) is none.
 */
export function readsAsAddress(value: string): boolean {
  const text = value.trim();
  return /^(https?:)?\/\//i.test(text) || /[/\\]/.test(text) || /\.[a-z]{3,4}$/i.test(text);
}

/** Whether the field shows values on the sample and every one of them reads so. */
export function everyValueReads(values: readonly string[], reads: (value: string) => boolean): boolean {
  return values.length > 0 && values.every(reads);
}
