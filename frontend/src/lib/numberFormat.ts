// Turkish number writing ("1.234,50") done by hand: the web view's and Node's Intl data are not
// guaranteed to agree, and amounts must read the same in the window and in the tests.

interface DecimalParts {
  negative: boolean;
  integer: string;
  fraction: string;
}

// The digits of a finite number's shortest decimal form, with any exponent spelled out.
function decimalParts(value: number): DecimalParts {
  const negative = value < 0 || Object.is(value, -0);
  const [mantissa, exponentText] = Math.abs(value).toString().split("e");
  const [integerDigits, fractionDigits = ""] = mantissa.split(".");
  let digits = integerDigits + fractionDigits;
  let point = integerDigits.length + (exponentText ? Number(exponentText) : 0);
  if (point <= 0) {
    digits = "0".repeat(1 - point) + digits;
    point = 1;
  } else if (point > digits.length) {
    digits += "0".repeat(point - digits.length);
  }
  return { negative, integer: digits.slice(0, point), fraction: digits.slice(point) };
}

function incrementDigits(digits: string): string {
  const out = digits.split("");
  for (let i = out.length - 1; i >= 0; i--) {
    if (out[i] !== "9") {
      out[i] = String(Number(out[i]) + 1);
      return out.join("");
    }
    out[i] = "0";
  }
  return "1" + out.join("");
}

// Halves go away from zero, decided on the shortest decimal form (1.005 → 1.01).
function roundParts(parts: DecimalParts, places: number): DecimalParts {
  const kept = parts.fraction.padEnd(places, "0").slice(0, places);
  let digits = parts.integer + kept;
  if (parts.fraction.length > places && parts.fraction[places] >= "5") {
    digits = incrementDigits(digits);
  }
  const integer = digits.slice(0, digits.length - places).replace(/^0+(?=\d)/, "");
  return { negative: parts.negative, integer, fraction: digits.slice(digits.length - places) };
}

function groupThousands(integer: string): string {
  if (integer.length < 4) return integer;
  return integer.replace(/\B(?=(\d{3})+$)/g, ".");
}

/** Writes a number with exactly `places` decimals: "." groups thousands, "," marks decimals. */
export function formatTurkishDecimal(value: number, places: number): string {
  if (Number.isNaN(value)) return "NaN";
  if (!Number.isFinite(value)) return value < 0 ? "-∞" : "∞";
  const parts = roundParts(decimalParts(value), places);
  const sign = parts.negative ? "-" : "";
  const fraction = places > 0 ? "," + parts.fraction : "";
  return sign + groupThousands(parts.integer) + fraction;
}

/** A count such as 12345 written "12.345". */
export function formatCount(value: number): string {
  return formatTurkishDecimal(value, 0);
}

/**
 * The length of a list whose command answers at most `cap` rows: a list at its cap may be only
 * the start of what exists, so it reads "200+" rather than passing for the whole.
 */
export function formatCappedCount(count: number, cap: number): string {
  return count >= cap ? `${formatCount(cap)}+` : formatCount(count);
}

export function formatMoney(amount: number, currency: string): string {
  return `${formatTurkishDecimal(amount, 2)} ${currency === "TRY" ? "TL" : currency}`;
}

/** A product's sale prices: one amount, or the lowest and highest; "-" without any. */
export function formatPriceRange(product: {
  min_sale_price: number | null;
  max_sale_price: number | null;
  currency: string | null;
}): string {
  const { min_sale_price: min, max_sale_price: max } = product;
  if (min === null && max === null) return "-";
  const currency = product.currency || "TRY";
  const low = formatMoney(min ?? 0, currency);
  if (max === null || min === max) return low;
  return `${low} - ${formatMoney(max, currency)}`;
}
