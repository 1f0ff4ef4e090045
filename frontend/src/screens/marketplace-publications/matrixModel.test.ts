import { describe, expect, it } from "vitest";
import { matrixProduct } from "../../../test/publicationFixtures";
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationMatrixDto,
} from "../../lib/records/publishing";
import {
  affectedCount,
  bulkLoopMessage,
  bulkPublishMessage,
  bulkRequest,
  cellButtons,
  queueKey,
} from "./actionModel";
import {
  cellDifference,
  cellHeadline,
  cellTone,
  isOnSale,
  lastOperation,
  matrixCounts,
  shownRows,
  statusFilters,
  unsentNote,
} from "./matrixModel";

const TRENDYOL = { marketplace_id: 1, marketplace_code: "trendyol", marketplace_name: "Trendyol", account_id: 11, account_name: "Mağaza" };
const PAZARAMA = { marketplace_id: 2, marketplace_code: "pazarama", marketplace_name: "Pazarama", account_id: 12, account_name: "PZ" };

function cell(
  column: typeof TRENDYOL,
  fields: Partial<MarketplacePublicationCellDto> = {},
): MarketplacePublicationCellDto {
  return {
    ...column,
    sync_id: null,
    external_product_id: null,
    marketplace_sale_price: null,
    marketplace_stock_quantity: null,
    marketplace_currency: null,
    marketplace_listing_status: null,
    marketplace_last_seen_at: null,
    is_managed: 1,
    sale_closed: false,
    last_publish_status: null,
    last_publish_message: null,
    last_published_at: null,
    last_price_stock_status: null,
    last_price_stock_message: null,
    last_price_stock_synced_at: null,
    updated_at: null,
    publish_job_id: null,
    ...fields,
  };
}

const linked = (column: typeof TRENDYOL, fields: Partial<MarketplacePublicationCellDto> = {}) =>
  cell(column, { sync_id: 100 + column.marketplace_id, marketplace_sale_price: 100, marketplace_stock_quantity: 5, ...fields });

