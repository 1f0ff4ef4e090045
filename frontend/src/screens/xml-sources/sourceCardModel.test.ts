import { describe, expect, it } from "vitest";
import { xmlSourceRecord as source } from "../../../test/feedSourceFixtures";
import {
  catalogReadiness,
  checkSummary,
  listedSources,
  matchesFocus,
  policySummary,
  readinessDiagnosis,
  readinessHeadline,
  recommendedAction,
  sourceMetrics,
} from "./sourceCardModel";

describe("the listed sources and their metrics", () => {
  it("leave out the manual source and sources without address or file", () => {
    const all = [
      source(1, { source_type: "manual", source_url: null, file_path: null }),
      source(2, { source_type: "marketplace", source_url: null, file_path: "  " }),
      source(3, { supplier_id: 7 }),
      source(4, { supplier_id: 7, source_type: "file", source_url: null, file_path: "/veri/a.xml", is_active: 0 }),
    ];
    const listed = listedSources(all);
    expect(listed.map((s) => s.id)).toEqual([3, 4]);
    expect(sourceMetrics(listed)).toEqual({ suppliers: 1, active: 1, total: 2 });
    expect(sourceMetrics(listedSources(all.slice(0, 2)))).toEqual({ suppliers: 0, active: 0, total: 0 });
  });
});

describe("the recommended action: the first rule that holds", () => {
  it.each([
    ["a queued import job", { active_import_job_count: 1, active_import_job_status: "pending" }, "warning", "Bekleyen işi göster", "follow-queue"],
    ["a running import job", { active_import_job_count: 2, active_import_job_status: "running" }, "running", "İşlem durumunu takip et", "follow-jobs"],
    ["a running job status alone", { active_import_job_status: "running" }, "running", "İşlem durumunu takip et", "follow-jobs"],
    [
      "a failed import with pending matches (rule 2 wins)",
      { last_import_status: "failed", catalog_pending_count: 4, product_count: 10 },
      "danger",
      "Sorunları İncele",
      "health",
    ],
    ["failed items", { last_import_failed_items: 2, product_count: 5 }, "danger", "Sorunları İncele", "health"],
    ["failed price changes", { failed_price_stock_changes: 1, product_count: 5 }, "danger", "Sorunları İncele", "health"],
    ["pending matches", { catalog_pending_count: 4, product_count: 10 }, "warning", "Eşleştirmeleri Tamamla", "catalog"],
    ["no products", {}, "setup", "Ürünleri Aktar", "import"],
    ["waiting changes", { product_count: 3, pending_price_stock_changes: 1, queued_price_stock_changes: 2 }, "warning", "Değişimleri Gör", "price-stock"],
    ["nothing to do", { product_count: 3 }, "ready", "Şimdi Kontrol Et", "check"],
  ] as const)("%s", (_, fields, tone, actionLabel, action) => {
    expect(recommendedAction(source(1, fields), false)).toMatchObject({ tone, actionLabel, action });
  });

  it("says who runs a queued import: the automatic worker, or the seller in the job panel", () => {
    const queued = source(1, { active_import_job_count: 1, active_import_job_status: "pending" });
    expect(recommendedAction(queued, true)).toMatchObject({
      label: "Kuyrukta",
      detail: "Otomatik worker açık; sıradaki turda çalıştırılacak.",
    });
    expect(recommendedAction(queued, false)).toMatchObject({
      label: "Kuyrukta",
      detail:
        "Otomatik worker kapalı; kendiliğinden çalışmaz. XML Kaynakları ekranındaki İşlem Durumu panelinden çalıştırın veya Otomatik Worker'ı açın.",
    });
  });

  it("writes the counts of its detail lines in Turkish form", () => {
    expect(recommendedAction(source(1, { catalog_pending_count: 1234, product_count: 9 }), false).detail).toBe(
      "1.234 kategori, marka veya seçenek eşleşmesi onay bekliyor.",
    );
    expect(
      recommendedAction(source(1, { product_count: 9, pending_price_stock_changes: 1000, queued_price_stock_changes: 500 }), false).detail,
    ).toBe("1.500 fiyat/stok değişimi işlem bekliyor.");
    expect(recommendedAction(source(1, { product_count: 9 }), false).detail).toBe("Aktarım ve eşleştirme durumu hazır görünüyor.");
    expect(
      recommendedAction(source(1, { product_count: 9, last_price_stock_checked_at: "kısa süre önce" }), false).detail,
    ).toBe("Son fiyat/stok kontrolü: kısa süre önce");
  });
});

