import { describe, expect, it } from "vitest";
import type { MarketplacePublishSyncDto } from "../../lib/records/publishing";
import {
  isAwaitingResult,
  isPublishNoise,
  isRowAwaiting,
  issueActionLabel,
  matchesPublishLogFilter,
  needsAction,
  parsePublishMessage,
  parseResultPairs,
  publishErrorAdvice,
  publishErrorField,
  publishErrorTone,
  publishIssueCards,
  publishLogView,
} from "./publishLogModel";

function row(id: number, fields: Partial<MarketplacePublishSyncDto> = {}): MarketplacePublishSyncDto {
  return {
    id,
    product_id: 100 + id,
    marketplace_id: 1,
    product_name: `Ürün ${id}`,
    brand: null,
    category_path: null,
    marketplace_name: "Trendyol",
    marketplace_code: "trendyol",
    external_product_id: null,
    last_publish_status: "success",
    last_publish_message: null,
    last_published_at: null,
    last_publish_batch_id: null,
    last_publish_batch_status: null,
    last_publish_batch_checked_at: null,
    updated_at: "2025-03-07T05:04:00+00:00",
    ...fields,
  };
}

describe("a publish row", () => {
  it.each([
    ["failed", { last_publish_status: "failed" }, true, false],
    ["a failed batch in capitals or not", { last_publish_batch_status: "failed" }, true, false],
    ["a message that speaks of an error", { last_publish_status: "imported", last_publish_message: "Kalem özeti: 0 hatalı" }, true, false],
    ["an English error", { last_publish_status: "imported", last_publish_message: "ERROR: bad barcode" }, true, false],
    ["a success whose summary names its zero errors", { last_publish_message: "Kalem özeti: 1 başarılı, 0 hatalı" }, false, false],
    ["pending", { last_publish_status: "pending" }, false, true],
    ["submitted", { last_publish_status: "submitted" }, false, true],
    ["a batch in progress", { last_publish_batch_id: "B-1", last_publish_batch_status: "IN_PROGRESS" }, false, true],
    ["a batch without status", { last_publish_batch_id: "B-1" }, false, true],
    ["a completed batch", { last_publish_batch_id: "B-1", last_publish_batch_status: "completed" }, false, false],
    ["a plain success", {}, false, false],
  ] as const)("%s: needs action %s, awaits %s", (_case, fields, action, awaiting) => {
    expect(needsAction(row(1, fields))).toBe(action);
    expect(isAwaitingResult(row(1, fields))).toBe(awaiting);
  });

  it("awaits in its own row only with a batch and an unsettled status", () => {
    expect(isRowAwaiting(row(1, { last_publish_status: "submitted" }))).toBe(false);
    expect(
      isRowAwaiting(row(1, { last_publish_status: "submitted", last_publish_batch_id: "B", last_publish_batch_status: "PENDING" })),
    ).toBe(true);
    expect(isRowAwaiting(row(1, { last_publish_status: "success", last_publish_batch_id: "B" }))).toBe(false);
  });

  it("is filtered and counted over every row read", () => {
    const rows = [
      row(1),
      row(2, { last_publish_status: "failed" }),
      row(3, { last_publish_status: "pending", last_publish_batch_id: "B" }),
      row(4, { last_publish_status: "success", last_publish_batch_status: "FAILED" }),
      row(5, { last_publish_status: "rejected" }),
    ];
    const keep = (filter: string) =>
      rows.filter((entry) => matchesPublishLogFilter(entry, filter)).map((entry) => entry.id);
    expect(keep("action_required")).toEqual([2, 4]);
    expect(keep("waiting")).toEqual([3]);
    expect(keep("success")).toEqual([1, 4]);
    expect(keep("failed")).toEqual([2, 4]);
    expect(keep("anything")).toEqual([1, 2, 3, 4, 5]);
    const view = publishLogView(rows, "failed");
    expect(view.shown.map((entry) => entry.id)).toEqual(keep("failed"));
    expect(view.counts).toEqual({
      shown: 2,
      needsAction: 2,
      success: 2,
      waiting: 1,
      failed: 1,
    });
  });

  // "Bekliyor" and "Hatalı" count by the publish status alone; the filters also read the batch.
  it.each([
    ["an unsettled batch of a sent product", { last_publish_batch_id: "B", last_publish_batch_status: "IN_PROGRESS" }, "waiting", 0, 1],
    ["a submitted product", { last_publish_status: "submitted" }, "waiting", 1, 1],
    ["a failed batch of a successful send", { last_publish_batch_status: "FAILED" }, "failed", 0, 1],
    ["a failed send", { last_publish_status: "failed" }, "failed", 1, 1],
  ] as const)("%s counts %s in its tile as %i and in its filter as %i", (_case, fields, key, tile, filtered) => {
    const view = publishLogView([row(1, fields)], key);
    expect(view.counts[key]).toBe(tile);
    expect(view.counts.shown).toBe(filtered);
  });
});

