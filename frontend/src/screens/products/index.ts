// What the product pool offers the rest of the page: its view. The product list it shows is shared
// and lives in lib/state.
export { ProductsView } from "./ProductsView";
