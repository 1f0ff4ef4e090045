import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { failure, info } from "../../lib/notice";
import { trendyolAccount } from "../../../test/marketplaceAccountFixtures";
import type {
  MarketplacePublishSyncDto,
  ProductReadinessListItem,
  ProductReadinessListResult,
} from "../../lib/records/publishing";
import { frameStore, initialFrameState } from "../../lib/frame/frameState";
import { catalogMappingStore, initialCatalogMappingState, loadCatalogMappings } from "../catalog";
import { initialProductListState, productListStore } from "../../lib/state/productListState";
import { openCatalogFix, openGapFix } from "./fixNavigation";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import { marketplacesStore, resetMarketplaces } from "./marketplacesState";
import { loadPublishLogs, resendPublishRow } from "./publishLogActions";
import { publishLogStore } from "./publishLogState";
import {
  loadReadiness,
  openBatchFailureFix,
  openReadinessFix,
  queueTickedProducts,
} from "./readinessActions";
import { readinessStore } from "./readinessState";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;

const account = trendyolAccount();

function item(productId: number, fields: Partial<ProductReadinessListItem> = {}): ProductReadinessListItem {
  return {
    product_id: productId,
    name: `Ürün ${productId}`,
    brand: "Koton",
    category_path: "Giyim > Elbise",
    status: "active",
    variant_count: 1,
    image_count: 1,
    readiness_status: "ready",
    missing_fields: [],
    ...fields,
  };
}

function listResult(items: ProductReadinessListItem[]): ProductReadinessListResult {
  return {
    marketplace_id: 7,
    checked_count: items.length,
    ready_count: items.filter((entry) => entry.readiness_status === "ready").length,
    blocked_count: 0,
    missing_category_mapping_count: 0,
    missing_brand_mapping_count: 0,
    missing_attribute_mapping_count: 0,
    missing_image_count: 0,
    invalid_variant_count: 0,
    filtered_count: items.length,
    offset: 0,
    item_limit: 100,
    checked_at: "2025-03-07T05:04:00+00:00",
    items,
  };
}

beforeEach(() => {
  backEnd = fakeBackEnd();
  backEnd.answer("list_jobs", []);
  resetMarketplaces();
  marketplaceAccountStore.update({ accounts: [account] });
  frameStore.update(initialFrameState());
  productListStore.update(initialProductListState());
  catalogMappingStore.update({
    ...initialCatalogMappingState(),
    sourceBrands: [{ brand: "KOTON", product_count: 3 }],
    sourceCategories: [{ category_path: "Kadın > Giyim > Elbise", product_count: 3 }],
  });
});

