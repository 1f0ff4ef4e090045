import { describe, expect, it } from "vitest";
import {
  jobStateLabel,
  jobStatusLabel,
  jobStatusTone,
  jobTypeLabel,
  priceStockPolicyLabel,
  priceStockScopeLabel,
  syncModeLabel,
  variantModeLabel,
} from "./labels";

describe("shared labels", () => {
  it.each([
    ["pending", "Bekliyor", "muted"],
    ["running", "Çalışıyor", "active"],
    ["success", "Tamamlandı", "success"],
    ["completed", "Tamamlandı", "success"],
    ["failed", "Hatalı", "danger"],
    ["queued", "queued", "muted"],
    ["constructor", "constructor", "muted"],
  ])("job status %s", (status, label, tone) => {
    expect(jobStatusLabel(status)).toBe(label);
    expect(jobStatusTone(status)).toBe(tone);
  });

  it("names job types and scopes, leaving unknown words as they are", () => {
    expect(jobTypeLabel("import_xml")).toBe("XML Import");
    expect(jobTypeLabel("submit_invoice_links")).toBe("Fatura Linklerini Pazaryerine Gönder");
    expect(jobTypeLabel("toString")).toBe("toString");
    expect(priceStockScopeLabel("stock_only")).toBe("sadece stok");
    expect(priceStockScopeLabel("price_stock")).toBe("fiyat+stok");
    expect(priceStockScopeLabel("other")).toBe("other");
  });

  it("calls only the mode server a server connection", () => {
    expect([syncModeLabel("server"), syncModeLabel("local"), syncModeLabel(undefined)]).toEqual([
      "Sunucu modu",
      "Yerel mod",
      "Yerel mod",
    ]);
  });

  it.each([
    ["success", "tamamlandı"],
    ["completed", "tamamlandı"],
    ["failed", "hatalı"],
    ["running", "çalışıyor"],
    ["pending", "bekliyor"],
    ["queued", "kuyrukta"],
    [null, "-"],
    ["paused", "paused"],
  ])("job state word %s", (status, label) => {
    expect(jobStateLabel(status)).toBe(label);
  });

  it.each([
    ["stock_only", "sadece stok"],
    ["report_only", "sadece rapor"],
    ["price_stock", "fiyat+stok"],
    ["auto_price_stock", "fiyat+stok"],
    [null, "fiyat+stok"],
  ])("price and stock policy %s", (policy, label) => {
    expect(priceStockPolicyLabel(policy)).toBe(label);
  });

  it.each([
    ["nested", "Varyant bağlamı"],
    ["grouped_rows", "Satır bazlı varyant"],
    ["auto", "Varyant adayı"],
    ["single", "Tekil ürün"],
    ["marketplace", "marketplace"],
  ])("variant mode %s", (mode, label) => {
    expect(variantModeLabel(mode)).toBe(label);
  });
});