describe("a marketplace error", () => {
  it.each([
    ["Barcode is not unique", "Barkod / GTIN", "failed"],
    ["stockCode zaten kullanılıyor", "SKU / Stok kodu", "failed"],
    ["Kategori bulunamadı", "Kategori", "failed"],
    ["Category attribute Renk is required", "Kategori özelliği", "failed"],
    ["Seçenek değeri geçersiz", "Özellik / Seçenek", "failed"],
    ["Brand not found", "Marka", "failed"],
    ["Price must be positive", "Fiyat", "failed"],
    ["quantity negatif", "Stok", "failed"],
    ["VAT rate invalid", "KDV", "failed"],
    ["Resim indirilemedi", "Görsel", "failed"],
    ["İşlem başarılı", "Pazaryeri hatası", "success"],
    ["Batch processing in progress", "Pazaryeri hatası", "pending"],
  ])("%j speaks of %s with the tone %s", (text, field, tone) => {
    expect(publishErrorField(text)).toBe(field);
    expect(publishErrorTone(text)).toBe(tone);
  });

  it("advises by its field", () => {
    expect(publishErrorAdvice("Category attribute missing")).toBe(
      "Kategoriye bağlı zorunlu Trendyol özelliklerini ve seçenek değerlerini Katalog Eşleştirme ekranından tamamlayın.",
    );
    expect(publishErrorAdvice("bilinmeyen")).toBe(
      "Trendyol hata mesajını ürün kartındaki alanlarla karşılaştırıp ilgili alanı düzeltin, sonra ürünü tekrar kuyruğa alın.",
    );
  });
});

describe("a line result's pairs", () => {
  it.each([
    [
      "barkod=869100, sku=SKU-1, hata=Barkod geçersiz, tekrar deneyin",
      { barkod: "869100", sku: "SKU-1", hata: "Barkod geçersiz, tekrar deneyin" },
    ],
    ["Durum=FAILED,Hata= Görsel yok ", { durum: "FAILED", hata: "Görsel yok" }],
    ["İŞLEM=ok, kod=A=B", { işlem: "ok", kod: "A=B" }],
    ["hata=ilk, hata=son", { hata: "son" }],
    ["hata=, durum=x", { hata: "", durum: "x" }],
    ["sadece metin", {}],
  ])("of %j", (text, pairs) => {
    expect(Object.fromEntries(parseResultPairs(text))).toEqual(pairs);
  });
});

