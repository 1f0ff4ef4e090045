// What the manual product screen offers the rest of the page: its view.
export { ManualProductView } from "./ManualProductView";
