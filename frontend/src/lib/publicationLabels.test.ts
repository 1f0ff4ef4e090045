import { describe, expect, it } from "vitest";
import {
  batchStateLabel,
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
    ["pending", "Batch bekliyor", "active"],
    ["submitted", "Gönderildi", "active"],
    ["failed", "Hatalı", "danger"],
    ["matched", "Eşleştirildi", "muted"],
    ["imported", "İçe aktarıldı", "muted"],
    ["manual_matched", "Elle eşleştirildi", "muted"],
    ["rejected", "rejected", "muted"],
    ["", "Bilinmiyor", "muted"],
    [null, "Bilinmiyor", "muted"],
  ])("name the publish status %j %s in the tone %s", (status, label, tone) => {
    expect(publishStatusLabel(status)).toBe(label);
    expect(publishStatusClass(status)).toBe(tone);
  });

  it.each([
    ["COMPLETED", "Tamamlandı"],
    ["IN_PROGRESS", "İşleniyor"],
    ["Processing", "İşleniyor"],
    ["COMPLETED_WITH_ERRORS", "Hatalarla tamamlandı"],
    ["submitted", "Gönderildi"],
    ["failed", "Hatalı"],
    ["PARTIAL_OK", "PARTIAL_OK"],
  ])("name the batch state %s %s", (status, label) => {
    expect(batchStateLabel(status)).toBe(label);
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
