import { describe, expect, it } from "vitest";
import {
  formatCappedCount,
  formatCount,
  formatMoney,
  formatPriceRange,
  formatTurkishDecimal,
} from "./numberFormat";

describe("formatMoney", () => {
  it.each([
    [1234.5, "TRY", "1.234,50 TL"],
    [0, "USD", "0,00 USD"],
    [-1234.5, "EUR", "-1.234,50 EUR"],
    [-0, "TRY", "-0,00 TL"],
    [1.005, "TRY", "1,01 TL"],
    [2.675, "TRY", "2,68 TL"],
    [999.995, "TRY", "1.000,00 TL"],
    [-2.675, "TRY", "-2,68 TL"],
    [-0.001, "TRY", "-0,00 TL"],
    [0.004, "TRY", "0,00 TL"],
    [999, "TRY", "999,00 TL"],
    [1000, "TRY", "1.000,00 TL"],
    [12345678.9, "try", "12.345.678,90 try"],
    [1e21, "TRY", "1.000.000.000.000.000.000.000,00 TL"],
    [1.5e-7, "TRY", "0,00 TL"],
    [0.005, "TRY", "0,01 TL"],
    [99999.999, "TRY", "100.000,00 TL"],
  ])("%s %s → %s", (amount, currency, expected) => {
    expect(formatMoney(amount, currency)).toBe(expected);
  });

  it("writes what is not a finite number as the platform does", () => {
    expect([NaN, Infinity, -Infinity].map((v) => formatTurkishDecimal(v, 2))).toEqual([
      "NaN",
      "∞",
      "-∞",
    ]);
  });
});

describe("formatCount", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [1234, "1.234"],
    [12345, "12.345"],
    [1234567, "1.234.567"],
    [-4321, "-4.321"],
  ])("%s → %s", (value, expected) => {
    expect(formatCount(value)).toBe(expected);
  });
});

describe("formatCappedCount", () => {
  it.each([
    [199, 200, "199"],
    [200, 200, "200+"],
    [1000, 1000, "1.000+"],
    [0, 200, "0"],
  ])("%s of at most %s → %s", (count, cap, expected) => {
    expect(formatCappedCount(count, cap)).toBe(expected);
  });
});

describe("formatTurkishDecimal against Node's tr-TR number format", () => {
  it("agrees on grouping, sign and rounding across magnitudes", () => {
    const intl = new Intl.NumberFormat("tr-TR", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    for (let i = 0; i < 3000; i++) {
      const magnitude = 10 ** Math.floor(random() * 14 - 4);
      const value = (random() - 0.3) * magnitude;
      const rounded = Math.round(value * 1000) / 1000;
      for (const v of [value, rounded]) expect(formatTurkishDecimal(v, 2)).toBe(intl.format(v));
    }
  });
});

describe("formatPriceRange", () => {
  it.each([
    [10, 10, "TRY", "10,00 TL"],
    [10, 12.5, "TRY", "10,00 TL - 12,50 TL"],
    [1234.5, null, "USD", "1.234,50 USD"],
    [null, 8, null, "0,00 TL - 8,00 TL"],
    [null, null, "TRY", "-"],
  ])("shows the prices %s and %s in %s as %s", (min, max, currency, text) => {
    expect(formatPriceRange({ min_sale_price: min, max_sale_price: max, currency })).toBe(text);
  });
});
