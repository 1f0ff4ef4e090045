import { describe, expect, it } from "vitest";
import { readsAsCategoryPath, readsAsCode, readsAsName } from "./fieldValueReadings";

describe("what a sample value reads as", () => {
  it.each([
    // value, code, name, category path
    ["500100", true, false, false],
    ["8690001001011", true, false, false],
    ["GML-1001-KRM-S", true, false, false],
    ["LKG_1001.S", true, false, false],
    ["Kırmızı", false, true, false],
    ["Renk", false, true, false],
    ["S", false, true, false],
    ["42", false, false, false],
    ["36-38", false, false, false],
    ["3XL", false, false, false],
    ["1185.71", false, false, false],
    ["1.185,71", false, false, false],
    ["1185.71 TRY", false, false, false],
    ["http://127.0.0.1/urun/1001", false, false, false],
    ["Giyim > Erkek > Gömlek", false, true, true],
    ["Ev » Mutfak", false, true, true],
    ["Giyim >", false, true, false],
  ] as const)("%s: code %s, name %s, category path %s", (value, code, name, path) => {
    expect([readsAsCode(value), readsAsName(value), readsAsCategoryPath(value)]).toEqual([code, name, path]);
  });
});
