import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { closeDeleteDialog, confirmDelete, requestDelete } from "./deleteProducts";
import { canQueueDifferences, queueRowDifference, queueTickedDifferences } from "./differenceQueueing";
import { fakeFrame, listItem, publication, publishedItem } from "../../../test/productFixtures";
import { createPoolStore, type PoolStore, READ_ONLY_NOTICE } from "./poolState";
import { queuePublicationPriceStock, recheckBatch, toggleManagement } from "./publicationActions";
import { keepListedTicks, toggleAllTicked, toggleTicked } from "./selection";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
let store: PoolStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = createPoolStore();
});

const notReady = (command: string) => `command ${command} not found`;

describe("ticking products", () => {
  it("ticks all, clears all, and forgets products that are no longer listed", () => {
    const products = [listItem(1), listItem(2), listItem(3)];
    toggleTicked(store, 2);
    toggleAllTicked(store, products);
    expect(store.get().selection).toEqual([1, 2, 3]);
    toggleAllTicked(store, products);
    expect(store.get().selection).toEqual([]);
    toggleTicked(store, 1);
    toggleTicked(store, 3);
    keepListedTicks(store, [listItem(1), listItem(2)]);
    expect(store.get().selection).toEqual([1]);
  });
});

describe("deleting products", () => {
  it("asks once per product and reports the count the back end deleted", async () => {
    const { frame, asked } = fakeFrame([listItem(1), listItem(2)]);
    store.update({ selection: [1, 2], message: info("eski mesaj") });
    requestDelete(store, frame, [1, 2, 2]);
    expect(store.get()).toMatchObject({ deleteCandidates: [1, 2], message: null });
    backEnd.answer("delete_products", { deleted_count: 1 });
    await confirmDelete(store, frame);
    expect(backEnd.calls).toEqual([{ command: "delete_products", args: { request: { ids: [1, 2] } } }]);
    expect(asked).toEqual(["refreshProducts"]);
    expect(store.get()).toMatchObject({
      selection: [],
      deleteCandidates: null,
      isDeleting: false,
      message: info("1 ürün silindi."),
    });
  });

  it("keeps the confirmation open with the error text when the delete fails", async () => {
    const { frame, asked } = fakeFrame([listItem(1)]);
    store.update({ selection: [1] });
    requestDelete(store, frame, [1]);
    await confirmDelete(store, frame);
    expect(store.get()).toMatchObject({
      selection: [1],
      deleteCandidates: [1],
      isDeleting: false,
      message: failure(notReady("delete_products")),
    });
    expect(asked).toEqual([]);
    closeDeleteDialog(store);
    expect(store.get().deleteCandidates).toBeNull();
  });

  it("refuses in a read-only profile with the main catalog notice", async () => {
    const { frame } = fakeFrame([listItem(1)], true);
    requestDelete(store, frame, [1]);
    expect(store.get()).toMatchObject({ deleteCandidates: null, message: failure(READ_ONLY_NOTICE) });
    store.update({ deleteCandidates: [1], message: null });
    await confirmDelete(store, frame);
    expect(store.get()).toMatchObject({ deleteCandidates: null, message: failure(READ_ONLY_NOTICE) });
    expect(backEnd.calls).toEqual([]);
  });

  it("ignores a request without ids or while a delete runs", () => {
    const { frame } = fakeFrame([]);
    requestDelete(store, frame, []);
    store.update({ isDeleting: true });
    requestDelete(store, frame, [4]);
    expect(store.get().deleteCandidates).toBeNull();
  });
});