describe("a matrix cell", () => {
  it.each([
    [100.005, 5, false],
    [100.02, 5, true],
    [99.995, 5, false],
    [100, 6, true],
    [null, null, false],
  ])("with the price %s and stock %s against 100 and 5 differs: %s", (price, stock, differs) => {
    const one = linked(TRENDYOL, { marketplace_sale_price: price, marketplace_stock_quantity: stock });
    expect(cellDifference(matrixProduct(1, [one]), one)).toBe(differs);
  });

  it.each([
    [{ marketplace_listing_status: "on_sale", marketplace_stock_quantity: 0 }, true],
    [{ marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 3 }, true],
    [{ marketplace_listing_status: "ON_SALE", marketplace_stock_quantity: 0 }, false],
    [{ marketplace_listing_status: null, marketplace_stock_quantity: null }, false],
  ])("%j is on sale: %s", (fields, onSale) => {
    expect(isOnSale(matrixProduct(1, []), linked(TRENDYOL, fields))).toBe(onSale);
  });

  it.each([
    [{ last_publish_status: "success" }, 5, true],
    [{ last_publish_status: "success" }, 0, false],
    [{ last_publish_status: "failed" }, 5, false],
    [{ last_publish_status: "pending" }, 5, false],
    [{ last_publish_status: "success", marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 0 }, 5, false],
  ] as const)("just sent with %j and a local stock of %s is on sale: %s", (fields, stock, onSale) => {
    const sent = linked(TRENDYOL, { marketplace_sale_price: null, marketplace_stock_quantity: null, ...fields });
    expect(isOnSale(matrixProduct(1, [], { total_stock: stock }), sent)).toBe(onSale);
    expect(cellButtons(matrixProduct(1, [], { total_stock: stock }), sent, null).sale.label).toBe(
      onSale ? "Satışa Kapat" : "Satışa Aç",
    );
  });

  // Only the seller's decision closes a sale: a listing that sold out by itself and is back in
  // stock locally differs.
  it.each([
    [{ marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 0, sale_closed: true }, false],
    [{ marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 0 }, true],
    [{ marketplace_listing_status: null, marketplace_stock_quantity: 0 }, true],
    [{ marketplace_listing_status: "on_sale", marketplace_stock_quantity: 0 }, true],
    [{ marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 2 }, true],
    [{ marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 0, marketplace_sale_price: 90, sale_closed: true }, true],
  ])("closed or open, %j differs: %s", (fields, differs) => {
    const one = linked(TRENDYOL, fields);
    expect(cellDifference(matrixProduct(1, [one]), one)).toBe(differs);
  });

  it.each([
    [cell(TRENDYOL), "idle"],
    [linked(TRENDYOL, { is_managed: 0, marketplace_stock_quantity: 1 }), "warning"],
    [linked(TRENDYOL, { marketplace_stock_quantity: 1 }), "danger"],
    [linked(TRENDYOL, { last_publish_status: "failed" }), "danger"],
    [linked(TRENDYOL, { last_price_stock_status: "failed" }), "danger"],
    [linked(TRENDYOL, { marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 0, sale_closed: true }), "success"],
    [linked(TRENDYOL), "success"],
  ])("has the tone %#", (one, tone) => {
    expect(cellTone(matrixProduct(1, [one]), one)).toBe(tone);
  });

  it.each([
    [cell(TRENDYOL, { last_publish_status: "success" }), "Gönderilmedi"],
    [linked(TRENDYOL, { last_publish_status: "pending", marketplace_listing_status: "on_sale" }), "Batch bekliyor"],
    [linked(TRENDYOL, { marketplace_listing_status: "Passive" }), "satışta değil"],
    [linked(TRENDYOL), "Bağlı"],
    [cell(TRENDYOL, { publish_job_id: 7 }), "Gönderim kuyrukta"],
    [linked(TRENDYOL, { last_publish_status: "failed", publish_job_id: 8 }), "Gönderim kuyrukta"],
  ])("reads %# as its top word", (one, headline) => {
    expect(cellHeadline(one)).toBe(headline);
  });

  it("names the queued send of a product not sent yet", () => {
    expect(unsentNote(cell(TRENDYOL), false)).toBe("Bu ürün bu pazaryerine henüz gönderilmedi.");
    expect(unsentNote(cell(TRENDYOL, { publish_job_id: 7 }), true)).toBe(
      "Gönderim kuyrukta: Job #7. Otomatik worker açık; sıradaki turda çalıştırılacak.",
    );
    expect(unsentNote(cell(TRENDYOL, { publish_job_id: 7 }), false)).toBe(
      "Gönderim kuyrukta: Job #7. Otomatik worker kapalı; kendiliğinden çalışmaz. XML Kaynakları ekranındaki İşlem Durumu panelinden çalıştırın veya Otomatik Worker'ı açın.",
    );
  });
});

describe("the matrix's counts and filters", () => {
  const matrix: MarketplacePublicationMatrixDto = {
    columns: [TRENDYOL, PAZARAMA],
    products: [
      matrixProduct(1, [linked(TRENDYOL), cell(PAZARAMA)]),
      matrixProduct(2, [linked(TRENDYOL, { marketplace_sale_price: 90 }), linked(PAZARAMA, { is_managed: 0, marketplace_stock_quantity: 0 })]),
      matrixProduct(3, [cell(TRENDYOL), cell(PAZARAMA)]),
    ],
  };

  it("counts cells over the whole matrix", () => {
    const counts = matrixCounts(matrix);
    expect(counts).toEqual({ columns: 2, products: 3, linked: 3, notSent: 3, differing: 1, managedOff: 1, onSale: 2 });
    expect(statusFilters(counts).map(([key, , count]) => [key, count])).toEqual([
      ["all", 3],
      ["not_sent", 3],
      ["linked", 3],
      ["diff", 1],
      ["managed_off", 1],
      ["on_sale", 2],
      ["closed", 1],
    ]);
  });

  it.each([
    ["all", "all", [1, 2, 3]],
    ["all", "not_sent", [1, 3]],
    ["1", "not_sent", [3]],
    ["2", "linked", [2]],
    ["all", "diff", [2]],
    ["all", "managed_off", [2]],
    ["1", "on_sale", [1, 2]],
    ["all", "closed", [2]],
    ["9", "all", []],
  ] as const)("shows for the marketplace %s and the status %s the products %j", (marketplace, status, ids) => {
    expect(shownRows(matrix, marketplace, status).map((row) => row.product_id)).toEqual(ids);
  });
});

