// Reading numbers that users type with Turkish separators, and the checks that turn form fields
// into command arguments. The checks run in a fixed order: emptiness, then number and sign, then
// integrality, so the first failing one gives the message.
import { InputError } from "./inputError";
import { formatTurkishDecimal } from "./numberFormat";

export function parseLocaleNumber(text: string): number {
  const compact = text.trim().replace(/\s/g, "");
  if (compact.includes(",")) {
    // The comma is always the decimal separator: dots before it can only be grouping.
    return Number(compact.replace(/\./g, "").replace(",", "."));
  }
  if (compact.includes(".")) {
    const parts = compact.split(".");
    if (parts.length >= 3 || parts[parts.length - 1].length === 3) {
      return Number(parts.join(""));
    }
  }
  return Number(compact);
}

export function parseNonNegativeNumber(text: string, label: string): number {
  const value = parseLocaleNumber(text);
  if (!Number.isFinite(value) || value < 0) {
    throw new InputError(`${label} geçerli bir negatif olmayan sayı olmalı.`);
  }
  return value;
}

export function parseOptionalNumber(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  return parseNonNegativeNumber(trimmed, "Sayı");
}

export function parseRequiredNumber(text: string, label: string): number {
  const trimmed = text.trim();
  if (trimmed === "") throw new InputError(`${label} boş olamaz.`);
  return parseNonNegativeNumber(trimmed, label);
}

function requireInteger(value: number, label: string): number {
  if (!Number.isInteger(value)) throw new InputError(`${label} tam sayı olmalı.`);
  return value;
}

export function parseRequiredInteger(text: string, label: string): number {
  return requireInteger(parseRequiredNumber(text, label), label);
}

export function parseOptionalInteger(text: string, label: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  return requireInteger(parseNonNegativeNumber(trimmed, label), label);
}

/** Rewrites a typed amount as "1.234,50"; input that is not a usable amount stays as typed. */
export function formatAmountInput(text: string): string {
  if (text.trim() === "") return "";
  const value = parseLocaleNumber(text);
  if (!Number.isFinite(value) || value < 0) return text;
  return formatTurkishDecimal(value, 2);
}

/** Holds a typed integer within bounds; a value that is not a finite number gives the default. */
export function clampInteger(
  value: number,
  minimum: number,
  maximum: number,
  fallback: number,
): number {
  if (!Number.isFinite(value)) return fallback;
  return Math.min(maximum, Math.max(minimum, Math.trunc(value)));
}
