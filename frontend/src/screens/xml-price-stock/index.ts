// What the price and stock report offers the rest of the page: its view, loader and reset, the ways
// other screens open it, and its state for the screens that reload it or narrow it.
export { openPriceStockReportForSource, openPriceStockReportWithFocus } from "./priceStockActions";
export {
  initialPriceStockState,
  loadPriceStockChanges,
  priceStockStore,
  resetPriceStockReport,
} from "./priceStockState";
export { PriceStockReportScreen } from "./PriceStockReportScreen";