describe("a cell's last operation", () => {
  it.each([
    [
      "the later price/stock update",
      { last_publish_status: "success", last_published_at: "2025-03-07T05:04:00+00:00", last_price_stock_status: "running", last_price_stock_synced_at: "2025-03-08T05:04:00+00:00" },
      "Fiyat/Stok güncelleme · Çalışıyor",
      "idle",
    ],
    [
      "the send on a tie",
      { last_publish_status: "failed", last_publish_message: " Hata ", last_published_at: "2025-03-07T05:04:00+00:00", last_price_stock_status: "success", last_price_stock_synced_at: "2025-03-07T05:04:00+00:00" },
      "Ürün gönderimi · Hatalı",
      "danger",
    ],
    [
      "a dated send over an undated update",
      { last_publish_status: "submitted", last_published_at: "2025-03-07T05:04:00+00:00", last_price_stock_message: "bekliyor", last_price_stock_synced_at: "dün" },
      "Ürün gönderimi · Gönderildi",
      "warning",
    ],
  ])("is %s", (_case, fields, title, tone) => {
    expect(lastOperation(linked(TRENDYOL, fields))).toMatchObject({ title, tone });
  });

  it("says so when none ran, and fills an empty message", () => {
    expect(lastOperation(linked(TRENDYOL))).toMatchObject({ title: "Kayıtlı işlem yok", time: "" });
    expect(lastOperation(linked(TRENDYOL, { last_publish_status: "success" }))).toMatchObject({
      time: "Tarih yok",
      message: "Pazaryeri işlem sonucu mesaj döndürmedi.",
    });
  });
});

describe("a closed sale in the matrix", () => {
  const closed = linked(TRENDYOL, { marketplace_listing_status: "not_on_sale", marketplace_stock_quantity: 0, sale_closed: true });
  const matrix: MarketplacePublicationMatrixDto = { columns: [TRENDYOL], products: [matrixProduct(1, [closed])] };

  it("is counted and shown as closed, never as a price or stock difference", () => {
    expect(matrixCounts(matrix)).toMatchObject({ linked: 1, differing: 0, onSale: 0 });
    expect(shownRows(matrix, "all", "diff")).toEqual([]);
    expect(shownRows(matrix, "all", "closed").map((row) => row.product_id)).toEqual([1]);
  });
});

