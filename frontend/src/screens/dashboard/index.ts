// What the dashboard offers the rest of the page: its view.
export { DashboardView } from "./DashboardView";
