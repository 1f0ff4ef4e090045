import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  applyActiveDatabasePath,
  enforceAllowedView,
  MAIN_CATALOG_VIEW_MESSAGE,
  navigateWithFocus,
  PROFILE_CHANGED_MESSAGE,
} from "./frameActions";
import { type FrameStore, initialFrameState } from "./frameState";
import { createStore } from "./store";
import { type FakeBackEnd, fakeBackEnd } from "./testing";

vi.mock("../lib/ipc");

let backEnd: FakeBackEnd;
let store: FrameStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = createStore(initialFrameState());
});

describe("navigateWithFocus", () => {
  it.each([
    ["price_stock_pending", "xml-price-stock", "priceStockFocus"],
    ["price_stock_failed", "xml-price-stock", "priceStockFocus"],
    ["products", "products", "productsFocus"],
    ["jobs", "xml-sources", "xmlSourcesFocus"],
    ["xml_catalog_pending", "xml-sources", "xmlSourcesFocus"],
    ["xml_ready_import", "xml-sources", "xmlSourcesFocus"],
    ["xml_sources", "xml-sources", "xmlSourcesFocus"],
    ["something_new", "xml-sources", "xmlSourcesFocus"],
    ["marketplaces", "marketplaces", null],
    ["settings", "settings", null],
  ])("%s opens %s", (target, view, focusKey) => {
    navigateWithFocus(store, target, 1000);
    const state = store.get();
    expect(state.requestedView).toBe(view);
    for (const key of ["priceStockFocus", "productsFocus", "xmlSourcesFocus"] as const) {
      expect(state[key]).toEqual(key === focusKey ? { target, token: 1000 } : null);
    }
  });

  it("sets the price and stock report's filters for the status asked for", () => {
    store.update({ priceStockFilters: { xmlSourceId: "4", status: "queued", changeType: "price" } });
    navigateWithFocus(store, "price_stock_failed", 1);
    expect(store.get().priceStockFilters).toEqual({ xmlSourceId: "all", status: "failed", changeType: "all" });
    navigateWithFocus(store, "price_stock_pending", 2);
    expect(store.get().priceStockFilters.status).toBe("pending");
  });

  it("clears every product filter before opening the pool", () => {
    store.update({
      productFilters: {
        search: "elbise",
        status: "active",
        marketplaceStatus: "published",
        xmlSource: { id: 3, name: "Kaynak", supplier_name: "Tedarikçi" },
        issue: "image_missing",
      },
    });
    navigateWithFocus(store, "products", 1);
    expect(store.get().productFilters).toEqual({
      search: "",
      status: "",
      marketplaceStatus: "",
      xmlSource: null,
      issue: "",
    });
  });

  it("asking twice for the same target makes a new request", () => {
    navigateWithFocus(store, "jobs", 1000);
    const first = store.get().xmlSourcesFocus;
    navigateWithFocus(store, "jobs", 2000);
    expect(store.get().xmlSourcesFocus).toEqual({ target: "jobs", token: 2000 });
    expect(store.get().xmlSourcesFocus).not.toBe(first);
  });
});

describe("enforceAllowedView", () => {
  it("sends a main-catalog profile away from a catalog view with the reason", () => {
    store.update({ requestedView: "catalog" });
    enforceAllowedView(store, true);
    expect(store.get()).toMatchObject({ requestedView: "products", profileMessage: MAIN_CATALOG_VIEW_MESSAGE });
  });

  it("leaves an allowed view and the message alone", () => {
    store.update({ requestedView: "catalog", profileMessage: "önceki" });
    enforceAllowedView(store, false);
    expect(store.get()).toMatchObject({ requestedView: "catalog", profileMessage: "önceki" });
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
    "list_xml_sources",
    "list_xml_price_stock_changes",
    "list_local_categories",
    "list_local_brands",
    "list_local_options",
    "list_local_option_values",
    "list_marketplaces",
    "list_source_categories",
    "list_source_brands",
  ];

  it("ignores an empty path and the path already seen", async () => {
    await applyActiveDatabasePath(store, "", false);
    store.update({ lastProfileDatabasePath: "/a.sqlite" });
    await applyActiveDatabasePath(store, "/a.sqlite", false);
    expect(backEnd.calls).toEqual([]);
  });

  it("loads the first profile without a message, and announces a later change", async () => {
    store.update({ profileMessage: null });
    await applyActiveDatabasePath(store, "/a.sqlite", false);
    expect(store.get()).toMatchObject({ lastProfileDatabasePath: "/a.sqlite", profileMessage: null });
    expect([...backEnd.commands()].sort()).toEqual([...PROFILE_LOADERS, ...CATALOG_LOADERS].sort());

    store.update({ selectedProduct: { id: 1 }, selectedPriceStockChangeIds: [4], accountTestMessage: "ok" });
    backEnd.calls.length = 0;
    await applyActiveDatabasePath(store, "/b.sqlite", true);
    expect(store.get()).toMatchObject({
      lastProfileDatabasePath: "/b.sqlite",
      profileMessage: PROFILE_CHANGED_MESSAGE,
      selectedProduct: null,
      selectedPriceStockChangeIds: [],
      accountTestMessage: null,
    });
    expect([...backEnd.commands()].sort()).toEqual([...PROFILE_LOADERS].sort());
  });
});
