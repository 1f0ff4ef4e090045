import { describe, expect, it } from "vitest";
import { readsAsAddress, readsAsCategoryPath, readsAsCode, readsAsName } from "./fieldValueReadings";

describe("what a sample value reads as", () => {
  it.each([
    // value, code, name, category path, address
    ["500100", true, false, false, false],
    ["8690001001011", true, false, false, false],
    ["GML-1001-KRM-S", true, false, false, false],
    ["LKG_1001.S", true, false, false, false],
    ["Kırmızı", false, true, false, false],
    ["Renk", false, true, false, false],
    ["S", false, true, false, false],
    ["11", false, false, false, false],
    ["42", false, false, false, false],
    ["36-38", false, false, false, false],
    ["3XL", false, false, false, false],
    ["1185.71", false, false, false, false],
    ["1.185,71", false, false, false, false],
    ["1185.71 TRY", false, false, false, false],
    ["http://127.0.0.1/urun/1001", false, false, false, true],
    ["//cdn.example/img/1001.jpg", false, false, false, true],
    ["img/1001-0.jpg", false, false, false, true],
    // A file name is code-like too; only its extension tells it is an address.
    ["1001-0.jpeg", true, false, false, true],
    ["Giyim > Erkek > Gömlek", false, true, true, false],
    ["Ev » Mutfak", false, true, true, false],
    ["Giyim >", false, true, false, false],
  ] as const)("%s: code %s, name %s, category path %s, address %s", (value, code, name, path, address) => {
    expect([readsAsCode(value), readsAsName(value), readsAsCategoryPath(value), readsAsAddress(value)]).toEqual([
      code,
      name,
      path,
      address,
    ]);
  });
});
