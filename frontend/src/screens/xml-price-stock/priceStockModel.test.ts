import { beforeAll, describe, expect, it } from "vitest";
import { changeRow } from "../../../test/priceStockFixtures";
import type { EnqueueXmlPriceStockChangesResult } from "../../lib/records/priceStockChanges";
import {
  changeCodes,
  changeCounters,
  changeStatusLabel,
  countersScope,
  formatPrice,
  formatStock,
  historyReferences,
  historyStatusLabel,
  isAllSelected,
  itemMarketplaces,
  itemOutcome,
  itemReference,
  jobLine,
  keepSelectable,
  queueMessage,
  resultDetail,
  resultHeadline,
  resultTone,
  toggleAllSelected,
} from "./priceStockModel";

// Istanbul keeps UTC+3 all year, so the expected local times do not depend on the date.
beforeAll(() => {
  process.env.TZ = "Europe/Istanbul";
});

const statuses = ["pending", "pending", "failed", "queued", "queued", "queued", "completed"];
const rows = statuses.map((status, i) => changeRow(i + 1, { status }));

describe("counters and selection", () => {
  it("count the loaded rows by status", () => {
    expect(changeCounters(rows)).toEqual({ pending: 2, failed: 1, queued: 3, completed: 1 });
  });

  it("say they cover the listed rows, and only the first ones at the row limit", () => {
    expect(countersScope(7, 300)).toBe("Sayılar, filtrelerle listelenen 7 değişimi kapsar.");
    expect(countersScope(300, 300)).toBe("Sayılar, filtrelerle listelenen ilk 300 değişimi kapsar.");
  });

  it("select only waiting and failed changes, all of them at once, or none", () => {
    expect(toggleAllSelected([], rows)).toEqual([1, 2, 3]);
    expect(isAllSelected([1, 2, 3], rows)).toBe(true);
    expect(toggleAllSelected([1, 2, 3], rows)).toEqual([]);
    expect(toggleAllSelected([2], rows)).toEqual([1, 2, 3]);
    expect(isAllSelected([], [changeRow(9, { status: "queued" })])).toBe(false);
  });

  it("drop from the selection what a reload shows queued or no longer lists", () => {
    const reloaded = [changeRow(1, { status: "queued" }), changeRow(2), changeRow(3, { status: "failed" })];
    expect(keepSelectable([1, 2, 3, 4], reloaded)).toEqual([2, 3]);
  });
});

describe("values", () => {
  it.each([
    [null, "TRY", "-"],
    [1234.5, null, "1.234,50 TL"],
    [1234.5, " ", "1.234,50 TL"],
    [99, "USD", "99,00 USD"],
  ])("price %s %s reads %j", (value, currency, text) => {
    expect(formatPrice(value, currency)).toBe(text);
  });

  it("writes stock, codes and states", () => {
    expect([formatStock(null), formatStock(12500)]).toEqual(["-", "12.500"]);
    expect(changeCodes(changeRow(1))).toBe("Ürün #101");
    expect(changeCodes(changeRow(1, { sku: "SKU-1", barcode: "869", external_variant_code: "" }))).toBe("SKU-1 / 869");
    expect(["pending", "queued", "completed", "failed", "paused"].map(changeStatusLabel)).toEqual([
      "Bekliyor",
      "Kuyrukta",
      "Tamamlandı",
      "Hatalı",
      "paused",
    ]);
  });
});

