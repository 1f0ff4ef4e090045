import { describe, expect, it } from "vitest";
import {
  marketplaceShortCode,
  priceStockStatusLabel,
  publishStatusClass,
  publishStatusLabel,
} from "./publicationLabels";

describe("the publication labels", () => {
  it.each([
    [" Trendyol ", "TY"],
    ["hepsiburada", "HB"],
    ["Çiçeksepeti", "ÇS"],
    ["ciceksepeti", "ÇS"],
    ["pazarama", "PZ"],
    ["AMAZON", "AZ"],
    ["ptt", "PTT"],
    ["eptt", "PTT"],
    ["n11", "N11"],
    ["shopify", "SHO"],
  ])("shorten the marketplace %j to %s", (code, short) => {
    expect(marketplaceShortCode(code)).toBe(short);
  });

  it.each([
    ["success", "Başarılı", "success"],
    ["pending", "Batch bekliyor", "pending"],
    ["submitted", "Gönderildi", "pending"],
    ["failed", "Hatalı", "failed"],
    ["rejected", "rejected", "unknown"],
    ["", "Bilinmiyor", "unknown"],
    [null, "Bilinmiyor", "unknown"],
  ])("name the publish status %j %s with the class %s", (status, label, tone) => {
    expect(publishStatusLabel(status)).toBe(label);
    expect(publishStatusClass(status)).toBe(tone);
  });

  it.each([
    ["running", "Çalışıyor"],
    ["completed", "Tamamlandı"],
    ["pending", "Batch bekliyor"],
    ["queued", "queued"],
  ])("name the price/stock status %s %s", (status, label) => {
    expect(priceStockStatusLabel(status)).toBe(label);
  });
});