describe("a cell's buttons", () => {
  it("do not send a product again while its send waits in the queue", () => {
    expect(cellButtons(matrixProduct(1, []), cell(TRENDYOL, { publish_job_id: 7 }), null).send).toMatchObject({
      label: "Gönder",
      disabled: true,
      title: "Gönderim zaten kuyrukta: Job #7.",
    });
  });

  it("lets an unsent cell only be sent", () => {
    const buttons = cellButtons(matrixProduct(1, []), cell(TRENDYOL), null);
    expect(buttons.send).toMatchObject({ label: "Gönder", disabled: false });
    expect(buttons.management).toBeUndefined();
    expect(buttons.priceStock).toMatchObject({ disabled: true, title: "Önce ürün pazaryerine gönderilmeli." });
    expect(buttons.sale).toMatchObject({ label: "Satışa Aç", disabled: true, title: "Önce ürün pazaryerine gönderilmeli." });
    expect(buttons.remove).toMatchObject({ disabled: true, title: "Pazaryerinde yayın kaydı yok." });
  });

  it("keeps an unmanaged cell's price/stock and sale closed with their reasons", () => {
    const buttons = cellButtons(matrixProduct(1, []), linked(TRENDYOL, { is_managed: 0 }), null);
    expect(buttons.send.label).toBe("Tekrar Gönder");
    expect(buttons.management).toMatchObject({ label: "Yönetime Al", disabled: false });
    expect(buttons.priceStock).toMatchObject({ disabled: true, title: "Yönetim dışı yayın güncellenmez." });
    expect(buttons.sale).toMatchObject({ label: "Satışa Kapat", disabled: true, title: "Yönetim dışı yayın değiştirilemez." });
    expect(buttons.remove.disabled).toBe(false);
  });

  it("turns this cell's buttons off while one of its actions runs, and no other cell's", () => {
    const one = linked(TRENDYOL);
    const running = cellButtons(matrixProduct(1, []), one, queueKey("close-sale", 1, 1));
    expect([running.send, running.priceStock, running.sale, running.remove, running.management!].map((b) => b.disabled)).toEqual([
      true, true, true, true, true,
    ]);
    expect(running.sale.busy).toBe(true);
    const toggling = cellButtons(matrixProduct(1, []), one, "management-101");
    expect([toggling.send.disabled, toggling.priceStock.disabled, toggling.management!.busy]).toEqual([false, true, true]);
    expect(cellButtons(matrixProduct(2, []), one, queueKey("close-sale", 1, 1)).sale.disabled).toBe(false);
  });
});

describe("a column's bulk action", () => {
  const rows = [
    matrixProduct(1, [linked(TRENDYOL), cell(PAZARAMA)]),
    matrixProduct(2, [linked(TRENDYOL, { is_managed: 0 }), cell(PAZARAMA)]),
    matrixProduct(3, [cell(TRENDYOL), cell(PAZARAMA)]),
  ];

  it.each([
    ["publish", [1, 2, 3], [], 3],
    ["price_stock", [1, 2, 3], [], 3],
    ["managed_off", [], [101, 101], 2],
    ["open_sale", [1], [], 1],
    ["close_sale", [1], [], 1],
  ] as const)("%s acts on the products %j and the publications %j", (type, productIds, syncIds, count) => {
    const request = bulkRequest(TRENDYOL, type, rows);
    expect(request).toMatchObject({ productIds, syncIds, selectedCount: 3 });
    expect(affectedCount(request)).toBe(count);
  });

  it("writes its outcome in Turkish grouping", () => {
    const failures = [5, 6, 7, 8, 9, 10, 11].map((id) => ({ product_id: id, error: "x" }));
    expect(bulkPublishMessage({ requested_count: 1207, queued_count: 1200, failed_count: 7, job_ids: [], failures })).toBe(
      "1.200 ürün kuyruğa alındı; 7 ürün alınamadı: #5, #6, #7, #8, #9.",
    );
    expect(bulkPublishMessage({ requested_count: 2, queued_count: 2, failed_count: 0, job_ids: [], failures: [] })).toBe(
      "2 ürün gönderim kuyruğuna alındı.",
    );
    expect(bulkLoopMessage("price_stock", 2, 1)).toBe("2 fiyat/stok işi kuyruğa alındı; 1 kayıt alınamadı.");
    expect(bulkLoopMessage("managed_on", 1500, 0)).toBe("1.500 yayın güncellendi.");
    expect(bulkLoopMessage("managed_off", 1, 2)).toBe("1 yayın güncellendi; 2 yayın güncellenemedi.");
    expect(bulkLoopMessage("close_sale", 3, 0)).toBe("3 satış işi kuyruğa alındı.");
  });
});
