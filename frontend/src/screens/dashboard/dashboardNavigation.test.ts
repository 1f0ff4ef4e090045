import { beforeEach, describe, expect, it } from "vitest";
import { frameStore, initialFrameState } from "../../lib/frame/frameState";
import { initialProductListState, productListStore } from "../../lib/state/productListState";
import { initialPriceStockState, priceStockStore } from "../xml-price-stock";
import { initialXmlSourcesState, xmlSourcesStore } from "../xml-sources";
import { navigateWithFocus } from "./dashboardNavigation";

beforeEach(() => {
  frameStore.update(initialFrameState());
  productListStore.update(initialProductListState());
  priceStockStore.update(initialPriceStockState());
  xmlSourcesStore.update(initialXmlSourcesState());
});

describe("navigateWithFocus", () => {
  it.each([
    ["price_stock_pending", "xml-price-stock"],
    ["price_stock_failed", "xml-price-stock"],
    ["products", "products"],
    ["jobs", "xml-sources"],
    ["xml_catalog_pending", "xml-sources"],
    ["xml_ready_import", "xml-sources"],
    ["xml_sources", "xml-sources"],
    ["something_new", "xml-sources"],
    ["marketplaces", "marketplaces"],
    ["settings", "settings"],
  ])("%s opens %s", (target, view) => {
    navigateWithFocus(target, 1000);
    expect(frameStore.get().requestedView).toBe(view);
    expect(productListStore.get().focus).toEqual(view === "products" ? { target, token: 1000 } : null);
    expect(xmlSourcesStore.get().xmlSourcesFocus).toEqual(
      view === "xml-sources" ? { target, token: 1000 } : null,
    );
  });

  it("clears every product filter before opening the pool", () => {
    productListStore.update({
      filters: {
        search: "elbise",
        status: "active",
        marketplaceStatus: "published",
        xmlSource: { id: 3, name: "Kaynak", supplier_name: "Tedarikçi" },
        issue: "image_missing",
      },
    });
    navigateWithFocus("products", 1);
    expect(productListStore.get().filters).toEqual({
      search: "",
      status: "",
      marketplaceStatus: "",
      xmlSource: null,
      issue: "",
    });
  });

  it("asking twice for the same target makes a new request", () => {
    navigateWithFocus("products", 1000);
    const first = productListStore.get().focus;
    navigateWithFocus("products", 2000);
    expect(productListStore.get().focus).toEqual({ target: "products", token: 2000 });
    expect(productListStore.get().focus).not.toBe(first);
  });

  it.each([
    ["price_stock_pending", "pending"],
    ["price_stock_failed", "failed"],
  ])("opens the price and stock report for %s with its band and filters", (target, status) => {
    priceStockStore.update({ sourceFilter: "4", typeFilter: "stock", statusFilter: "all" });
    navigateWithFocus(target, 1);
    expect(priceStockStore.get()).toMatchObject({
      focus: target,
      sourceFilter: "",
      typeFilter: "all",
      statusFilter: status,
    });
  });
});
