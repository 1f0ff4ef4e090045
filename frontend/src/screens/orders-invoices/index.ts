// What the orders screen offers the rest of the page: its view, loaders and reset.
export { OrdersScreen } from "./OrdersScreen";
export { loadInvoiceProviderAccounts, loadOrdersOverview, resetOrders } from "./ordersState";