describe("the marketplace result", () => {
  it.each([
    [{ last_price_stock_status: "success", last_price_stock_batch_status: "failed" }, "success", "Batch: Hatalı"],
    [{ last_price_stock_status: "failed" }, "danger", "Hatalı"],
    [{ last_price_stock_batch_status: "submitted", status: "queued" }, "pending", "Batch: Gönderildi, sonuç bekleniyor"],
    [{ last_price_stock_status: "pending", status: "queued" }, "muted", "Batch bekliyor"],
    [{ status: "pending" }, "pending", "Henüz gönderilmedi"],
    [{ status: "completed" }, "muted", "Sonuç yok"],
  ])("%o is %s with %j", (extra, tone, headline) => {
    const change = changeRow(1, extra);
    expect(resultTone(change)).toBe(tone);
    expect(resultHeadline(change)).toBe(headline);
  });

  it.each([
    [{ marketplace_summary: "Trendyol: success", last_price_stock_message: "m" }, "Trendyol: success"],
    [{ last_price_stock_message: "Stok güncellendi" }, "Stok güncellendi"],
    [{ last_price_stock_batch_id: "b-7" }, "Batch ID: b-7"],
    [{ processed_at: "2025-03-07T09:00:00+00:00" }, "İşlenme: 07.03.2025 12:00"],
    [{}, "Tespit: 07.03.2025 11:04"],
  ])("detail of %o", (extra, detail) => {
    expect(resultDetail(changeRow(1, extra))).toBe(detail);
  });

  it("names the job with what is known of it", () => {
    expect(jobLine(changeRow(1))).toBeNull();
    expect(jobLine(changeRow(1, { queued_job_id: 44 }))).toBe("Job #44: Durum yok");
    expect(
      jobLine(
        changeRow(1, {
          queued_job_id: 44,
          queued_job_status: "failed",
          queued_job_attempt_count: 3,
          queued_job_max_attempts: 3,
          queued_job_message: "Zaman aşımı",
        }),
      ),
    ).toBe("Job #44: Hatalı / deneme 3/3 / Zaman aşımı");
  });

  it("labels a history entry and its references", () => {
    expect([historyStatusLabel("success"), historyStatusLabel("pending"), historyStatusLabel("failed")]).toEqual([
      "Başarılı",
      "Batch bekliyor",
      "Hatalı",
    ]);
    const entry = {
      id: 1,
      change_id: 1,
      product_id: 1,
      variant_id: null,
      job_id: 5,
      marketplace_id: null,
      marketplace_name: null,
      event_type: "queued",
      status: "pending",
      message: null,
      batch_id: null,
      batch_status: "submitted",
      created_at: "2025-03-07T08:04:00+00:00",
    };
    expect(historyReferences(entry)).toBe("Job #5 / Batch durum: Gönderildi, sonuç bekleniyor");
    expect(historyReferences({ ...entry, job_id: null, batch_status: null })).toBe("İşlem referansı yok");
  });
});

describe("the queueing result", () => {
  const result = (skipped: number): EnqueueXmlPriceStockChangesResult => ({
    selected_changes: 3,
    affected_products: 2,
    marketplace_jobs_queued: 2,
    skipped_products: skipped,
    items: [],
    message: "3 değişim incelendi, 2 ürün için 2 pazaryeri job'u kuyruğa alındı.",
  });

  it("adds the skipped changes to the message only when there are some", () => {
    expect(queueMessage(result(0))).toBe("3 değişim incelendi, 2 ürün için 2 pazaryeri job'u kuyruğa alındı.");
    expect(queueMessage(result(2))).toBe(
      "3 değişim incelendi, 2 ürün için 2 pazaryeri job'u kuyruğa alındı. Pazaryeri bağlantısı olmayan 2 değişim atlandı.",
    );
  });

  it("describes each item", () => {
    const item = {
      change_id: 8,
      product_id: 12,
      product_name: "Tişört",
      marketplace_count: 2,
      queued_job_count: 0,
      status: "queued",
      reason: "Pazaryeri job'u zaten kuyrukta veya çalışıyor.",
      marketplace_names: null,
    };
    expect([itemMarketplaces(item), itemOutcome(item), itemReference(item)]).toEqual([
      "2 pazaryeri",
      "Pazaryeri job'u zaten kuyrukta veya çalışıyor.",
      "Ürün #12 / Değişim #8",
    ]);
    const skipped = { ...item, product_id: null, marketplace_count: 0, queued_job_count: 0 };
    expect([itemMarketplaces(skipped), itemReference(skipped)]).toEqual(["Pazaryeri bağlantısı yok", "Değişim #8"]);
    expect(itemOutcome({ ...item, queued_job_count: 2 })).toBe("2 job oluşturuldu");
  });
});
