// Frame operations that change what is shown: focus requests from the dashboard, the fallback for
// views a profile may not use, and the reset after the running profile changes.
import { EMPTY_PRODUCT_FILTERS, type FrameStore, perProfileDefaults } from "./frameState";
import { runProfileChangeSet } from "./loaderSets";
import { defaultViewFor, isViewAllowed, type ViewKey } from "./navigation";

export const MAIN_CATALOG_VIEW_MESSAGE =
  "Bu profil ana katalogdan ürün kullanıyor. XML, kategori, marka ve seçenek yönetimi ana katalog profilinde yapılır.";

export const PROFILE_CHANGED_MESSAGE = "Aktif profil değişti. Profil verileri yeniden yüklendi.";

export function setActiveView(store: FrameStore, view: ViewKey): void {
  store.update({ requestedView: view });
}

/** Opens the screen that a dashboard target points at, with a fresh focus request for it. */
export function navigateWithFocus(
  store: FrameStore,
  target: string,
  now: number = Date.now(),
): void {
  const focus = { target, token: now };
  switch (target) {
    case "price_stock_pending":
    case "price_stock_failed":
      store.update({
        priceStockFilters: {
          xmlSourceId: "all",
          status: target === "price_stock_failed" ? "failed" : "pending",
          changeType: "all",
        },
        priceStockFocus: focus,
        requestedView: "xml-price-stock",
      });
      return;
    case "products":
      store.update({
        productFilters: EMPTY_PRODUCT_FILTERS,
        productsFocus: focus,
        requestedView: "products",
      });
      return;
    case "marketplaces":
    case "settings":
      store.update({ requestedView: target });
      return;
    default:
      store.update({ xmlSourcesFocus: focus, requestedView: "xml-sources" });
  }
}

/** A requested view the profile may not use is replaced by its fallback, with the reason. */
export function enforceAllowedView(store: FrameStore, mainCatalogMode: boolean): void {
  const { requestedView } = store.get();
  if (isViewAllowed(requestedView, mainCatalogMode)) return;
  store.update({
    requestedView: defaultViewFor(mainCatalogMode),
    profileMessage: MAIN_CATALOG_VIEW_MESSAGE,
  });
}

/**
 * Reacts to the running profile's database path: the first path seen, and every later change,
 * resets the per-profile selections and reloads the profile's lists.
 */
export function applyActiveDatabasePath(
  store: FrameStore,
  path: string,
  mainCatalogMode: boolean,
): Promise<void> | undefined {
  const { lastProfileDatabasePath } = store.get();
  if (path === "" || path === lastProfileDatabasePath) return undefined;
  store.update({
    ...perProfileDefaults(),
    lastProfileDatabasePath: path,
    ...(lastProfileDatabasePath !== "" ? { profileMessage: PROFILE_CHANGED_MESSAGE } : {}),
  });
  return runProfileChangeSet(store, mainCatalogMode);
}
