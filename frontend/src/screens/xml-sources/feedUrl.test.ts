import { describe, expect, it } from "vitest";
import { normalizeFeedUrl, sourceNameFromUrl } from "./feedUrl";

describe("normalizeFeedUrl", () => {
  it.each([
    ["  HTTPS://Tedarikci.EXAMPLE/Feed.xml//  ", "https://tedarikci.example/Feed.xml"],
    ["https://tedarikci.example/", "https://tedarikci.example"],
    ["https://tedarikci.example/a/?kanal=B2B", "https://tedarikci.example/a?kanal=B2B"],
    ["https://tedarikci.example/Feed.XML", "https://tedarikci.example/Feed.XML"],
    ["urunler.xml//", "urunler.xml"],
  ])("%j → %j", (text, expected) => {
    expect(normalizeFeedUrl(text)).toBe(expected);
  });

  it("makes scheme, host and trailing slashes no difference, but keeps the path's case", () => {
    expect(normalizeFeedUrl("http://A.example/x/")).toBe(normalizeFeedUrl("HTTP://a.example/x"));
    expect(normalizeFeedUrl("http://a.example/X")).not.toBe(normalizeFeedUrl("http://a.example/x"));
  });
});

describe("sourceNameFromUrl", () => {
  it.each([
    ["https://bayi.example.com/export/urunler.xml?key=1", "bayi.example.com / urunler.xml"],
    ["https://bayi.example.com/export/xml/", "bayi.example.com / xml"],
    ["https://bayi.example.com", "bayi.example.com"],
    ["bayi feed", "XML Kaynak"],
  ])("%j → %j", (url, name) => {
    expect(sourceNameFromUrl(url)).toBe(name);
  });
});
