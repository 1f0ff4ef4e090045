import { describe, expect, it } from "vitest";
import { importResultRecord, xmlSourceRecord } from "../../../test/feedSourceFixtures";
import type { ImportItemResult } from "../../lib/records/feedSources";
import { importDetailFigures, importItemRow, importItemRows, lastImportSummary } from "./importModel";

const item = (fields: Partial<ImportItemResult> = {}): ImportItemResult => ({
  status: "success",
  outcome: "created",
  product_name: "Basic Tişört",
  external_product_code: "NV-100",
  external_variant_code: null,
  group_code: null,
  message: null,
  product_id: null,
  ...fields,
});

const figures = (...args: Parameters<typeof importDetailFigures>) =>
  Object.fromEntries(importDetailFigures(...args).map(({ label, value }) => [label, value]));

describe("the import dialog's figures", () => {
  it("count products once however many rows each took, beside the records that reached none", () => {
    // An RSS feed with one item per variant: 61 rows of 20 products, one row skipped.
    const rows = importResultRecord({
      total_items: 61,
      imported_items: 60,
      created_items: 60,
      skipped_items: 1,
      created_products: 20,
    });
    expect(figures(rows)).toEqual({ Toplam: 21, Yeni: 20, Güncellendi: 0, Atlandı: 1, Hatalı: 0 });
    expect(figures(importResultRecord({ created_products: 3, updated_products: 17 }))).toMatchObject({
      Toplam: 20,
      Yeni: 3,
      Güncellendi: 17,
    });
  });

  it("count skipped and failed items from the list when the result's own count is 0", () => {
    const items = [item({ status: "skipped" }), item({ status: "skipped" }), item()];
    expect(figures(importResultRecord({ total_items: 3, created_items: 1, created_products: 1, failed_items: 4, items }))).toEqual({
      Toplam: 7,
      Yeni: 1,
      Güncellendi: 0,
      Atlandı: 2,
      Hatalı: 4,
    });
    const failedItems = [item({ status: "failed" }), item({ status: "failed" })];
    expect(figures(importResultRecord({ skipped_items: 5, failed_items: 9, items: failedItems }))).toMatchObject({
      Atlandı: 5,
      Hatalı: 2,
    });
  });

  it("take the result's counts when its list holds only some of the records", () => {
    const listed = [item({ status: "failed" }), item({ status: "skipped" }), item()];
    const cut = importResultRecord({
      total_items: 9000,
      created_items: 8000,
      failed_items: 600,
      skipped_items: 400,
      items: listed,
      items_note: "9000 kaydın yalnızca 3 tanesi listelendi.",
    });
    expect(figures({ ...cut, created_products: 2000 })).toMatchObject({ Toplam: 3000, Atlandı: 400, Hatalı: 600 });
    expect(figures({ ...cut, skipped_items: 0 })).toMatchObject({ Atlandı: 0 });
  });
});

describe("the item rows", () => {
  it.each([
    [{}, { statusLabel: "Aktarıldı", product: "Basic Tişört", code: "NV-100", message: "-" }],
    [
      { status: "failed", product_name: " ", external_product_code: null, message: "Ürün adı boş" },
      { statusLabel: "Hata", product: "Ürün adı yok", code: "-", message: "Ürün adı boş" },
    ],
    [{ status: "skipped", external_product_code: null, group_code: "G-1" }, { statusLabel: "Atlandı", code: "G-1" }],
    [{ external_variant_code: "NV-100-S", group_code: "G-1" }, { code: "NV-100 / NV-100-S / G-1" }],
    [{ status: "queued" }, { status: "queued", statusLabel: "queued" }],
  ])("%j", (fields, row) => {
    expect(importItemRow(item(fields))).toMatchObject(row);
  });

  it("make one row of a product's records, where its first record stands", () => {
    const variantRow = (productId: number, size: string, message = "Yeni ürün aktarıldı.") =>
      item({
        product_id: productId,
        product_name: `Ürün ${productId}`,
        external_product_code: null,
        external_variant_code: `TD-${productId}-${size}`,
        group_code: `TD-${productId}`,
        message,
      });
    const failed = item({ status: "failed", product_name: "Ürün 1", message: "Fiyat okunamadı." });
    const { rows, remaining } = importItemRows([
      variantRow(1, "S"),
      variantRow(2, "S"),
      failed,
      variantRow(1, "M"),
      variantRow(1, "L", "Yeni ürün aktarıldı. Stok okunamadı."),
      variantRow(2, "M"),
    ]);
    expect(rows).toEqual([
      expect.objectContaining({
        product: "Ürün 1",
        code: "TD-1",
        message: "Yeni ürün aktarıldı. Stok okunamadı.",
        records: 3,
      }),
      expect.objectContaining({ product: "Ürün 2", code: "TD-2", message: "Yeni ürün aktarıldı.", records: 2 }),
      expect.objectContaining({ statusLabel: "Hata", message: "Fiyat okunamadı.", records: 1 }),
    ]);
    expect(remaining).toBe(0);
    expect(importItemRows([variantRow(7, "S")]).rows[0]).toMatchObject({ code: "TD-7-S / TD-7", records: 1 });
  });

  it("stop at 300 and count the rest", () => {
    const many = Array.from({ length: 301 }, (_, index) => item({ external_product_code: `P-${index}` }));
    const { rows, remaining } = importItemRows(many);
    expect(rows).toHaveLength(300);
    expect(rows[299].code).toBe("P-299");
    expect(remaining).toBe(1);
    expect(importItemRows(many.slice(0, 300)).remaining).toBe(0);
  });
});