describe("the readiness tab", () => {
  it("reads Trendyol's list and keeps only the page's ready ticks", async () => {
    readinessStore.update({ selection: [1, 2, 3], filter: "ready", offset: 100 });
    backEnd.answer("list_product_readiness", listResult([item(1), item(2, { readiness_status: "blocked" })]));
    await loadReadiness();
    expect(backEnd.calls[0].args).toEqual({
      request: { marketplace_id: 7, limit: 2000, item_limit: 100, offset: 100, filter: "ready" },
    });
    expect(readinessStore.get()).toMatchObject({
      selection: [1],
      offset: 0,
      isLoading: false,
      message: info("2 ürün kontrol edildi; 1 ürün gönderime hazır. Filtrede 2 kayıt var."),
    });
  });

  it("without any Trendyol record reads nothing", async () => {
    marketplaceAccountStore.update({ accounts: [] });
    await loadReadiness();
    expect(backEnd.calls).toEqual([]);
    expect(readinessStore.get().message).toEqual(failure("Trendyol pazaryeri kaydı bulunamadı."));
  });

  it("queues the ticked ready products after checking each, and reports the refused ones", async () => {
    readinessStore.update({ result: listResult([item(1), item(2)]), selection: [2, 1] });
    backEnd.answer("check_product_readiness", { status: "ready", missing_fields: [] });
    backEnd.answer("enqueue_publish_products_batch", {
      requested_count: 2,
      queued_count: 1,
      failed_count: 1,
      job_ids: [30],
      failures: [{ product_id: 2, error: "Önce ürün hazırlık kontrolü çalıştırılmalı." }],
    });
    await queueTickedProducts();
    expect(backEnd.commands()).toEqual([
      "check_product_readiness",
      "check_product_readiness",
      "enqueue_publish_products_batch",
      "list_jobs",
    ]);
    expect(readinessStore.get()).toMatchObject({
      selection: [],
      isBatchBusy: false,
      batchResult: { queued_count: 1, failed_count: 1 },
      message: failure("1 ürün kuyruğa alındı, 1 ürün alınamadı: #2."),
    });
  });

  it("opens each gap where it is fixed", async () => {
    const listed = item(5);
    openReadinessFix("Varsayılan kargo şirketi eksik.", listed);
    expect(marketplacesStore.get()).toMatchObject({ activeTab: "defaults", forcedConnection: false });

    openReadinessFix("Pazaryeri marka eşleşmesi eksik.", listed);
    expect(frameStore.get().requestedView).toBe("catalog");
    expect(frameStore.get().catalogFocusTarget).toMatchObject({ kind: "brand", sourceValue: "KOTON" });
    expect(catalogMappingStore.get().brandSourceValue).toBe("KOTON");

    // The catalog opens once the product's mapped category has been looked up.
    openReadinessFix("Zorunlu attribute eşleşmesi eksik: Renk.", listed);
    await vi.waitFor(() =>
      expect(frameStore.get().catalogFocusTarget).toMatchObject({
        kind: "attribute",
        sourceValue: "Kadın > Giyim > Elbise",
      }),
    );

    backEnd.answer("list_product_marketplace_syncs", []);
    productListStore.update({ filters: { ...productListStore.get().filters, search: "elbise" } });
    openReadinessFix("Varyant 1: SKU eksik.", listed);
    expect(frameStore.get().requestedView).toBe("products");
    expect(productListStore.get()).toMatchObject({ editRequest: 5, selectedProductId: 5 });
    expect(productListStore.get().filters.search).toBe("");
    expect(readinessStore.get().message).toEqual(
      info("Ürün #5 düzenleme ekranında açılıyor. Eksik alanı düzeltip tekrar kontrol edin."),
    );
  });

  it("opens the catalog mapping on Trendyol, the product's mapped category and the gap's attribute", async () => {
    for (const command of [
      "list_brand_mappings",
      "list_marketplace_categories",
      "list_marketplace_brands",
      "list_attribute_mappings",
      "list_marketplace_attribute_values",
      "list_attribute_value_mappings",
    ]) {
      backEnd.answer(command, []);
    }
    backEnd.answer("list_category_mappings", [
      { source_category_path: "Giyim > Elbise", marketplace_category_id: "411", is_active: 1 },
      { source_category_path: "Giyim", marketplace_category_id: "400", is_active: 1 },
    ]);
    backEnd.answer("list_marketplace_category_attributes", ({ marketplaceCategoryId }: Record<string, unknown>) =>
      marketplaceCategoryId === "411"
        ? [
            { marketplace_attribute_id: "338", name: "Beden" },
            { marketplace_attribute_id: "348", name: "Renk" },
          ]
        : [],
    );
    catalogMappingStore.update({ selectedMarketplaceId: "3", attributeCategoryValue: "999" });
    await openCatalogFix("Özellik / Seçenek", item(5), 7, "Attribute value eşleşmesi eksik: Renk = Lacivert.");
    expect(frameStore.get().requestedView).toBe("catalog");
    const focused = {
      selectedMarketplaceId: "7",
      categorySourceValue: "Kadın > Giyim > Elbise",
      attributeCategoryValue: "411",
      attributeTargetValue: "348",
      attributeSourceValue: "Lacivert",
    };
    expect(catalogMappingStore.get()).toMatchObject(focused);
    // Only the lookup ran; the screen's own load on showing keeps what it chose.
    expect(backEnd.commands()).toEqual(["list_category_mappings", "list_marketplace_category_attributes"]);
    await loadCatalogMappings();
    expect(catalogMappingStore.get()).toMatchObject(focused);
  });

  it("opens a gap found for another marketplace on that marketplace's catalog mapping", () => {
    openGapFix("Pazaryeri marka eşleşmesi eksik.", { product_id: 5, brand: "Koton", category_path: null }, 9);
    expect(frameStore.get().requestedView).toBe("catalog");
    expect(catalogMappingStore.get()).toMatchObject({ selectedMarketplaceId: "9", brandSourceValue: "KOTON" });
  });

  it("opens an unlisted refused product's quoted catalog gap, else its editor", () => {
    readinessStore.update({ result: listResult([]) });
    openBatchFailureFix({ product_id: 8, error: 'Ürün gönderime hazır değil: ["Pazaryeri kategori eşleşmesi eksik."]' });
    expect(frameStore.get()).toMatchObject({
      requestedView: "catalog",
      catalogFocusTarget: { kind: "category", sourceValue: null },
    });
    backEnd.answer("list_product_marketplace_syncs", []);
    openBatchFailureFix({ product_id: 8, error: "Önce ürün hazırlık kontrolü çalıştırılmalı." });
    expect(frameStore.get().requestedView).toBe("products");
    expect(readinessStore.get().message).toEqual(
      info("Ürün #8 düzenleme ekranında açılıyor. Hatayı düzeltip hazırlığı tekrar kontrol edin."),
    );
  });
});

