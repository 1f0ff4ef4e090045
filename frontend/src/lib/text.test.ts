import { describe, expect, it } from "vitest";
import { foldSearchText, trimmedOrNull } from "./text";

describe("trimmedOrNull", () => {
  it.each([
    ["  a b  ", "a b"],
    [" \t \n", null],
    ["", null],
    ["x", "x"],
  ])("%j → %j", (text, expected) => {
    expect(trimmedOrNull(text)).toBe(expected);
  });
});

describe("foldSearchText", () => {
  it.each([
    ["Çanta & Şapka", "cantasapka"],
    ["İPEK Işık", "ipekisik"],
    ["T-Shirt (XL)", "tshirtxl"],
    ["Ürün 2024", "urun2024"],
    ["---", ""],
    ["ĞÜŞİÖÇ ğüşıöç", "gusiocgusioc"],
    ["Café Ωmega", "cafemega"],
    ["Kadın > Giyim > Elbise", "kadingiyimelbise"],
  ])("%j → %j", (text, expected) => {
    expect(foldSearchText(text)).toBe(expected);
  });
});