describe("queueing price/stock differences", () => {
  const differing = publishedItem(1, [["trendyol", "9", "10", "1"]]);
  const same = publishedItem(2, [["trendyol", "11", "10", "1"]]);

  it("is offered only while a ticked product shows a managed difference", () => {
    expect(canQueueDifferences([differing, same], [2], false)).toBe(false);
    expect(canQueueDifferences([differing, same], [1, 2], false)).toBe(true);
    expect(canQueueDifferences([differing, same], [1], true)).toBe(false);
  });

  it("queues each differing managed record of the ticked products and counts the outcomes", async () => {
    const { frame, asked } = fakeFrame([differing, listItem(3), same]);
    store.update({ selection: [2, 1] });
    backEnd.answer("list_product_marketplace_syncs", (args: Record<string, unknown>) =>
      args.productId === 1
        ? [
            publication(11, { product_id: 1, marketplace_id: 4, marketplace_sale_price: 9 }),
            publication(12, { product_id: 1, marketplace_id: 5, marketplace_stock_quantity: 3 }),
            publication(13, { product_id: 1, marketplace_id: 6, marketplace_sale_price: 1, is_managed: 0 }),
            publication(14, { product_id: 1, marketplace_id: 7, marketplace_sale_price: 11 }),
          ]
        : [publication(21, { product_id: 2, marketplace_sale_price: 11 })],
    );
    backEnd.answer("enqueue_sync_price_stock", (args: Record<string, unknown>) => {
      if (args.marketplaceId === 5) throw "Önce ürün hazırlık kontrolü çalıştırılmalı.";
      return { id: 90 };
    });
    await queueTickedDifferences(store, frame);
    expect(backEnd.calls.map(({ command, args }) => [command, args])).toEqual([
      ["list_product_marketplace_syncs", { productId: 1 }],
      ["enqueue_sync_price_stock", { productId: 1, marketplaceId: 4 }],
      ["enqueue_sync_price_stock", { productId: 1, marketplaceId: 5 }],
      ["list_product_marketplace_syncs", { productId: 2 }],
    ]);
    expect(store.get()).toMatchObject({
      isBulkQueueing: false,
      bulkMessage: failure(
        "1 fiyat/stok güncellemesi kuyruğa alındı. 1 üründe yönetilen fark bulunmadı. 1 kayıt kuyruğa alınamadı.",
      ),
    });
    expect(asked).toEqual(["refreshJobs", "refreshProducts"]);
  });

  it("stops at a product whose records cannot be read", async () => {
    const { frame, asked } = fakeFrame([differing]);
    store.update({ selection: [1] });
    await queueTickedDifferences(store, frame);
    expect(store.get()).toMatchObject({
      isBulkQueueing: false,
      bulkMessage: failure(notReady("list_product_marketplace_syncs")),
    });
    expect(asked).toEqual([]);
  });

  it("reports a row without a managed difference by the product's name", async () => {
    const { frame, asked } = fakeFrame([differing]);
    backEnd.answer("list_product_marketplace_syncs", [publication(1, { is_managed: 0, marketplace_sale_price: 1 })]);
    await queueRowDifference(store, frame, differing);
    expect(store.get()).toMatchObject({
      queueingRowId: null,
      bulkMessage: info("Ürün 1 için yönetilen fiyat/stok farkı bulunmadı."),
    });
    expect(asked).toEqual([]);
  });

  it("queues a row's differences, then reloads and selects the product", async () => {
    const { frame, asked } = fakeFrame([differing]);
    backEnd.answer("list_product_marketplace_syncs", [publication(1, { marketplace_stock_quantity: 4 })]);
    backEnd.answer("enqueue_sync_price_stock", { id: 7 });
    await queueRowDifference(store, frame, differing);
    expect(store.get().bulkMessage).toEqual(info("Ürün 1 için 1 fiyat/stok güncellemesi kuyruğa alındı."));
    expect(asked).toEqual(["refreshJobs", "refreshProducts", "selectProduct 1"]);
  });

  it("ignores a row while another row or the bulk run is queueing", async () => {
    const { frame } = fakeFrame([differing]);
    store.update({ queueingRowId: 9 });
    await queueRowDifference(store, frame, differing);
    store.update({ queueingRowId: null, isBulkQueueing: true });
    await queueRowDifference(store, frame, differing);
    expect(backEnd.calls).toEqual([]);
  });
});

