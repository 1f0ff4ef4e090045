import { describe, expect, it } from "vitest";
import type { InvoiceSummaryDto, OrderSummaryDto } from "../../lib/records/orders";
import {
  filterOrders,
  importStartProgress,
  invoiceRowAction,
  invoiceStatusLabel,
  invoiceStatusTone,
  orderImportRequest,
  orderPillText,
  orderStatusLabel,
  orderRowMeta,
  orderTitle,
  progressFigures,
  progressHeading,
  selectedOrderOf,
} from "./ordersModel";

function order(id: number, fields: Partial<OrderSummaryDto> = {}): OrderSummaryDto {
  return {
    id,
    marketplace_name: "Trendyol",
    marketplace_order_id: `TY-${id}`,
    order_number: `SIP-${id}`,
    status: "Created",
    invoice_status: "pending",
    gross_total: 120,
    currency: "TRY",
    ordered_at: "2026-03-01T09:30:00+00:00",
    updated_at: "2026-03-02T10:00:00+00:00",
    item_count: 3,
    matched_item_count: 0,
    invoice_is_test: false,
    invoice_link_prepared_locally: false,
    ...fields,
  };
}

function invoice(fields: Partial<InvoiceSummaryDto>): InvoiceSummaryDto {
  return {
    id: 7,
    order_id: 1,
    marketplace_name: "Trendyol",
    marketplace_order_id: "TY-1",
    provider_code: null,
    invoice_type: "e_arsiv",
    invoice_number: null,
    status: "draft",
    marketplace_submission_status: "not_submitted",
    issued_at: null,
    updated_at: "2026-03-02T10:00:00+00:00",
    is_test: false,
    link_prepared_locally: false,
    ...fields,
  };
}

describe("invoice status words", () => {
  it.each([
    ["pending", "Fatura bekliyor", "pending"],
    ["draft", "Taslak", "active"],
    ["draft_created", "Taslak", "active"],
    ["issuing", "Belgeye çevriliyor", "active"],
    ["issued", "Belge oluştu", "success"],
    ["sending", "Pazaryerine gönderiliyor", "active"],
    ["submitted", "Pazaryerine gönderildi", "success"],
    ["failed", "Hatalı", "danger"],
    [null, "-", "pending"],
    ["", "-", "pending"],
    ["cancelled", "cancelled", "pending"],
    ["constructor", "constructor", "pending"],
  ])("%s", (status, label, tone) => {
    expect(invoiceStatusLabel(status)).toBe(label);
    expect(invoiceStatusTone(status)).toBe(tone);
  });
});

describe("order status words", () => {
  it.each([
    ["Created", "Oluşturuldu"],
    ["COMPLETED", "Tamamlandı"],
    ["Shipped", "Kargoda"],
    ["Cancelled", "İptal edildi"],
    ["UnDelivered", "Teslim edilemedi"],
    ["Paketlendi", "Paketlendi"],
  ])("%s", (status, label) => {
    expect(orderStatusLabel(status)).toBe(label);
  });
});

describe("the import's request", () => {
  it.each([
    ["7", "500", 7, 500],
    ["90", "", 90, 1],
    ["1", "0", 1, 1],
    ["30", "12000", 30, 5000],
    ["0", "abc", 1, 500],
    ["x", "49.9", 7, 49],
    ["365", "-5", 90, 1],
  ])("days %j and limit %j", (days, limit, daysBack, sent) => {
    expect(orderImportRequest(days, limit)).toEqual({ days_back: daysBack, limit: sent, status: null });
  });

  it("shows the start state until the import's own events arrive", () => {
    const progress = importStartProgress({ days_back: 15, limit: 250, status: null });
    expect(progress).toEqual({
      phase: "start",
      message:
        "Aktif pazaryerlerinde sipariş kontrolü başlatılıyor. Son 15 gün, hesap başına en fazla 250 sipariş.",
      current: 0,
      total: 1,
      percent: 0,
    });
    expect(progressHeading(progress)).toBe("Siparişler okunuyor");
    expect(progressFigures(progress)).toBe("%0 · 0 / 1");
    const done = { phase: "complete", message: "", current: 1250, total: 1250, percent: 100 };
    expect(progressHeading(done)).toBe("Sipariş importu tamamlandı");
    expect(progressFigures(done)).toBe("%100 · 1.250 / 1.250");
    expect(progressHeading({ ...done, phase: "failed" })).toBe("Siparişler okunuyor");
    expect(progressFigures({ ...done, percent: 33.4, current: 1 })).toBe("%33 · 1 / 1.250");
  });
});

describe("the order list", () => {
  const orders = [
    order(1, { marketplace_name: "Pazarama", order_number: null, marketplace_order_id: "PZ-İSTANBUL-1" }),
    order(2, { invoice_status: "draft_created", status: "Shipped" }),
    order(3, { invoice_status: "submitted", order_number: "IADE-9" }),
  ];
  const ids = (list: OrderSummaryDto[]) => list.map((item) => item.id);

  it.each([
    ["", "all", [1, 2, 3]],
    ["  ", "all", [1, 2, 3]],
    ["pazarama", "all", [1]],
    ["istanbul", "all", [1]],
    ["IADE", "all", [3]],
    ["iade", "all", []],
    ["shipped", "all", [2]],
    ["draft_created", "all", [2]],
    ["trendyol", "submitted", [3]],
    ["", "issued", []],
  ])("search %j with status %s", (search, status, expected) => {
    expect(ids(filterOrders(orders, search, status))).toEqual(expected);
  });

  it("keeps the clicked order while it is listed, else falls back to the first", () => {
    expect(selectedOrderOf(orders, 2)?.id).toBe(2);
    expect(selectedOrderOf(orders, 99)?.id).toBe(1);
    expect(selectedOrderOf(orders, null)?.id).toBe(1);
    expect(selectedOrderOf([], 2)).toBeNull();
  });

  it("writes a row with the order's time, lines and matches", () => {
    const row = order(4, { order_number: null, ordered_at: null, matched_item_count: 1 });
    expect(orderTitle(row)).toBe("TY-4");
    expect(orderRowMeta(row)).toMatch(/^Trendyol · \d{2}\/\d{2} \d{2}:\d{2} · 3 kalem$/);
    expect(orderPillText(row, "Fatura bekliyor")).toBe("Fatura bekliyor · 1/3 eşleşti");
  });
});

describe("the invoice row's action", () => {
  it.each([
    [{ status: "draft" }, "Belge", true],
    [{ status: "issued", marketplace_submission_status: "not_submitted" }, "Gönder", true],
    [{ status: "issued", marketplace_submission_status: null }, "Gönder", true],
    [{ status: "issued", marketplace_submission_status: "failed" }, "Gönder", true],
    [{ status: "issued", marketplace_submission_status: "submitted" }, "Gönder", false],
    [{ status: "issued", marketplace_submission_status: "submitted", link_prepared_locally: true }, "Gönder", true],
    [{ status: "pending_provider" }, "Gönder", false],
  ])("%j", (fields, label, enabled) => {
    expect(invoiceRowAction(invoice(fields))).toMatchObject({ label, enabled });
  });
});
