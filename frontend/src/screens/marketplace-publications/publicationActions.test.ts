import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { failure, info } from "../../lib/notice";
import type { BulkRequest } from "./actionModel";
import {
  loadPublicationMatrix,
  queueCellAction,
  runBulkAction,
  setCellManagement,
} from "./publicationActions";
import { publicationsStore, resetPublications } from "./publicationsState";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
const EMPTY_MATRIX = { columns: [], products: [] };
const COLUMN = { marketplace_id: 7, marketplace_code: "trendyol", marketplace_name: "Trendyol", account_id: 3, account_name: "Mağaza" };

const request = (type: BulkRequest["type"], productIds: number[], syncIds: number[] = []): BulkRequest => ({
  column: COLUMN,
  type,
  productIds,
  syncIds,
  selectedCount: productIds.length,
});

beforeEach(() => {
  backEnd = fakeBackEnd();
  resetPublications();
  backEnd.answer("list_jobs", []);
  backEnd.answer("list_products", []);
  backEnd.answer("list_marketplace_publication_matrix", EMPTY_MATRIX);
});

describe("the matrix", () => {
  it("is dropped with the error when it cannot be read", async () => {
    publicationsStore.update({ matrix: EMPTY_MATRIX });
    backEnd.fail("list_marketplace_publication_matrix", "Bağlı ana katalog profili bulunamadı.");
    await loadPublicationMatrix();
    expect(publicationsStore.get()).toMatchObject({
      matrix: null,
      isLoading: false,
      message: failure("Yayın yönetimi verileri okunamadı: Bağlı ana katalog profili bulunamadı."),
    });
  });
});

describe("a cell's action", () => {
  it("sends after checking the product, then reloads the jobs and the matrix", async () => {
    backEnd.answer("check_product_readiness", { status: "ready", missing_fields: [] });
    backEnd.answer("enqueue_publish_product", { id: 12 });
    await queueCellAction("publish", 5, 7);
    expect(backEnd.commands()).toEqual([
      "check_product_readiness",
      "enqueue_publish_product",
      "list_jobs",
      "list_marketplace_publication_matrix",
    ]);
    expect(publicationsStore.get()).toMatchObject({
      singleActionKey: null,
      message: info("Ürün gönderimi kuyruğa alındı. Job #12."),
    });
  });

  it("does nothing while another cell's action runs, and shows a refusal as it came", async () => {
    const held = backEnd.hold("enqueue_close_marketplace_product_sale");
    const closing = queueCellAction("close-sale", 5, 7);
    expect(publicationsStore.get().singleActionKey).toBe("close-sale-5-7");
    await queueCellAction("close-sale", 6, 7);
    held.reject("Bu pazaryeri yayını yönetim dışı. Fiyat/stok güncellemesi için önce tekrar yönetime alın.");
    await closing;
    expect(backEnd.commands()).toEqual(["enqueue_close_marketplace_product_sale"]);
    expect(publicationsStore.get()).toMatchObject({
      singleActionKey: null,
      message: failure("Bu pazaryeri yayını yönetim dışı. Fiyat/stok güncellemesi için önce tekrar yönetime alın."),
    });
  });

  it("takes a publication out of management and reloads the product pool and the matrix", async () => {
    backEnd.answer("update_product_marketplace_management", {});
    await setCellManagement(44, false);
    expect(backEnd.calls[0]).toEqual({
      command: "update_product_marketplace_management",
      args: { request: { sync_id: 44, is_managed: false, note: "Yayın yönetimi ekranından yönetim dışı bırakıldı." } },
    });
    expect(backEnd.commands().slice(1)).toEqual(["list_products", "list_marketplace_publication_matrix"]);
    expect(publicationsStore.get().message).toEqual(
      info("Yayın yönetim dışı bırakıldı. Kalvento bu yayına fiyat/stok veya satış aksiyonu uygulamaz."),
    );
  });
});

describe("a column's bulk action", () => {
  it("counts the refused price/stock updates and goes on", async () => {
    backEnd.answer("enqueue_sync_price_stock", ({ productId }: Record<string, unknown>) => {
      if (productId === 2) throw "Bu pazaryeri yayını yönetim dışı. Fiyat/stok güncellemesi için önce tekrar yönetime alın.";
      return { id: Number(productId) };
    });
    await runBulkAction(request("price_stock", [1, 2, 3, 1]));
    expect(backEnd.calls.filter((call) => call.command === "enqueue_sync_price_stock").map((call) => call.args)).toEqual([
      { productId: 1, marketplaceId: 7 },
      { productId: 2, marketplaceId: 7 },
      { productId: 3, marketplaceId: 7 },
    ]);
    expect(publicationsStore.get()).toMatchObject({
      bulkActionKey: null,
      message: failure("2 fiyat/stok işi kuyruğa alındı; 1 kayıt alınamadı."),
    });
  });

  it.each([
    ["price_stock", "enqueue_sync_price_stock", "2 fiyat/stok işi kuyruğa alındı."],
    ["open_sale", "enqueue_open_marketplace_product_sale", "2 satış işi kuyruğa alındı."],
    ["close_sale", "enqueue_close_marketplace_product_sale", "2 satış işi kuyruğa alındı."],
  ] as const)("%s calls %s for each product, then reloads the jobs and the matrix", async (type, command, message) => {
    backEnd.answer(command, ({ productId }: Record<string, unknown>) => ({ id: Number(productId) }));
    await runBulkAction(request(type, [4, 5]));
    expect(backEnd.calls.slice(0, 2)).toEqual([
      { command, args: { productId: 4, marketplaceId: 7 } },
      { command, args: { productId: 5, marketplaceId: 7 } },
    ]);
    expect(backEnd.commands().slice(2)).toEqual(["list_jobs", "list_marketplace_publication_matrix"]);
    expect(publicationsStore.get()).toMatchObject({ bulkActionKey: null, message: info(message) });
  });

  it("sends the checked products in one batch and names the refused one", async () => {
    backEnd.answer("check_product_readiness", { status: "blocked", missing_fields: [] });
    backEnd.answer("enqueue_publish_products_batch", {
      requested_count: 2,
      queued_count: 1,
      failed_count: 1,
      job_ids: [70],
      failures: [{ product_id: 8, error: 'Ürün gönderime hazır değil: ["Kaynak marka eksik."]' }],
    });
    await runBulkAction(request("publish", [8, 9]));
    expect(backEnd.commands()).toEqual([
      "check_product_readiness",
      "check_product_readiness",
      "enqueue_publish_products_batch",
      "list_jobs",
      "list_marketplace_publication_matrix",
    ]);
    expect(publicationsStore.get().message).toEqual(failure("1 ürün kuyruğa alındı; 1 ürün alınamadı: #8."));
  });

  it("asks for a selection when it acts on nothing, and waits while a cell's action runs", async () => {
    await runBulkAction(request("managed_on", [1], []));
    expect(publicationsStore.get().message).toEqual(
      failure("Yönetim durumu değiştirmek için pazaryeri yayını seçin."),
    );
    publicationsStore.update({ singleActionKey: "publish-1-7" });
    await runBulkAction(request("open_sale", [1]));
    expect(backEnd.calls).toEqual([]);
  });
});
