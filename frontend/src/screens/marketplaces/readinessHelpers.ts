// How a readiness gap or a marketplace error is read: which field it speaks of, where it is fixed
// (the account's defaults, the catalog mapping screen or the product pool) and what the button
// that leads there says. The readiness tab and the log tab share these. Every keyword is looked
// for in the folded text, so "Kargo şirketi" and "kargo sirketi" read alike.
import type { CatalogFocusTarget } from "../../lib/frame/frameState";
import { readinessRefusal } from "../../lib/readinessRefusal";
import { foldSearchText } from "../../lib/text";

/** Whether the folded text holds any of the keywords, folded alike. */
export function containsAny(text: string, keywords: readonly string[]): boolean {
  const folded = foldSearchText(text);
  return keywords.some((keyword) => folded.includes(foldSearchText(keyword)));
}

const ISSUE_FIELDS: ReadonlyArray<[readonly string[], string]> = [
  [["kategori"], "Kategori"],
  [["marka"], "Marka"],
  [["attribute", "ozellik", "secenek"], "Özellik / Seçenek"],
  [["gorsel", "image"], "Görsel"],
  [["sku", "stok kodu"], "SKU"],
  [["barkod", "gtin", "ean"], "Barkod"],
  [["fiyat"], "Fiyat"],
  [["kdv"], "KDV"],
  [["desi"], "Desi"],
  [["stok"], "Stok"],
];

/** The field a readiness message speaks of; the first keyword group that matches wins. */
export function readinessIssueField(text: string): string {
  return ISSUE_FIELDS.find(([keywords]) => containsAny(text, keywords))?.[1] ?? "Pazaryeri hatası";
}

const DEFAULTS_KEYWORDS = [
  "varsayilan",
  "kargo sirketi",
  "cargo company",
  "dimensional weight",
  "desi",
  "kdv",
  "para birimi",
  "currency",
  "mensei",
  "origin",
  "teslimat",
];

/** The gap is closed in the Trendyol account's defaults. */
export function isDefaultsIssue(text: string): boolean {
  return containsAny(text, DEFAULTS_KEYWORDS);
}

/**
 * The marketplace attribute a readiness gap names ("Zorunlu attribute eşleşmesi eksik: Renk.",
 * "Zorunlu attribute kaynak değeri eksik: Renk.", "Attribute value eşleşmesi eksik: Renk =
 * Lacivert."), with the local value of a value gap; none for any other message.
 */
export function attributeGapOf(message: string): { name: string; value: string | null } | null {
  const value = /^Attribute value eşleşmesi eksik: (.+?) = (.*)\.$/.exec(message.trim());
  if (value) return { name: value[1], value: value[2] };
  const mapping = /^Zorunlu attribute (?:eşleşmesi|kaynak değeri) eksik: (.+)\.$/.exec(message.trim());
  return mapping ? { name: mapping[1], value: null } : null;
}

export type FixTarget = "catalog" | "products";

export function fixTargetOf(text: string): FixTarget {
  return containsAny(text, ["kategori", "ozellik", "secenek", "marka"]) ? "catalog" : "products";
}

export function fixTargetLabel(text: string): string {
  return fixTargetOf(text) === "catalog" ? "Katalog Eşleştirme’ye Git" : "Ürün Havuzunda Aç";
}

export function readinessFixLabel(message: string): string {
  if (isDefaultsIssue(message)) return "Varsayılanları Aç";
  return fixTargetLabel(readinessIssueField(message));
}

const FIX_HINTS: ReadonlyArray<[readonly string[], string]> = [
  [["kategori"], "Katalog Eşleştirme ekranında en uç Trendyol kategorisini eşleştirin."],
  [["marka"], "Katalog Eşleştirme ekranında markayı Trendyol marka kaydıyla eşleştirin."],
  [
    ["attribute", "ozellik", "secenek"],
    "Kategoriye bağlı zorunlu özellik ve değer eşleştirmesini tamamlayın.",
  ],
  [["gorsel"], "Ürün düzenleme ekranında erişilebilir en az bir görsel URL ekleyin."],
  [["sku", "barkod"], "Ürün varyantındaki SKU ve barkod bilgisini kontrol edin."],
  [
    ["fiyat", "kdv", "desi", "stok"],
    "Ürün düzenleme ekranında satış, stok, KDV ve desi bilgilerini tamamlayın.",
  ],
];

export function readinessFixHint(message: string): string {
  return (
    FIX_HINTS.find(([keywords]) => containsAny(message, keywords))?.[1] ??
    "Ürün veya katalog bilgisini tamamlayıp tekrar gönderime alın."
  );
}

export function catalogFocusKindOf(field: string): CatalogFocusTarget["kind"] {
  if (containsAny(field, ["marka"])) return "brand";
  if (containsAny(field, ["ozellik", "secenek"])) return "attribute";
  return "category";
}

const isMissing = (text: string | null | undefined): text is null | undefined =>
  text === null || text === undefined || text.trim() === "";

function lastSegment(path: string): string {
  const segments = path
    .split(">")
    .map((segment) => segment.trim())
    .filter((segment) => segment !== "");
  return segments.length === 0 ? path : segments[segments.length - 1];
}

/**
 * The source category the catalog mapping screen should preselect for a product's category path:
 * the same path, else one ending in the same leaf, else one whose path holds that leaf, else the
 * path itself. Folded texts are compared; an empty folded key matches nothing.
 */
export function findSourceCategory(
  path: string | null | undefined,
  sources: ReadonlyArray<{ category_path: string }>,
): string | null {
  if (isMissing(path)) return null;
  const whole = foldSearchText(path);
  const leaf = foldSearchText(lastSegment(path));
  const found =
    (whole !== "" && sources.find((source) => foldSearchText(source.category_path) === whole)) ||
    (leaf !== "" &&
      (sources.find((source) => foldSearchText(lastSegment(source.category_path)) === leaf) ??
        sources.find((source) => foldSearchText(source.category_path).includes(leaf))));
  return found ? found.category_path : path;
}

/** The source brand for a product's brand: the same name, else one holding it or held by it. */
export function findSourceBrand(
  brand: string | null | undefined,
  sources: ReadonlyArray<{ brand: string }>,
): string | null {
  if (isMissing(brand)) return null;
  const wanted = foldSearchText(brand);
  if (wanted === "") return brand;
  const named = sources.map((source) => ({ source, key: foldSearchText(source.brand) }));
  const found =
    named.find(({ key }) => key === wanted) ??
    named.find(({ key }) => key !== "" && (key.includes(wanted) || wanted.includes(key)));
  return found ? found.source.brand : brand;
}

const FAILURE_ISSUES: ReadonlyArray<[readonly string[], string]> = [
  [["kategori"], "Kategori eşleşmesi"],
  [["marka"], "Marka eşleşmesi"],
  [["attribute", "ozellik", "secenek"], "Attribute eşleşmesi"],
  [["gorsel", "image"], "Görsel URL"],
  [["varyant"], "Varyant"],
];

/** The gap a refused product's fix button leads to: its listed gap, else one read off the error. */
export function firstIssueOfFailure(
  error: string,
  item: { missing_fields: readonly string[] } | null | undefined,
): string {
  if (item && item.missing_fields.length > 0) return item.missing_fields[0];
  const quoted = readinessRefusal(error)?.reasons[0];
  if (quoted !== undefined) return quoted;
  const issue = FAILURE_ISSUES.find(([keywords]) => containsAny(error, keywords))?.[1];
  if (issue) return issue;
  return isDefaultsIssue(error) ? error : "Ürün bilgisi";
}