describe("the last-import summary of a card", () => {
  it("reconciles a batch written before the skipped count existed", () => {
    const summary = lastImportSummary(
      xmlSourceRecord(1, {
        last_import_status: "success",
        last_import_total_items: 10,
        last_import_imported_items: 7,
      }),
    );
    expect(summary.statusLabel).toBe("tamamlandı");
    expect(summary.figures).toEqual([
      { label: "Yeni", value: 0 },
      { label: "Güncellendi", value: 0 },
      { label: "Atlandı", value: 3 },
      { label: "Hata", value: 0 },
      { label: "Toplam", value: 10 },
    ]);
    expect(summary.line).toBe(
      "7 kayıt ürün havuzuna yazıldı; 3 kayıt mevcut politika veya veri eksikliği nedeniyle atlandı.",
    );
  });

  it.each([
    [
      { last_import_status: "completed", last_import_total_items: 5000, last_import_created_items: 1200, last_import_updated_items: 3000 },
      "4.200 kayıt ürün havuzuna yazıldı; 5.000 kayıt mevcut politika veya veri eksikliği nedeniyle atlandı.",
    ],
    [
      { last_import_status: "failed", last_import_total_items: 3, last_import_imported_items: 1, last_import_failed_items: 1200 },
      "1.200 kayıt hata aldı; detay için içe aktarımı tekrar çalıştırıp ilerleme ekranındaki hata listesini kontrol edin.",
    ],
    [
      { last_import_total_items: 4, last_import_imported_items: 4, last_import_skipped_items: 2 },
      "4 kayıt ürün havuzuna yazıldı; 2 kayıt mevcut politika veya veri eksikliği nedeniyle atlandı.",
    ],
  ])("%j", (fields, line) => {
    expect(lastImportSummary(xmlSourceRecord(1, fields)).line).toBe(line);
  });

  it.each([
    ["running", "çalışıyor"],
    [null, "-"],
    ["queued", "kuyrukta"],
    ["interrupted", "interrupted"],
  ])("a batch %j with no counts shows %j and the never-imported note", (status, label) => {
    expect(lastImportSummary(xmlSourceRecord(1, { last_import_status: status }))).toEqual({
      statusLabel: label,
      figures: null,
      line: "Bu XML kaynağı için henüz ürün aktarımı yapılmadı.",
      note: null,
    });
  });

  it("shows a batch that failed before counting anything as a failed run, with its reason", () => {
    expect(
      lastImportSummary(
        xmlSourceRecord(1, { last_import_status: "failed", last_import_message: "Aktarım yarıda kaldı; uygulama kapandı." }),
      ),
    ).toEqual({
      statusLabel: "hatalı",
      figures: null,
      line: "Son ürün aktarımı hiçbir kayıt işlenmeden sona erdi.",
      note: "Aktarım yarıda kaldı; uygulama kapandı.",
    });
  });

  it("keeps the warning of a batch that ran through", () => {
    const summary = lastImportSummary(
      xmlSourceRecord(1, {
        last_import_status: "success",
        last_import_total_items: 2,
        last_import_imported_items: 2,
        last_import_message: "XML'de 3 alanda okunamayan karakter (�) var",
      }),
    );
    expect(summary.note).toBe("XML'de 3 alanda okunamayan karakter (�) var");
  });
});
