import { describe, expect, it } from "vitest";
import { jobStatusLabel, jobStatusTone, jobTypeLabel, priceStockScopeLabel, syncModeLabel } from "./labels";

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
});
