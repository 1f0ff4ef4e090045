import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FrameStore, initialFrameState } from "./frameState";
import { loadProducts } from "./loaders";
import { handleSelectProduct } from "./productActions";
import { createStore } from "./store";
import { type FakeBackEnd, fakeBackEnd } from "./testing";

vi.mock("../lib/ipc");

let backEnd: FakeBackEnd;
let store: FrameStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = createStore(initialFrameState());
  store.update({ products: [{ id: 1, name: "Bir" }, { id: 2, name: "İki" }] });
});

describe("selecting a product", () => {
  it("reads its publication records, a later selection winning over an earlier reply", async () => {
    const first = backEnd.hold("list_product_marketplace_syncs");
    const selectingFirst = handleSelectProduct(store, 1);
    expect(store.get()).toMatchObject({ selectedProduct: { id: 1, name: "Bir" }, isLoadingProductSyncs: true });
    backEnd.answer("list_product_marketplace_syncs", [{ id: 20, product_id: 2 }]);
    await handleSelectProduct(store, 2);
    first.resolve([{ id: 10, product_id: 1 }]);
    await selectingFirst;
    expect(store.get()).toMatchObject({
      selectedProduct: { id: 2 },
      selectedProductSyncs: [{ id: 20, product_id: 2 }],
      isLoadingProductSyncs: false,
    });
  });

  it("empties the records and says why when they cannot be read", async () => {
    store.update({ selectedProductSyncs: [{ id: 10 }] });
    await handleSelectProduct(store, 1);
    expect(store.get()).toMatchObject({
      selectedProductSyncs: [],
      productSyncMessage:
        "Pazaryeri yayınları okunamadı: Bu komut henüz hazır değil: list_product_marketplace_syncs",
      isLoadingProductSyncs: false,
    });
  });

  it("is dropped with its records when a reload no longer lists the product", async () => {
    store.update({
      selectedProduct: { id: 1 },
      selectedProductSyncs: [{ id: 10 }],
      productSyncMessage: "eski",
    });
    backEnd.answer("list_products", [{ id: 2 }]);
    await loadProducts(store);
    expect(store.get()).toMatchObject({
      selectedProduct: null,
      selectedProductSyncs: [],
      productSyncMessage: null,
    });
  });
});