describe("the publication card actions", () => {
  it("take an unmanaged publication back into management with the pool's note", async () => {
    const { frame, asked } = fakeFrame([listItem(1)]);
    backEnd.answer("update_product_marketplace_management", { id: 3 });
    await toggleManagement(store, frame, publication(3, { is_managed: 0, marketplace_name: "Pazarama" }));
    expect(backEnd.calls[0]).toEqual({
      command: "update_product_marketplace_management",
      args: { request: { sync_id: 3, is_managed: true, note: "Ürün havuzundan tekrar yönetime alındı." } },
    });
    expect(store.get().publicationMessage).toEqual(info("Pazarama yayını tekrar Kalvento yönetimine alındı."));
    expect(asked).toEqual(["refreshProducts", "selectProduct 1"]);
  });

  it("take a managed publication out of management", async () => {
    const { frame } = fakeFrame([listItem(1)]);
    backEnd.answer("update_product_marketplace_management", null);
    await toggleManagement(store, frame, publication(3));
    expect(backEnd.calls[0].args).toEqual({
      request: { sync_id: 3, is_managed: false, note: "Ürün havuzundan yönetim dışı bırakıldı." },
    });
    expect(store.get().publicationMessage).toEqual(
      info("Trendyol yayını yönetim dışı bırakıldı; fiyat/stok gönderimi yapılmayacak."),
    );
  });

  it("show a command that is not ready yet as the message and reload nothing", async () => {
    const { frame, asked } = fakeFrame([listItem(1)]);
    await queuePublicationPriceStock(store, frame, publication(3, { marketplace_id: 8 }));
    expect(backEnd.calls[0]).toEqual({
      command: "enqueue_sync_price_stock",
      args: { productId: 1, marketplaceId: 8 },
    });
    expect(store.get()).toMatchObject({
      publicationMessage: failure(notReady("enqueue_sync_price_stock")),
      publicationBusyId: null,
    });
    expect(asked).toEqual([]);
  });

  it("queue a price/stock update and name its job", async () => {
    const { frame, asked } = fakeFrame([listItem(1)]);
    backEnd.answer("enqueue_sync_price_stock", { id: 41 });
    await queuePublicationPriceStock(store, frame, publication(3));
    expect(store.get().publicationMessage).toEqual(info("Fiyat/stok güncellemesi kuyruğa alındı. Job #41."));
    expect(asked).toEqual(["refreshJobs", "refreshProducts", "selectProduct 1"]);
  });

  it("re-check the price/stock batch, or say that there is none", async () => {
    const { frame, asked } = fakeFrame([listItem(1)]);
    backEnd.answer("enqueue_marketplace_batch_recheck", { id: 42 });
    await recheckBatch(store, frame, publication(3, { marketplace_id: 6, last_price_stock_batch_id: " B-9 " }));
    expect(backEnd.calls[0]).toEqual({
      command: "enqueue_marketplace_batch_recheck",
      args: { productId: 1, marketplaceId: 6, operation: "sync_price_stock", batchRequestId: "B-9" },
    });
    expect(store.get().publicationMessage).toEqual(info("Batch kontrol kuyruğa alındı. Job #42."));
    expect(asked).toEqual(["refreshJobs", "selectProduct 1"]);
    await recheckBatch(store, frame, publication(4, { last_publish_batch_id: "   " }));
    expect(store.get().publicationMessage).toEqual(failure("Bu yayın kaydında kontrol edilecek batch ID yok."));
    expect(backEnd.calls).toHaveLength(1);
  });

  it("run one at a time", async () => {
    const { frame } = fakeFrame([listItem(1)]);
    const held = backEnd.hold("enqueue_sync_price_stock");
    const first = queuePublicationPriceStock(store, frame, publication(3));
    expect(store.get().publicationBusyId).toBe(3);
    await toggleManagement(store, frame, publication(4));
    held.resolve({ id: 1 });
    await first;
    expect(backEnd.commands()).toEqual(["enqueue_sync_price_stock"]);
  });
});
