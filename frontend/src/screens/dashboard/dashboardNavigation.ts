// Where the dashboard's actions lead. The token of a focus request is the time of the request, so
// asking twice for the same target is seen as a new request.
import { setActiveView } from "../../lib/frame/frameState";
import { EMPTY_PRODUCT_FILTERS, productListStore } from "../../lib/state/productListState";
import { openPriceStockReportWithFocus } from "../xml-price-stock";
import { setXmlSourcesFocus } from "../xml-sources";

/** Opens the screen that a dashboard target points at, with a fresh focus request for it. */
export function navigateWithFocus(target: string, now: number = Date.now()): void {
  switch (target) {
    case "price_stock_pending":
    case "price_stock_failed":
      openPriceStockReportWithFocus(target);
      return;
    case "products":
      productListStore.update({
        filters: EMPTY_PRODUCT_FILTERS,
        focus: { target, token: now },
      });
      setActiveView("products");
      return;
    case "marketplaces":
    case "settings":
      setActiveView(target);
      return;
    default:
      setXmlSourcesFocus(target, now);
      setActiveView("xml-sources");
  }
}
