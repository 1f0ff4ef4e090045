import { describe, expect, it } from "vitest";
import { job } from "../../test/productFixtures";
import { formatJobPayload, parseJobPayload } from "./jobPayload";
import {
  databaseStatusLabel,
  jobStateLabel,
  jobStatusLabel,
  jobStatusTone,
  jobTargetText,
  jobTargetTitle,
  jobTypeLabel,
  priceStockPolicyLabel,
  priceStockScopeLabel,
  syncModeLabel,
  variantModeLabel,
  workflowQueuedMessage,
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

  it("names the database's ready state and leaves other words as they are", () => {
    expect(databaseStatusLabel("ready")).toBe("Veritabanı hazır");
    expect(databaseStatusLabel("migrating")).toBe("migrating");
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

describe("job payloads", () => {
  it.each([
    ['{"source_id":4}', { source_id: 4 }, '{\n  "source_id": 4\n}'],
    ["[1,2]", null, "[\n  1,\n  2\n]"],
    ["{kırık", null, "{kırık"],
    ["  ", null, "-"],
    [null, null, "-"],
  ])("reads %j", (payload, parsed, shown) => {
    expect(parseJobPayload(payload)).toEqual(parsed);
    expect(formatJobPayload(payload)).toBe(shown);
  });
});

describe("job targets", () => {
  const names = { product_name: "Kupa", marketplace_name: "Trendyol", xml_source_name: "Ana XML" };
  const priceStock = { product_id: 7, marketplace_id: 2, force_stock_zero: false, scope: "stock_only" };
  const workflow = { related_entity_type: "orders_invoice_workflow", related_entity_id: null };
  it.each([
    ["sync_price_stock", priceStock, names, "Ürün: Kupa / Pazaryeri: Trendyol / Kapsam: sadece stok", "Kupa → Trendyol"],
    ["sync_price_stock", priceStock, {}, "Ürün #7 / Pazar #2 / Kapsam: sadece stok", "Ürün #7 → Pazar #2"],
    ["publish_product", { product_id: 7, marketplace_id: 2 }, names, "Ürün: Kupa / Pazaryeri: Trendyol", "Ürün: Kupa / Pazaryeri: Trendyol"],
    ["sync_price_stock", { product_id: "7", marketplace_id: 2 }, {}, "product #7", "Ürün → Pazar #2"],
    ["import_xml", { source_id: 3 }, names, "XML: Ana XML", "Ana XML"],
    ["import_xml", { source_id: 3 }, {}, "XML Kaynak #3", "XML Kaynak #3"],
    ["import_orders", { limit: 25 }, workflow, "-", "-"],
    ["import_orders", "{bozuk", { related_entity_type: "xml_source", related_entity_id: 9 }, "xml_source #9", "xml_source #9"],
  ])("%s %j", (jobType, payload, fields, text, title) => {
    const subject = job(1, payload, { job_type: jobType, related_entity_id: 7, ...fields });
    expect(jobTargetText(subject)).toBe(text);
    expect(jobTargetTitle(subject)).toBe(title);
  });
});

describe("the queued workflow's message", () => {
  it("lists the jobs by priority, then id, and says when nothing was queued", () => {
    const queued = [
      { id: 12, job_type: "issue_draft_invoices", priority: 82 },
      { id: 10, job_type: "import_orders", priority: 80 },
      { id: 11, job_type: "create_invoice_drafts", priority: 81 },
      { id: 9, job_type: "create_invoice_drafts", priority: 81 },
    ];
    expect(workflowQueuedMessage(queued)).toBe(
      "4 Sipariş/Fatura job kuyruğa alındı: 1. Pazaryeri Sipariş Import (#10) → 2. Fatura Taslakları (#9) → 3. Fatura Taslakları (#11) → 4. Faturaları Belgeye Çevir (#12)",
    );
    expect(workflowQueuedMessage([])).toBe("Sipariş/Fatura job kuyruğa alınamadı.");
  });
});
