import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../test/fakeBackEnd";
import { initialProductListState, productListStore } from "../lib/state/productListState";
import {
  applyActiveDatabasePath,
  enforceAllowedView,
  MAIN_CATALOG_VIEW_MESSAGE,
  PROFILE_CHANGED_MESSAGE,
} from "./frameActions";
import { frameStore, initialFrameState } from "../lib/frame/frameState";
import { distinctRows } from "./viewRegistry";
import { failure, info } from "../lib/notice";

vi.mock("../lib/ipc");

let backEnd: FakeBackEnd;
const store = frameStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store.update(initialFrameState());
  productListStore.update(initialProductListState());
});

describe("enforceAllowedView", () => {
  it("sends a main-catalog profile away from a catalog view with the reason", () => {
    store.update({ requestedView: "catalog" });
    enforceAllowedView(true);
    expect(store.get()).toMatchObject({ requestedView: "products", profileMessage: info(MAIN_CATALOG_VIEW_MESSAGE) });
  });

  it("leaves an allowed view and the message alone", () => {
    store.update({ requestedView: "catalog", profileMessage: info("önceki") });
    enforceAllowedView(false);
    expect(store.get()).toMatchObject({ requestedView: "catalog", profileMessage: info("önceki") });
  });
});

describe("applyActiveDatabasePath", () => {
  const PROFILE_LOADERS = [
    "database_status",
    "list_products",
    "list_marketplace_accounts",
    "orders_invoices_overview",
    "list_invoice_provider_accounts",
  ];
  const CATALOG_LOADERS = [
    "list_suppliers",
    "list_xml_price_stock_changes",
    "list_xml_sources",
    "list_local_categories",
    "list_local_brands",
    "list_local_options",
    "list_local_option_values",
    "list_marketplaces",
    "list_source_categories",
    "list_source_brands",
  ];

  it("ignores an empty path and the path already seen", async () => {
    await applyActiveDatabasePath("", false);
    store.update({ lastProfileDatabasePath: "/a.sqlite" });
    await applyActiveDatabasePath("/a.sqlite", false);
    expect(backEnd.calls).toEqual([]);
  });

  it("only remembers the first profile, which the start-up set reads, and reloads a later one", async () => {
    await applyActiveDatabasePath("/a.sqlite", false);
    expect(store.get()).toMatchObject({ lastProfileDatabasePath: "/a.sqlite", profileMessage: null });
    expect(backEnd.calls).toEqual([]);

    await applyActiveDatabasePath("/b.sqlite", false);
    expect(store.get()).toMatchObject({
      lastProfileDatabasePath: "/b.sqlite",
      profileMessage: info(PROFILE_CHANGED_MESSAGE),
    });
    expect([...backEnd.commands()].sort()).toEqual([...PROFILE_LOADERS, ...CATALOG_LOADERS].sort());

    backEnd.calls.length = 0;
    await applyActiveDatabasePath("/c.sqlite", true);
    expect([...backEnd.commands()].sort()).toEqual([...PROFILE_LOADERS].sort());
  });
});

describe("the view registry on a profile change", () => {
  it("resets every view through its row, once each, on a change and nothing on a repeated path", async () => {
    const resets = distinctRows().flatMap((row) => (row.reset ? [vi.spyOn(row, "reset")] : []));
    expect(resets.length).toBeGreaterThan(0);
    await applyActiveDatabasePath("/a.sqlite", false);
    await applyActiveDatabasePath("/a.sqlite", false);
    for (const reset of resets) expect(reset).not.toHaveBeenCalled();
    await applyActiveDatabasePath("/b.sqlite", false);
    await applyActiveDatabasePath("/b.sqlite", false);
    for (const reset of resets) expect(reset).toHaveBeenCalledTimes(1);
  });

  it("forgets the pool's selected product and the listing import progress, keeping the filters", async () => {
    const progress = { phase: "fetch", message: "", current: 1, total: 4, percent: 25 };
    productListStore.update({
      selectedProductId: 7,
      publicationRecords: [],
      publicationRecordsMessage: failure("eski"),
      filters: { ...initialProductListState().filters, search: "gömlek" },
    });
    store.update({
      lastProfileDatabasePath: "/a.sqlite",
      publishedImportProgress: progress,
      orderImportProgress: progress,
    });
    await applyActiveDatabasePath("/b.sqlite", false);
    expect(productListStore.get()).toMatchObject({
      selectedProductId: null,
      publicationRecordsMessage: null,
      filters: { search: "gömlek" },
    });
    expect(store.get()).toMatchObject({ publishedImportProgress: null, orderImportProgress: progress });
  });
});