describe("the log tab", () => {
  const logRow: MarketplacePublishSyncDto = {
    id: 3,
    product_id: 12,
    marketplace_id: 7,
    product_name: "Elbise",
    brand: null,
    category_path: null,
    marketplace_name: "Trendyol",
    marketplace_code: "trendyol",
    external_product_id: null,
    last_publish_status: "failed",
    last_publish_message: null,
    last_published_at: null,
    last_publish_batch_id: null,
    last_publish_batch_status: null,
    last_publish_batch_checked_at: null,
    updated_at: "2025-03-07T05:04:00+00:00",
  };

  it("resends a row only when its check finds it ready", async () => {
    backEnd.answer("check_product_readiness", {
      product_id: 12,
      marketplace_id: 7,
      status: "blocked",
      missing_fields: ["A eksik.", "B eksik.", "C eksik.", "D eksik.", "E eksik.", "F eksik."],
      checked_at: "2025-03-07T05:04:00+00:00",
    });
    await resendPublishRow(logRow);
    expect(backEnd.commands()).toEqual(["check_product_readiness"]);
    expect(publishLogStore.get().message).toEqual(
      failure("Ürün #12 henüz gönderime hazır değil: A eksik. · B eksik. · C eksik. · D eksik. · +2 eksik daha"),
    );
    expect(publishLogStore.get().readinessByRow[3].status).toBe("blocked");

    backEnd.answer("check_product_readiness", { status: "ready", missing_fields: [] });
    backEnd.answer("enqueue_publish_product", { id: 55 });
    backEnd.answer("list_marketplace_publish_syncs", [logRow]);
    await resendPublishRow(logRow);
    expect(backEnd.commands().slice(1)).toEqual([
      "check_product_readiness",
      "enqueue_publish_product",
      "list_jobs",
      "list_marketplace_publish_syncs",
    ]);
    expect(publishLogStore.get()).toMatchObject({ resendingRowId: null, rows: [logRow] });
  });

  it("forgets the checks and the rows of the profile that was running", async () => {
    backEnd.answer("list_marketplace_publish_syncs", [logRow]);
    await loadPublishLogs(7);
    publishLogStore.update({ readinessByRow: { 3: { product_id: 12, marketplace_id: 7, status: "ready", missing_fields: [], checked_at: "" } } });
    readinessStore.update({ result: listResult([item(1)]), selection: [1] });
    resetMarketplaces();
    expect(publishLogStore.get()).toMatchObject({ rows: [], readinessByRow: {}, message: null });
    expect(readinessStore.get()).toMatchObject({ result: null, selection: [] });
  });
});
