import { describe, expect, it } from "vitest";
import {
  clampInteger,
  formatAmountInput,
  parseLocaleNumber,
  parseOptionalInteger,
  parseOptionalNumber,
  parseRequiredInteger,
  parseRequiredNumber,
} from "./numberInput";

describe("parseLocaleNumber", () => {
  it.each([
    ["1.000", 1000],
    ["1.00", 1],
    ["1,000", 1],
    ["0.125", 125],
    ["1.234.567,89", 1234567.89],
    ["12.345.678", 12345678],
    ["1..2", 12],
    ["1.234", 1234],
    ["1.5", 1.5],
    ["1.2345", 1.2345],
    [".5", 0.5],
    ["1,234", 1.234],
    ["1.234,5", 1234.5],
    [" 1 234,5 ", 1234.5],
    ["1\t234", 1234],
    ["", 0],
    ["   ", 0],
    ["1e3", 1000],
    ["-2,5", -2.5],
    ["0x1A", 26],
    ["0o17", 15],
    ["0b101", 5],
    ["Infinity", Infinity],
    ["-Infinity", -Infinity],
  ])("%j → %s", (text, expected) => {
    expect(parseLocaleNumber(text)).toBe(expected);
  });

  it.each(["abc", "1,2,3", "12abc", "--1", "-0x10", "1,5e"])("%j is not a number", (text) => {
    expect(parseLocaleNumber(text)).toBeNaN();
  });
});

describe("validated number family", () => {
  type Case = [string, () => unknown, unknown];
  const ok: Case[] = [
    ["optional number, empty", () => parseOptionalNumber("  "), null],
    ["optional number, exponent", () => parseOptionalNumber("1e3"), 1000],
    ["optional number, decimal comma", () => parseOptionalNumber(" 12,5 "), 12.5],
    ["required number, zero", () => parseRequiredNumber("0", "Satış fiyatı"), 0],
    ["required number, grouped", () => parseRequiredNumber("1.234,5", "Satış fiyatı"), 1234.5],
    ["required integer, grouped", () => parseRequiredInteger("1.000", "Stok"), 1000],
    ["optional integer, empty", () => parseOptionalInteger("", "Garanti süresi"), null],
    ["optional integer, value", () => parseOptionalInteger(" 24 ", "Garanti süresi"), 24],
  ];
  it.each(ok)("%s", (_name, run, expected) => {
    expect(run()).toBe(expected);
  });

  const failing: Case[] = [
    ["required number, blanks", () => parseRequiredNumber("   ", "Satış fiyatı"), "Satış fiyatı boş olamaz."],
    ["required number, negative", () => parseRequiredNumber("-5", "Satış fiyatı"), "Satış fiyatı geçerli bir negatif olmayan sayı olmalı."],
    ["required number, text", () => parseRequiredNumber("abc", "Satış fiyatı"), "Satış fiyatı geçerli bir negatif olmayan sayı olmalı."],
    ["optional number, infinity", () => parseOptionalNumber("Infinity"), "Sayı geçerli bir negatif olmayan sayı olmalı."],
    ["optional number, hex stays a number but sign is checked", () => parseOptionalNumber("-1"), "Sayı geçerli bir negatif olmayan sayı olmalı."],
    ["required integer, fraction", () => parseRequiredInteger("2,5", "Stok"), "Stok tam sayı olmalı."],
    ["required integer, empty before anything else", () => parseRequiredInteger("", "Stok"), "Stok boş olamaz."],
    ["required integer, sign before integrality", () => parseRequiredInteger("-2,5", "Stok"), "Stok geçerli bir negatif olmayan sayı olmalı."],
    ["optional integer, fraction", () => parseOptionalInteger("1,5", "Kargo süresi"), "Kargo süresi tam sayı olmalı."],
    ["optional integer, not a number", () => parseOptionalInteger("x", "Kargo süresi"), "Kargo süresi geçerli bir negatif olmayan sayı olmalı."],
  ];
  it.each(failing)("%s", (_name, run, message) => {
    expect(run).toThrow(message as string);
  });
});

describe("formatAmountInput", () => {
  it.each([
    ["0.125", "125,00"],
    ["1234.5", "1.234,50"],
    ["1234,5", "1.234,50"],
    ["12", "12,00"],
    [" 1,005 ", "1,01"],
    ["", ""],
    ["   ", ""],
    ["-3", "-3"],
    ["abc", "abc"],
    [" abc ", " abc "],
    ["Infinity", "Infinity"],
  ])("%j → %j", (text, expected) => {
    expect(formatAmountInput(text)).toBe(expected);
  });
});

describe("clampInteger", () => {
  it.each([
    [2.9, 2],
    [500, 90],
    [NaN, 7],
    [Infinity, 7],
    [-Infinity, 7],
    [0, 1],
    [-3.7, 1],
    [90.99, 90],
  ])("%s within 1..90 (default 7) → %s", (value, expected) => {
    expect(clampInteger(value, 1, 90, 7)).toBe(expected);
  });
});
