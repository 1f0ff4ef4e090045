import { describe, expect, it } from "vitest";
import type { EnqueuePublishProductsBatchResult } from "../../lib/records/jobs";
import type {
  ProductReadinessListItem,
  ProductReadinessListResult,
} from "../../lib/records/publishing";
import {
  batchMessage,
  loadedMessage,
  pagination,
  rangeLine,
  readinessFilterCount,
  readinessTileTone,
  tickedReadyIds,
  toggledPageSelection,
} from "./readinessModel";

function item(productId: number, ready: boolean): ProductReadinessListItem {
  return {
    product_id: productId,
    name: `Ürün ${productId}`,
    brand: null,
    category_path: null,
    status: "active",
    variant_count: 1,
    image_count: 1,
    readiness_status: ready ? "ready" : "blocked",
    missing_fields: ready ? [] : ["Kaynak marka eksik."],
  };
}

function listResult(fields: Partial<ProductReadinessListResult> = {}): ProductReadinessListResult {
  return {
    marketplace_id: 1,
    checked_count: 1500,
    ready_count: 1200,
    blocked_count: 300,
    missing_category_mapping_count: 10,
    missing_brand_mapping_count: 20,
    missing_attribute_mapping_count: 30,
    missing_image_count: 40,
    invalid_variant_count: 50,
    filtered_count: 1500,
    offset: 0,
    item_limit: 100,
    checked_at: "2025-03-07T05:04:00+00:00",
    items: [],
    ...fields,
  };
}

describe("the readiness list", () => {
  it.each([
    ["all", 1500],
    ["ready", 1200],
    ["blocked", 300],
    ["category", 10],
    ["brand", 20],
    ["attribute", 30],
    ["image", 40],
    ["variant", 50],
    ["Ready", 1500],
  ])("counts %s as %s", (key, count) => {
    expect(readinessFilterCount(listResult(), key)).toBe(count);
  });

  it("reports a load in Turkish grouping", () => {
    expect(loadedMessage(listResult({ filtered_count: 1200 }))).toBe(
      "1.500 ürün kontrol edildi; 1.200 ürün gönderime hazır. Filtrede 1.200 kayıt var.",
    );
  });

  it("shows the range and the pages while the filter holds more than the page", () => {
    const items = Array.from({ length: 100 }, (_, i) => item(i + 1, true));
    const page = listResult({ items, offset: 1100, filtered_count: 1200 });
    expect(rangeLine(page, "ready")).toBe(
      "1101-1.200 arası gösteriliyor. Filtrelenen ürün: 1.200 / Kontrol edilen toplam ürün: 1.500.",
    );
    expect(pagination(page)).toEqual({ page: 12, pages: 12, previousOffset: 1000, nextOffset: null });
    expect(pagination(listResult({ items, offset: 0 }))).toMatchObject({ previousOffset: null, nextOffset: 100 });
    expect(pagination(listResult({ filtered_count: 100 }))).toBeNull();
    const whole = listResult({ items: [item(1, true)], checked_count: 1, filtered_count: 1 });
    expect(rangeLine(whole, "all")).toBeNull();
  });

  it("ticks the page's ready items, or unticks them when all are ticked, keeping other pages' ticks", () => {
    const page = listResult({ items: [item(1, true), item(2, false), item(3, true)] });
    expect(toggledPageSelection(page, [77])).toEqual([77, 1, 3]);
    expect(toggledPageSelection(page, [3, 77, 1])).toEqual([77]);
    expect(tickedReadyIds(page, [2, 3, 77])).toEqual([3]);
  });
});

describe("a summary tile's tone", () => {
  it.each([
    ["danger", 0, "neutral"],
    ["danger", 3, "danger"],
    ["warning", 0, "neutral"],
    ["warning", 1, "warning"],
    ["ready", 0, "ready"],
    ["neutral", 0, "neutral"],
  ] as const)("%s with %d reads %s", (tone, count, shown) => {
    expect(readinessTileTone(tone, count)).toBe(shown);
  });
});

describe("a batch's message", () => {
  const batch = (failed: number[], queued: number): EnqueuePublishProductsBatchResult => ({
    requested_count: failed.length + queued,
    queued_count: queued,
    failed_count: failed.length,
    job_ids: [],
    failures: failed.map((id) => ({ product_id: id, error: "Önce ürün hazırlık kontrolü çalıştırılmalı." })),
  });

  it.each([
    [[], 1250, "1250 ürün Trendyol gönderim kuyruğuna alındı."],
    [[4], 2, "2 ürün kuyruğa alındı, 1 ürün alınamadı: #4."],
    [[1, 2, 3, 4, 5, 6, 7], 0, "0 ürün kuyruğa alındı, 7 ürün alınamadı: #1, #2, #3, #4, #5."],
  ])("for the failures %j is written plainly", (failed, queued, message) => {
    expect(batchMessage(batch(failed, queued))).toBe(message);
  });
});