describe("a publish message's cards", () => {
  it.each([
    ["batchRequestId: 123-abc", true],
    ["Status: SUCCESS", true],
    ["status=completed", true],
    ["Success", true],
    ["COMPLETED", true],
    ["Completed with errors", false],
  ])("%j is noise: %s", (segment, noise) => {
    expect(isPublishNoise(segment)).toBe(noise);
  });

  it("reads a summary, a line result with its identifiers and a plain error, dropping noise", () => {
    const cards = parsePublishMessage(
      "batchRequestId: B-9; Kalem özeti: 1 başarılı, 1 hatalı ; Kalem sonucu: barkod=8691, sku=S-1, hata=Barkod tekrar ediyor;;Brand bulunamadı",
    );
    expect(cards).toEqual([
      {
        field: "Batch özeti",
        problem: "1 başarılı, 1 hatalı",
        action:
          "Hatalı kalemleri aşağıdaki ürün detaylarından kontrol edin; bekleyen kalemler için batch sonucunu tekrar kontrol edin.",
        identifier: "",
        tone: "summary",
        action_kind: "none",
      },
      {
        field: "Barkod / GTIN",
        problem: "Barkod tekrar ediyor",
        action:
          "Ürün varyantındaki barkod değerini kontrol edin; Trendyol için benzersiz ve geçerli barkod kullanılmalı.",
        identifier: "Barkod: 8691 · SKU: S-1",
        tone: "failed",
        action_kind: "product",
      },
      {
        field: "Marka",
        problem: "Brand bulunamadı",
        action:
          "Markayı Trendyol marka veritabanındaki karşılığıyla eşleştirin veya geçerli marka kaydını seçin.",
        identifier: "",
        tone: "failed",
        action_kind: "catalog",
      },
    ]);
    expect(cards.map(issueActionLabel)).toEqual([
      "Ürün Havuzunda Aç",
      "Ürün Havuzunda Aç",
      "Katalog Eşleştirme’ye Git",
    ]);
  });

  it("takes the problem from error, durum or status, else the whole segment", () => {
    const [byStatus, whole] = parsePublishMessage("Kalem sonucu: kod=K1, status=PENDING;Kalem sonucu: kod=K2");
    expect(byStatus).toMatchObject({ problem: "PENDING", identifier: "Kod: K1", tone: "pending" });
    expect(whole).toMatchObject({ problem: "Kalem sonucu: kod=K2", identifier: "Kod: K2" });
  });

  it("keeps at most five cards, six with the batch card", () => {
    const message = Array.from({ length: 8 }, (_, i) => `Hata ${i}`).join(";");
    expect(parsePublishMessage(message)).toHaveLength(5);
    const awaiting = row(1, { last_publish_batch_id: "B-7", last_publish_message: message });
    const cards = publishIssueCards(awaiting, true);
    expect(cards).toHaveLength(6);
    expect(cards[0]).toMatchObject({ field: "Batch takibi", identifier: "Batch ID: B-7", action_kind: "recheck" });
    expect(issueActionLabel(cards[0])).toBe("Batch Kontrol Et");
  });

  // A row as the log shows it: its cards by the row's own rule for awaiting.
  const cardsOf = (fields: Partial<MarketplacePublishSyncDto>) => {
    const entry = row(1, { last_publish_batch_id: "B-1", ...fields });
    return publishIssueCards(entry, isRowAwaiting(entry)).map((card) => [card.field, card.problem, card.tone]);
  };
  const COMPLETED =
    "batchRequestId=B-1; status=COMPLETED; Kalem özeti: 1 başarılı, 0 hatalı, 0 bekliyor; " +
    "Kalem sonucu: barkod=8691, durum=COMPLETED";
  const REFUSED =
    "batchRequestId=B-1; status=COMPLETED; Kalem özeti: 1 başarılı, 1 hatalı, 0 bekliyor; " +
    "Kalem sonucu: barkod=8691, durum=SUCCESS; Kalem sonucu: barkod=8692, durum=FAILED, hata=Marka bulunamadı";
  it.each([
    ["success", "COMPLETED", COMPLETED, []],
    ["success", "SUCCESS", "batchRequestId=B-1; status=SUCCESS; Kalem sonucu: durum=SUCCESS", []],
    ["success", null, "Ürün alındı; uyarı: görsel küçük", []],
    ["failed", "COMPLETED", REFUSED, [
      ["Batch özeti", "1 başarılı, 1 hatalı, 0 bekliyor", "summary"],
      ["Marka", "Marka bulunamadı", "failed"],
    ]],
    ["failed", "FAILED", "", [["Pazaryeri hatası", "Trendyol gönderimi başarısız oldu ancak detaylı hata mesajı dönmedi.", "failed"]]],
    ["pending", "submitted", "batchRequestId=B-1", [["Batch takibi", "Trendyol batch sonucu henüz kesinleşmedi.", "pending"]]],
    ["pending", "IN_PROGRESS", "Kalem sonucu: barkod=8691, durum=IN_PROGRESS", [
      ["Batch takibi", "Trendyol batch sonucu henüz kesinleşmedi.", "pending"],
      ["Pazaryeri hatası", "IN_PROGRESS", "pending"],
    ]],
  ] as const)("a %s row with the batch %s shows its cards", (status, batchStatus, message, cards) => {
    expect(
      cardsOf({ last_publish_status: status, last_publish_batch_status: batchStatus, last_publish_message: message }),
    ).toEqual(cards);
  });

  it("give a failed row without a message one card, and a success of noise none", () => {
    expect(publishIssueCards(row(1, { last_publish_status: "failed" }), false)).toEqual([
      {
        field: "Pazaryeri hatası",
        problem: "Trendyol gönderimi başarısız oldu ancak detaylı hata mesajı dönmedi.",
        action:
          "Ürün kartını açıp kategori, marka, barkod, görsel, fiyat ve zorunlu attribute bilgilerini kontrol edin.",
        identifier: "",
        tone: "failed",
        action_kind: "product",
      },
    ]);
    expect(publishIssueCards(row(1, { last_publish_message: "batchRequestId=1; Status: SUCCESS" }), false)).toEqual([]);
  });
});
