import { describe, expect, it } from "vitest";
import { job, listItem, publication } from "../../../test/productFixtures";
import {
  isProductPriceStockJob,
  matchesOperationsFilter,
  operationDetail,
  operationMarketplaceLine,
  operationsCounts,
  operationTitle,
  productOperations,
} from "./operationsModel";
import {
  publicationNote,
  publicationState,
  publicationValues,
  recheckTarget,
} from "./publicationModel";

describe("a publication card", () => {
  it.each([
    [{ last_publish_status: "success" }, "Başarılı", "success"],
    [{ last_publish_status: "submitted" }, "Gönderildi", "active"],
    [{ last_publish_status: null }, "unknown", "muted"],
    [{ last_publish_status: "" }, "Bilinmiyor", "muted"],
    [{ last_publish_status: "success", is_managed: 0 }, "Yönetim dışı", "warning"],
  ])("shows %j in the pill %s", (fields, label, tone) => {
    expect(publicationState(publication(1, fields))).toEqual({ label, tone });
  });

  it.each([
    [{ last_price_stock_batch_id: " PS-1 ", last_publish_batch_id: "PB-1" }, { operation: "sync_price_stock", batchRequestId: "PS-1" }],
    [{ last_price_stock_batch_id: "  ", last_publish_batch_id: "PB-1" }, { operation: "publish_product", batchRequestId: "PB-1" }],
    [{ last_publish_batch_id: "   " }, null],
    [{}, null],
  ])("re-checks the batch of %j", (ids, target) => {
    expect(recheckTarget(publication(1, ids))).toEqual(target);
  });

  it("lists its values in order, the price/stock batch before the publish batch", () => {
    const product = listItem(1, { min_sale_price: 10, max_sale_price: 12, total_stock: 1234 });
    const values = publicationValues(
      publication(1, {
        marketplace_sale_price: 9.5,
        marketplace_currency: null,
        marketplace_stock_quantity: 3,
        last_publish_batch_id: "PB-1",
        last_price_stock_status: "submitted",
        is_managed: 0,
      }),
      product,
    );
    expect(values).toEqual([
      ["Son yayın batch", "PB-1"],
      ["Yayın batch durumu", "-"],
      ["Son yayın kontrolü", "-"],
      ["Son güncelleme", "-"],
      ["Fiyat/Stok", "Gönderildi"],
      ["Pazaryeri fiyatı", "9,50 TL"],
      ["Local fiyat", "10,00 TL - 12,00 TL"],
      ["Pazaryeri stok", "3"],
      ["Local stok", "1.234"],
      ["Son fiyat/stok", "-"],
      ["Fiyat/Stok batch", "PB-1"],
      ["Fiyat/Stok batch durumu", "-"],
      ["Yönetim kapsamı", "Yönetim dışı"],
    ]);
    const withOwnBatch = publicationValues(
      publication(1, { last_publish_batch_id: "PB-1", last_price_stock_batch_id: "PS-2" }),
      product,
    );
    expect(withOwnBatch[10]).toEqual(["Fiyat/Stok batch", "PS-2"]);
    expect(withOwnBatch[4]).toEqual(["Fiyat/Stok", "Henüz gönderilmedi"]);
  });

  it("names the marketplace's batch states in Turkish on the card", () => {
    const values = publicationValues(
      publication(1, { last_publish_batch_status: "COMPLETED", last_price_stock_batch_status: "IN_PROGRESS" }),
      listItem(1),
    );
    expect(values[1]).toEqual(["Yayın batch durumu", "Tamamlandı"]);
    expect(values[11]).toEqual(["Fiyat/Stok batch durumu", "İşleniyor"]);
  });

  // The card reads the price/stock status with the same words as its state pill.
  it.each([
    ["success", "Başarılı"],
    ["pending", "Batch bekliyor"],
    ["submitted", "Gönderildi"],
    ["failed", "Hatalı"],
    ["running", "running"],
    ["completed", "completed"],
  ])("shows the price/stock status %s as %s", (status, label) => {
    const values = publicationValues(publication(1, { last_price_stock_status: status }), listItem(1));
    expect(values[4]).toEqual(["Fiyat/Stok", label]);
  });

  it("shows the management note first, then the last messages", () => {
    expect(publicationNote(publication(1, { last_price_stock_message: "c", last_publish_message: "b" }))).toBe("b");
    expect(publicationNote(publication(1))).toBe("Son işlem mesajı yok.");
  });
});

describe("the operations of the selected product", () => {
  it.each([
    ["a price/stock job of the product", job(1, { product_id: 5 }), true],
    ["a batch check of its price/stock", job(2, { product_id: 5, operation: "sync_price_stock" }, { job_type: "check_marketplace_batch" }), true],
    ["a batch check of its publication", job(3, { product_id: 5, operation: "publish_product" }, { job_type: "check_marketplace_batch" }), false],
    ["a job of another product", job(4, { product_id: 6 }), false],
    ["a product id written as text", job(5, { product_id: "5" }), false],
    ["a payload that is not JSON", job(6, "{kırık"), false],
    ["another job type", job(7, { product_id: 5 }, { job_type: "publish_product" }), false],
  ])("include %s: %s", (_case, candidate, expected) => {
    expect(isProductPriceStockJob(candidate, 5)).toBe(expected);
    expect(isProductPriceStockJob(candidate, null)).toBe(false);
  });

  it("are the eight newest, counted by filter", () => {
    const jobs = Array.from({ length: 12 }, (_, i) =>
      job(i + 1, { product_id: 5 }, { status: i % 2 === 0 ? "success" : "failed" }),
    );
    const shown = productOperations([...jobs, job(40, { product_id: 6 })], 5);
    expect(shown.map((candidate) => candidate.id)).toEqual([12, 11, 10, 9, 8, 7, 6, 5]);
    expect(operationsCounts(shown)).toEqual({ all: 8, pending: 0, running: 0, finished: 4, failed: 4 });
    expect(shown.filter((candidate) => matchesOperationsFilter(candidate, "finished")).map((c) => c.id)).toEqual([11, 9, 7, 5]);
  });

  it("are described by type, scope, marketplace and the latest news", () => {
    const stockOnly = job(3, { product_id: 5, scope: "stock_only", marketplace_id: 9 }, {
      next_run_at: "2025-03-07T05:30:00+00:00",
    });
    expect(operationTitle(stockOnly)).toBe("#3 Fiyat/stok · sadece stok");
    expect(operationTitle(job(4, { product_id: 5 }, { job_type: "check_marketplace_batch" }))).toBe("#4 Batch kontrol");
    expect(operationTitle(job(5, { product_id: 5 }))).toBe("#5 Fiyat/stok");
    expect(operationMarketplaceLine(stockOnly)).toMatch(/^Pazar #9 · \d\d\.03\.2025 \d\d:03$/);
    expect(operationMarketplaceLine(job(6, {}, { marketplace_name: "Trendyol" }))).toMatch(/^Trendyol · /);
    expect(operationMarketplaceLine(job(7, {}))).toMatch(/^Pazaryeri · /);
    expect(operationDetail(stockOnly)).toMatch(/^Sıradaki kontrol: /);
    expect(operationDetail(job(8, {}, { error_message: "Zaman aşımı" }))).toBe("Zaman aşımı");
    expect(operationDetail(job(9, {}))).toMatch(/^Son hareket: /);
  });
});