describe("the policy summary", () => {
  it.each([
    [{}, "Eksik ürün: 2 gün sonra stok 0 + pasife al / Fiyat-stok: fiyat+stok"],
    [
      { missing_auto_passive: 0, price_stock_update_policy: "stock_only", price_stock_check_enabled: 1, price_stock_check_interval_minutes: 240 },
      "Eksik ürün: 2 gün sonra stok 0 / Fiyat-stok: sadece stok / Otomatik: 240 dk",
    ],
    [{ missing_send_stock_zero: 0, missing_auto_passive: 0, missing_grace_days: 0 }, "Eksik ürün: 0 gün sonra rapor / Fiyat-stok: fiyat+stok"],
    [
      { missing_product_policy: "report_only", price_stock_update_policy: "report_only" },
      "Eksik ürün: sadece rapor / Fiyat-stok: sadece rapor",
    ],
  ])("%j", (fields, summary) => {
    expect(policySummary(source(1, fields))).toBe(summary);
  });
});

describe("the check summary", () => {
  it.each([
    [{}, "Son kontrol: otomatik kapalı / Fiyat/stok: değişim yok"],
    [
      { active_import_job_count: 2, active_import_job_status: "pending", pending_price_stock_changes: 1200, failed_price_stock_changes: 3 },
      "Kontrol: bekliyor (2 job) / Son kontrol: otomatik kapalı / Fiyat/stok: 1200 bekleyen / 3 hatalı",
    ],
    [
      { price_stock_check_enabled: 1, queued_price_stock_changes: 4, last_price_stock_change_at: "dün" },
      "Son kontrol: - / Fiyat/stok: 4 kuyrukta / Son değişim: dün",
    ],
  ])("%j", (fields, summary) => {
    expect(checkSummary(source(1, fields))).toBe(summary);
  });
});

describe("catalog readiness", () => {
  it("10 products, 7 with a category, 6 with a brand, 5 with both", () => {
    const readiness = catalogReadiness(
      source(1, {
        product_count: 10,
        catalog_category_ready_count: 7,
        catalog_brand_ready_count: 6,
        catalog_ready_count: 5,
        catalog_pending_count: 5,
      }),
    );
    expect(readiness).toEqual({ all: 10, ready: 5, pending: 5, categoriesMissing: 3, brandsMissing: 4, percent: 50 });
    expect(readinessHeadline(readiness)).toBe("5 ürün katalog onayı bekliyor");
    expect(readinessDiagnosis(readiness)).toEqual({
      nextStep: "Önce kategori ve marka bağlantısı eksik ürünleri kontrol et.",
      missing: "3 kategori bağlantısı eksik / 4 marka bağlantısı eksik",
    });
  });

  it.each([
    // [products, ready, category ready, brand ready, percent, next step, missing]
    [8, 1, 8, 1, 13, "Önce marka bağlantısı eksik ürünleri kontrol et.", "7 marka bağlantısı eksik"],
    [200, 29, 29, 200, 15, "Önce kategori bağlantısı eksik ürünleri kontrol et.", "171 kategori bağlantısı eksik"],
    [3, 1, 3, 3, 33, "Katalog onayı var ama ürün kayıtlarına bağlantı yazılmamış görünüyor.", ""],
    [0, 0, 0, 0, 0, "Katalog onayı var ama ürün kayıtlarına bağlantı yazılmamış görünüyor.", ""],
  ])("%i products, %i ready: %i%%", (all, ready, categories, brands, percent, nextStep, missing) => {
    const readiness = catalogReadiness(
      source(1, {
        product_count: all,
        catalog_ready_count: ready,
        catalog_category_ready_count: categories,
        catalog_brand_ready_count: brands,
        catalog_pending_count: all - ready,
      }),
    );
    expect(readiness.percent).toBe(percent);
    expect(readinessDiagnosis(readiness)).toEqual({ nextStep, missing });
  });

  it("says when everything is ready and when nothing was imported", () => {
    expect(readinessHeadline(catalogReadiness(source(1, { product_count: 4, catalog_ready_count: 4 })))).toBe(
      "Bu XML kaynağı katalog eşleştirmesi için hazır",
    );
    expect(readinessHeadline(catalogReadiness(source(1)))).toBe("Henüz ürün aktarımı yapılmadı");
  });
});

describe("the dashboard's focus targets", () => {
  it.each([
    ["xml_catalog_pending", { catalog_pending_count: 1 }, true],
    ["xml_catalog_pending", {}, false],
    ["xml_ready_import", {}, true],
    ["xml_ready_import", { is_active: 0 }, false],
    ["xml_ready_import", { product_count: 2 }, false],
    ["xml_ready_import", { catalog_pending_count: 1 }, false],
    ["xml_sources", {}, false],
  ])("%s %j: %s", (target, fields, matches) => {
    expect(matchesFocus(target, source(1, fields))).toBe(matches);
  });
});
