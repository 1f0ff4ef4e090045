import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { listItem } from "../../../test/productFixtures";
import {
  initialProductListState,
  loadProducts,
  loadUnfilteredProducts,
  productListStore,
  resetProductSelection,
  selectProduct,
  setProductFilters,
} from "./productListState";
import { failure } from "../notice";

vi.mock("../ipc");

let backEnd: FakeBackEnd;
const store = productListStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store.update({ ...initialProductListState(), products: [listItem(1), listItem(2)] });
});

describe("the products loader", () => {
  it("sends the filters as the request, empty ones as null", async () => {
    backEnd.answer("list_products", []);
    setProductFilters({
      search: "  ",
      status: "active",
      xmlSource: { id: 7, name: "Kaynak", supplier_name: null },
      issue: "image_missing",
    });
    await loadProducts();
    expect(backEnd.calls[0].args).toEqual({
      request: {
        query: null,
        status: "active",
        marketplace_status: null,
        xml_source_id: 7,
        issue_filter: "image_missing",
      },
    });
  });

  it.each([
    ["still listed", [listItem(5, { name: "güncel" })], 5],
    ["gone", [listItem(6)], null],
  ])("keeps the selected product only when it is %s", async (_case, answer, selected) => {
    backEnd.answer("list_products", answer);
    store.update({ selectedProductId: 5 });
    await loadProducts();
    expect(store.get()).toMatchObject({ products: answer, selectedProductId: selected });
  });

  it("empties the list and the selection when the list cannot be read", async () => {
    store.update({ selectedProductId: 1 });
    await loadProducts();
    expect(store.get()).toMatchObject({ products: [], selectedProductId: null, isLoading: false });
  });

  it("keeps why the list could not be read until a load succeeds", async () => {
    backEnd.fail("list_products", "Katalog şu anda başka bir işlemle meşgul.");
    await loadProducts();
    expect(store.get().loadError).toEqual(failure("Katalog şu anda başka bir işlemle meşgul."));
    backEnd.answer("list_products", []);
    await loadProducts();
    expect(store.get().loadError).toBeNull();
  });

  it("lists a product just made whatever search and filters were left set", async () => {
    backEnd.answer("list_products", (args: { request: { query: string | null } }) =>
      args.request.query === null ? [listItem(42, { name: "Yeni Ürün" }), listItem(1)] : [],
    );
    setProductFilters({ search: "zzz", status: "passive", issue: "image_missing" });
    await loadUnfilteredProducts();
    expect(backEnd.calls.map((call) => call.args.request)).toEqual([
      { query: null, status: null, marketplace_status: null, xml_source_id: null, issue_filter: null },
    ]);
    expect(store.get().products.map((product) => product.id)).toEqual([42, 1]);
    expect(store.get().filters).toEqual(initialProductListState().filters);
  });

  it("reads an answer of the wrong shape as an empty list", async () => {
    backEnd.answer("list_products", { rows: [] });
    await loadProducts();
    expect(store.get().products).toEqual([]);
  });
});

describe("late replies", () => {
  it("drop a reply that a newer request of the list has overtaken", async () => {
    const first = backEnd.hold("list_products");
    const firstLoad = loadProducts();
    backEnd.answer("list_products", [listItem(2, { name: "yeni" })]);
    await loadProducts();
    first.resolve([listItem(1, { name: "eski" })]);
    await firstLoad;
    expect(store.get().products).toEqual([listItem(2, { name: "yeni" })]);
    expect(store.get().isLoading).toBe(false);
  });

  it("keep the loading flag on while the newest request is still out", async () => {
    const older = backEnd.hold("list_products");
    const newer = backEnd.hold("list_products");
    const olderLoad = loadProducts();
    const newerLoad = loadProducts();
    older.resolve([listItem(1)]);
    await olderLoad;
    expect(store.get()).toMatchObject({ isLoading: true });
    newer.resolve([listItem(3)]);
    await newerLoad;
    expect(store.get()).toMatchObject({ products: [listItem(3)], isLoading: false });
  });
});

describe("selecting a product", () => {
  it("reads its publication records, a later selection winning over an earlier reply", async () => {
    const first = backEnd.hold("list_product_marketplace_syncs");
    const selectingFirst = selectProduct(1);
    expect(store.get()).toMatchObject({ selectedProductId: 1, isLoadingPublicationRecords: true });
    backEnd.answer("list_product_marketplace_syncs", [{ id: 20, product_id: 2 }]);
    await selectProduct(2);
    first.resolve([{ id: 10, product_id: 1 }]);
    await selectingFirst;
    expect(store.get()).toMatchObject({
      selectedProductId: 2,
      publicationRecords: [{ id: 20, product_id: 2 }],
      isLoadingPublicationRecords: false,
    });
  });

  it("empties the records and says why when they cannot be read", async () => {
    await selectProduct(1);
    expect(store.get()).toMatchObject({
      publicationRecords: [],
      publicationRecordsMessage: failure(
        "Pazaryeri yayınları okunamadı: command list_product_marketplace_syncs not found",
      ),
      isLoadingPublicationRecords: false,
    });
  });

  it("is dropped with its records when a reload no longer lists the product", async () => {
    backEnd.answer("list_product_marketplace_syncs", [{ id: 10, product_id: 1 }]);
    await selectProduct(1);
    backEnd.answer("list_products", [listItem(2)]);
    await loadProducts();
    expect(store.get()).toMatchObject({
      selectedProductId: null,
      publicationRecords: [],
      publicationRecordsMessage: null,
    });
  });

  it("is forgotten, with its records, by a profile change; the list and filters stay", async () => {
    backEnd.answer("list_product_marketplace_syncs", [{ id: 10, product_id: 1 }]);
    await selectProduct(1);
    setProductFilters({ search: "gömlek" });
    resetProductSelection();
    expect(store.get()).toMatchObject({
      selectedProductId: null,
      publicationRecords: [],
      products: [listItem(1), listItem(2)],
      filters: { search: "gömlek" },
    });
  });
});
